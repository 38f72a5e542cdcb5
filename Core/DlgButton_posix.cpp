#include "Core/OtherWindows.h"
#include "Core/Txt.h"
#include <cstdlib>

// No dialogs natively: the control is never found.
int PressDlgButton(void* dialog, int id, const char* name, CTxt& error, int) {
    error.Format("Internal Error: Cannot find %s Control (Dlg=%p, ID=%d)", name ? name : "", dialog,
                 std::abs(id));
    return -5;
}
