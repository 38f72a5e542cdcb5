// Messages to other programs' windows. Every message that could wait on a hung program is sent
// with a time-out; texts travel as UTF-16 through the wide messages, the only ones whose texts
// cross to another process intact.
#include "app/remote/HarnixSystemDesktop.h"
#include "Core/Txt.h"
#include "Core/WideText.h"
#include "Core/WinPrelude.h"
#include <vector>

namespace {
// The limit holds for one message. Reading a list item sends two, so ReadText can block for up to
// about 20 s.
const UINT kSendTimeoutMs = 10000;

// Windows keeps only 32 significant bits in a window handle, even in 64-bit programs, so the
// widening loses nothing.
HWND Handle(uint32_t window) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(window)); }

// The return value tells a failure from an answer of 0. Send and SendText drop it, so their
// callers see 0 in both cases.
bool SendWide(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    DWORD_PTR result = 0;
    bool ok = window != 0 && SendMessageTimeoutW(Handle(window), message, wParam, lParam,
                                                 SMTO_NORMAL | SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
    answer = ok ? static_cast<LRESULT>(result) : 0;
    return ok;
}

// The length message that goes with a text-answering message.
UINT LengthMessage(unsigned message) {
    switch (message) {
        case LB_GETTEXT:
            return LB_GETTEXTLEN;
        case CB_GETLBTEXT:
            return CB_GETLBTEXTLEN;
        default:
            return WM_GETTEXTLENGTH;
    }
}
}  // namespace

bool CHarnixSystemDesktop::Exists(uint32_t window) { return window != 0 && IsWindow(Handle(window)); }

uint32_t CHarnixSystemDesktop::Style(uint32_t window) {
    return Exists(window) ? static_cast<uint32_t>(GetWindowLongW(Handle(window), GWL_STYLE)) : 0;
}

intptr_t CHarnixSystemDesktop::Send(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    LRESULT answer = 0;
    SendWide(window, message, wParam, lParam, answer);
    return answer;
}

bool CHarnixSystemDesktop::Post(uint32_t window, unsigned message, uintptr_t wParam, intptr_t lParam) {
    return window != 0 && PostMessageW(Handle(window), message, wParam, lParam) != 0;
}

// The wide copy dies on return, so this text has to be sent, which waits for the receiver, and
// never posted.
intptr_t CHarnixSystemDesktop::SendText(uint32_t window, unsigned message, uintptr_t wParam, const char* text) {
    std::wstring wide = WideFromAnsi(text);
    LRESULT answer = 0;
    SendWide(window, message, wParam, reinterpret_cast<LPARAM>(wide.c_str()), answer);
    return answer;
}

// Returns the length of the converted text in out, or -1 on failure. max counts UTF-16 units
// before the conversion, so the returned length can differ from it in a multi-byte code page.
int CHarnixSystemDesktop::ReadText(uint32_t window, unsigned message, uintptr_t wParam, CTxt& out, int max) {
    out.Empty();
    if (max < 0) max = 0;
    LRESULT length = 0;
    if (message == WM_GETTEXT) {
        // WM_GETTEXT is told the buffer size and cuts the text itself, so max is enough. The list
        // messages carry the item index in wParam and know no limit, so their length has to be
        // asked first or the text could overrun the buffer.
        length = max;
    } else if (!SendWide(window, LengthMessage(message), wParam, 0, length) || length < 0) {
        return -1;
    }
    // One more for the closing zero: with max 5 the buffer holds 6, and WM_GETTEXT fills in at
    // most 5 characters.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    LRESULT got = 0;
    WPARAM size = message == WM_GETTEXT ? static_cast<WPARAM>(buffer.size()) : wParam;
    if (!SendWide(window, message, size, reinterpret_cast<LPARAM>(buffer.data()), got) || got < 0) return -1;
    std::wstring text(buffer.data());  // the buffer ends in a zero whatever the answer
    // This matters for list texts, which are fetched whole: an item of 300 characters read with
    // max 100 is cut here.
    if (static_cast<int>(text.size()) > max) text.resize(static_cast<size_t>(max));
    out = AnsiFromWide(text).c_str();
    return out.GetLength();
}

// Only queues the request, so a hung program cannot block the caller, and the window may not have
// changed yet on return.
void CHarnixSystemDesktop::Show(uint32_t window, int showCommand) { ShowWindowAsync(Handle(window), showCommand); }

void CHarnixSystemDesktop::MoveTo(uint32_t window, int x, int y) {
    // The two zero sizes are ignored because of SWP_NOSIZE. The null handle equals HWND_TOP, so
    // the window also moves to the top of the Z order.
    SetWindowPos(Handle(window), nullptr, x, y, 0, 0, SWP_SHOWWINDOW | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}
