// The default prompts of the set (no dialogs) and the switch to the desktop's or a test's own.
#include "positions/PosSetPrompts.h"

#include <cstring>

#include "Core/Launch.h"
#include "Core/MsgBox.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"

namespace {

CPosSetPrompts g_defaultPrompts;
CPosSetPrompts* g_prompts = nullptr;  // null: the default prompts

// The launcher reads leading characters of a command as start options ('!' runs the rest as a
// command line): a relative report path that begins with one is given as "./path".
constexpr const char* kLaunchPrefixes = "^<#~@!";

CTxt DocumentForLauncher(const char* path) {
    CTxt document(path);
    if (path && *path && std::strchr(kLaunchPrefixes, path[0])) document.InsertAt(0, "./");
    return document;
}

}  // namespace

int CPosSetPrompts::AskOpenFile(void*, const char*, const char*, CTxt&) { return 0; }

int CPosSetPrompts::ShowForm(const char*, const CTxtArray&, CTxtArray&) { return 0; }

void CPosSetPrompts::ShowMessage(const char* text, unsigned icon) {
    KlxMsgBox(nullptr, text, POSSET_MESSAGE_TITLE, KLX_MB_OK | KLX_MB_TOPMOST | icon);
}

int CPosSetPrompts::OpenReport(const char* path) { return LaunchProgram(DocumentForLauncher(path), 1); }

void CPosSetPrompts::WaitCursor(bool) {}

bool CPosSetPrompts::AskYesNo(const char* text) {
    return KlxMsgBox(nullptr, text, POSSET_MESSAGE_TITLE, KLX_MB_YESNO | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST) ==
           KLX_IDYES;
}

int CPosSetPrompts::OpenInSpreadsheet(const char* path) { return ViewCSV(DocumentForLauncher(path), 1, 'X'); }

CPosSetPrompts& PosSetPrompts() { return g_prompts ? *g_prompts : g_defaultPrompts; }

CPosSetPrompts* PosSetSetPrompts(CPosSetPrompts* prompts) {
    CPosSetPrompts* old = &PosSetPrompts();
    g_prompts = prompts;
    return old;
}
