// The view capture: the right pane as the screen shows it, kept as a bitmap beside the current
// file and converted to JPEG by the program family's image converter.
#include "app/quonel/LeftView.h"
#include <cstdint>
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "app/quonel/MenuCommandSteps.h"
#include "app/quonel/QuonelView.h"
#include "app/remote/HarnixBitmap.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/ImageConvert.h"

int CLeftView::CaptureView(HWND window, CTxt* text) {
    CTxt local;
    CTxt& out = text ? *text : local;
    HWND target = window;
    if (!target) {
        if (!m_right.GetHwnd()) {
            out = "Missing View Window";
            return -2;
        }
        target = m_right.GetChart() ? m_right.GetChart()->GetHwnd() : m_right.GetHwnd();
    }
    if (!::IsWindow(target)) {
        LOGTRACE("Quonel", 1, ",Invalid Application handle %p", static_cast<void*>(target));
        return -1;
    }
    RECT rect = {};
    ::GetWindowRect(target, &rect);
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // From the screen, so that the chart and every child window are in the picture.
    CCapturedImage image;
    const int captured =
        HarnixSystemDesktop().Capture(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target)), false, 0, image);
    if (captured < 0) {
        if (captured == -1)
            out.Format("Unable to Allocate Bitmap Memory (%d Bytes)", width * height * 4);
        else
            out.Format("Invalid Pixel Count (%d/%d)", 0, 0);
        return captured;
    }
    CKLXDateTime now;
    now.SetNow();
    const CTxt path = CaptureFilePath(m_doc.set.currentFile, KlxExeDir().c_str(), now);
    CTxt message;
    const int written = WriteBitmapFileBytes(image, path, message, 24, width, height);
    if (written < 0) {
        out = message;
        return written;
    }
    const int converted = ConvertImage(path, message, 1, 0, 0, KlxExeDir().c_str());
    if (converted != 0) {
        out.Format("Vostrel Capture Utility missing(%d)", converted);
        return converted;
    }
    out = message;
    return 0;
}
