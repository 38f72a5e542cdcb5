/*
 * Forwards the text allocator to the COM task heap, whose buffers CoTaskMemFree releases.
 */
#include "Core/TaskAlloc.h"
#include "Core/WinPrelude.h"
#include <objbase.h>

void* TaskAlloc(size_t bytes) { return CoTaskMemAlloc(bytes); }
void* TaskRealloc(void* p, size_t bytes) { return CoTaskMemRealloc(p, bytes); }
void TaskFree(void* p) { CoTaskMemFree(p); }
