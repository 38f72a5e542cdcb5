// No controls natively: the input reaches nothing; the pauses are kept.
#include "Core/ControlInput.h"
#include <unistd.h>

void CtrlPostClick(uint32_t, int, int) {}
void CtrlSetFocus(uint32_t) {}
void CtrlSetCapture(uint32_t) {}
void CtrlPostChar(uint32_t, char) {}
void CtrlPostRightArrow(uint32_t) {}
int CtrlSetCheck(uint32_t, bool) { return 0; }
void CtrlPause(int milliseconds) { usleep(static_cast<useconds_t>(milliseconds) * 1000); }
