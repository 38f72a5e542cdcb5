/*
 * Forwards the text allocator to the C heap unchanged.
 */
#include "Core/TaskAlloc.h"
#include <cstdlib>

void* TaskAlloc(size_t bytes) { return std::malloc(bytes); }
void* TaskRealloc(void* p, size_t bytes) { return std::realloc(p, bytes); }
void TaskFree(void* p) { std::free(p); }
