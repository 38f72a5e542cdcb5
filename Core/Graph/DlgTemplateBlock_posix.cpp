/*
 * Serves the blocks from the C heap, where handle and address coincide.
 */
#include "Core/Graph/DlgTemplateBlock.h"
#include <cstdlib>

void* DlgTemplateBlockAlloc(size_t bytes, void*& handle) {
    handle = std::calloc(1, bytes);
    return handle;
}

void DlgTemplateBlockFree(void* handle) { std::free(handle); }
