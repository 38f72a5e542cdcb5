// The window-parent test natively: there are no windows, so no window has the ancestor.
#include "Core/StrUtil.h"

int IsChildWnd(void*, void*) { return 0; }
