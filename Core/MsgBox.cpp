/*
 * Sends every box through one function pointer; MsgBoxParent turns a kind into style bits and the
 * parent's title into the caption before it takes the same way.
 */
#include "Core/MsgBox.h"
#include "Core/MsgBoxSystem.h"

namespace {
KlxMsgBoxFn g_box = nullptr;  // null: the system's box
}

int KlxMsgBox(void* owner, const char* text, const char* caption, unsigned style) {
    KlxMsgBoxFn box = g_box ? g_box : SystemMsgBox;
    // A box function gets "" for null, so it may print both texts unchecked.
    return box(owner, text ? text : "", caption ? caption : "", style);
}

KlxMsgBoxFn KlxSetMsgBox(KlxMsgBoxFn fn) {
    // Gives the system's box instead of null, so the result can be called directly or handed back
    // to restore it.
    KlxMsgBoxFn old = g_box ? g_box : SystemMsgBox;
    g_box = fn;
    return old;
}

int MsgBoxParent(const char* text, int kind, void* parent) {
    unsigned style = KLX_MB_TOPMOST;
    switch (kind) {
        case 2:
            style |= KLX_MB_ICONERROR | KLX_MB_OK;
            break;
        case 3:
            style |= KLX_MB_ICONQUESTION | KLX_MB_YESNO | KLX_MB_DEFBUTTON2;
            break;
        case 4:
            style |= KLX_MB_ICONQUESTION | KLX_MB_YESNO;
            break;
        default:
            style |= KLX_MB_ICONINFORMATION | KLX_MB_OK;
            break;
    }
    std::string caption = SystemWindowTitle(parent);
    int answer = KlxMsgBox(parent, text, caption.c_str(), style);
    return (kind == 3 || kind == 4) ? answer : 0;
}
