// The list-view members of the text array: the reading itself is Core/ListViewReader's.
#include "Core/TxtArray.h"
#include "Core/ListViewReader.h"

int CTxtArray::LoadFromLC_PID(void* listView, CTxt& msg, int columns) {
    return ReadListViewRowsPID(*this, m_processId, listView, msg, columns);
}

int CTxtArray::LoadFromLC_Mem(void* listView, CTxt& msg, int columns, CTxtArray* updates) {
    return ReadListViewRowsMem(*this, m_processId, listView, msg, columns, updates);
}
