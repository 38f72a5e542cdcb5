/*
 * Serves the blocks as movable local memory, whose address is had by locking it.
 */
#include "Core/Graph/DlgTemplateBlock.h"
#include "Core/ScopedWin.h"

void* DlgTemplateBlockAlloc(size_t bytes, void*& handle) {
    handle = nullptr;
    CScopedLocalMemory block(LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes));
    if (!block.IsValid()) return nullptr;
    void* locked = LocalLock(block);
    if (!locked) return nullptr;
    // Detached once the lock has succeeded; until then a failure frees the block.
    handle = block.Detach();
    return locked;
}

void DlgTemplateBlockFree(void* handle) {
    if (!handle) return;
    LocalUnlock(handle);
    LocalFree(handle);
}
