#pragma once
// The allocator of texts handed across interfaces: the COM task allocator on Windows,
// malloc natively.
#include <cstddef>

void* TaskAlloc(size_t bytes);
void* TaskRealloc(void* p, size_t bytes);
void TaskFree(void* p);
