#pragma once
// The memory block a dialog template is written into: zero-filled and locked (in the Windows builds
// a movable local block, as the indirect dialog creation expects; natively plain heap memory).
#include <cstddef>

// The locked address, with the allocation in handle; null (handle null) when it cannot be had.
void* DlgTemplateBlockAlloc(size_t bytes, void*& handle);
void DlgTemplateBlockFree(void* handle);  // unlocks and frees; null is harmless
