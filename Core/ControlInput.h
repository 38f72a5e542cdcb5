#pragma once
// Input sent to another program's control, addressed by the low 16 bits of its handle
// (ControlInput_win.cpp; natively no control is reached).
#include <cstdint>

void CtrlPostClick(uint32_t handle16, int x, int y);  // button down, 10 ms, button up, 10 ms
void CtrlSetFocus(uint32_t handle16);
void CtrlSetCapture(uint32_t handle16);
void CtrlPostChar(uint32_t handle16, char c);
void CtrlPostRightArrow(uint32_t handle16);
int CtrlSetCheck(uint32_t handle16, bool checked);  // the control's answer
void CtrlPause(int milliseconds);
