#pragma once
// The memory a platform hands to the exports, read and written through guarded steps
// (backtest/FaultGuard.h): a pointer that cannot be followed fails the one access, never the
// platform. Everything is copied in before an export works and written back when it is done, so
// no guarded step holds a lock or owns anything.
#include <string>

// A caller's text: true with out set, false for a null or unreadable pointer (out then empty).
bool FnReadText(const char* p, std::string& out);
// A caller's name (a symbol, a study's name) that becomes part of a path, a key or a log line: as
// FnReadText, and false (out empty) for one longer than a file name holds.
bool FnReadName(const char* p, std::string& out);
// One integer or the first count slots of a slot block (slot i: the float at byte 8 x i).
bool FnReadInt(const int* p, int& out);
bool FnReadSlots(const void* block, int count, float* out);

bool FnWriteFloat(float* p, float v);
bool FnWriteInt(int* p, int v);
bool FnWriteSlot(void* block, int slot, float v);
// text cut to FN_ERROR_TEXT_MAX characters and a zero; false for a null or unwritable buffer.
bool FnWriteErrorText(char* dst, const char* text);

// A slot's float truncated toward zero; values beyond the int range are held at its ends.
int FnSlotInt(float v);
