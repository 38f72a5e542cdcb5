/*
 * Gives the list view calls one fixed result on a platform without windows: the reading ones empty
 * rows first, so no old rows remain, and each reports -1 with the handle in msg.
 */
#include "Core/ListViewReader.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

// No windows natively: no handle names a list view.
int ReadListViewRowsPID(CTxtArray& rows, uint32_t, void* listView, CTxt& msg, int) {
    rows.RemoveAll();
    msg.Format("HWND %p not SysListView32", listView);
    return -1;
}

int ReadListViewRowsMem(CTxtArray& rows, uint32_t, void* listView, CTxt& msg, int, CTxtArray*) {
    rows.RemoveAll();
    msg.Format("HWND %p not SysListView32", listView);
    return -1;
}

int WriteListViewCell(void* listView, int, int, const char*, CTxt& msg) {
    msg.Format("HWND %p not SysListView32", listView);
    return -1;
}
