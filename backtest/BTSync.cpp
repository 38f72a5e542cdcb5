// KLX_BTSync: the walk-forward manager leaves a text for one of its list views in BT_Sync.txt
// (the window handle in hexadecimal, the item index, the text); the strategy's call puts it into
// column 1 of that item and deletes the file. The item and its text are placed in the list view's
// own process: a control takes only addresses of its own process.
#include <atomic>
#include <cstdlib>
#include <string>

#include "Core/FileUtil.h"
#include "Core/ListViewReader.h"
#include "Core/Log.h"
#include "Core/SysUtil.h"
#include "Core/TxtArray.h"
#include "backtest/BtFreeNames.h"
#include "backtest/BtPaths.h"
#include "backtest/KLX_BT.h"
#include "backtest/LibraryMembers.h"

namespace {
std::atomic<int> g_calls{0};
constexpr int kTextMax = 255;
}  // namespace

#if !(defined(_WIN32) && defined(__i386__))
extern "C" int KLX_EXPORT_CC KLX_BTSync(int n) {
    if (n <= 0) return 0;
    const int calls = ++g_calls;
    LOGTRACE("BTSync", 1, "BTSync %d", calls);
    try {
        const std::string path = BtVntrRoot('C') + "/BT_Sync.txt";
        if (FileIsReadable(path.c_str(), 4)) {
            CTxtArray lines;
            CTxt msg;
            int count = lines.LoadFromFile(path.c_str(), msg, 1);
            // The text after the last line end is a line only when it holds something.
            if (count > 0 && !(lines.GetAtTxt(count - 1) && *lines.GetAtTxt(count - 1))) --count;
            if (count > 2) {
                const intptr_t handle = static_cast<intptr_t>(HexToInt(lines.GetAtTxt(0)));
                if (handle <= 0) {
                    LOGTRACE("ListUpdate", 1, "Exiting ...");
                    return 0;
                }
                const int index = atoi(lines.GetAtTxt(1) ? lines.GetAtTxt(1) : "0");
                std::string text = lines.GetAtTxt(2) ? lines.GetAtTxt(2) : "";
                if (text.size() > kTextMax) text.resize(kTextMax);
                void* window = reinterpret_cast<void*>(handle);
                const int sent = WriteListViewCell(window, index, 1, text.c_str(), msg);
                LOGTRACE("ListUpdate", 1, "Val=%s (Max=%d #%d Send=%d %p)", text.c_str(), count, index + 1, sent, window);
                if (sent < 0) LOGTRACE("ListUpdate", 1, "%s", static_cast<const char*>(msg));
            }
            FileDelete(path.c_str(), 1);
        }
    } catch (...) {
        LOGTRACE("BTSync", 1, "CRASH ERROR KLX_BTSync");
    }
    BtSleepMs(1000);
    return calls;
}
#endif
