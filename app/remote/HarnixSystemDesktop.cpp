/*
 * Widens the remote's 32-bit window numbers to handles and passes enumeration, process lookup,
 * focus, button presses and list reads on to the foundation library. One instance, shared by every
 * caller of the accessor at the end, serves them all.
 */
#include "app/remote/HarnixSystemDesktop.h"
#include "Core/OtherWindows.h"
#include "Core/TxtArray.h"
#include <chrono>
#include <thread>

namespace {
void* Wnd(uint32_t window) { return reinterpret_cast<void*>(static_cast<uintptr_t>(window)); }
}  // namespace

void CHarnixSystemDesktop::Collect(std::vector<CWindowRecord>& out) { CollectWindowRecords(out, true); }

uint32_t CHarnixSystemDesktop::FindProcess(const char* name) { return FindProcessId(name); }

void CHarnixSystemDesktop::Focus(uint32_t window) { CtrlAction(Wnd(window), 2, 0, 0); }

void CHarnixSystemDesktop::FocusAndCapture(uint32_t window) { CtrlAction(Wnd(window), 4, 0, 0); }

int CHarnixSystemDesktop::PressButton(uint32_t dialog, int id, const char* name, CTxt& error, int repeat) {
    return PressDlgButton(Wnd(dialog), id, name, error, repeat);
}

int CHarnixSystemDesktop::ReadListView(uint32_t listView, uint32_t processId, CTxtArray& rows, CTxt& msg,
                                       int columns) {
    // The load call is not given the process, so the id has to be stored in rows first.
    rows.SetProcessId(processId);
    return rows.LoadFromLC_Mem(Wnd(listView), msg, columns, nullptr);
}

void CHarnixSystemDesktop::Pause(int milliseconds) {
    // Zero or a negative time returns at once.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

CHarnixDesktop& HarnixSystemDesktop() {
    // Built on the first call and kept until the program ends; callers borrow the reference and
    // must not delete it.
    static CHarnixSystemDesktop desktop;
    return desktop;
}
