#pragma once
// Reads the rows of another program's list view (the remote control of the trading platform
// reads its list windows this way), cell by cell through memory blocks allocated in that process.
// Texts travel as UTF-16 and come back in the system's ANSI code page.
//
// These are the bodies of CTxtArray::LoadFromLC_PID and CTxtArray::LoadFromLC_Mem, which callers
// use; processId is the array's process id (0: the window's owner). Natively no window exists:
// -1 "not SysListView32".
#include <cstdint>

class CTxt;
class CTxtArray;

// Replaces rows with the first columns texts of every row, '|' after each text when columns > 1.
// A positive number in msg (read first) selects that 1-based row and clears the others.
// The row count; -1 "HWND %p not SysListView32"; -3 "Cannot access PID %d for HWND %p".
// A control that answers no item count is read as 1000 rows.
int ReadListViewRowsPID(CTxtArray& rows, uint32_t processId, void* listView, CTxt& msg, int columns);

// The same through one shared block per request, '|' between the columns only (at most 254
// characters a cell). With updates (key|value entries): a row whose column 0 is a key gets that
// value written into its column 1. The number of values rewritten, with msg "Updated %d Values";
// -1 as above; -3 "Cannot access Process (PID=%d) for HWND %p".
int ReadListViewRowsMem(CTxtArray& rows, uint32_t processId, void* listView, CTxt& msg, int columns,
                        CTxtArray* updates);

// Writes text (at most 254 characters) into one cell of another program's list view, item record
// and text placed in the control's own process. The message's answer (1 when the cell took the
// text); -1 "HWND %p not SysListView32" (also for a handle that names no window); -3 "Cannot
// access Process (PID=%d) for HWND %p".
int WriteListViewCell(void* listView, int row, int column, const char* text, CTxt& msg);
