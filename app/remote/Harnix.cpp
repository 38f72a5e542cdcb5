// The remote's object: construction with its settings, release, and the helpers every step uses.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixSettings.h"

namespace {
// The array's elements, should anyone add them: two texts each.
struct CHarnixPair {
    CTxt first;
    CTxt second;
};
}  // namespace

CHarnix::CHarnix(CHarnixDesktop* desktop)
    : m_desktop(desktop ? desktop : &HarnixSystemDesktop()), m_platformName("TradeStation") {
    m_verbose = HarnixInt(hxkey::kSeqVerbose);
    // Read once so that the INI file lists them; nothing here uses them further.
    HarnixSwitch(hxkey::kBlockACD);
    HarnixInt(hxkey::kSeqSimulateDur);
    HarnixSwitch(hxkey::kUseSaveAs);
    HarnixInt(hxkey::kWaitForOpt);
    HarnixInt(hxkey::kWaitStartOpt);
    HarnixSwitch(hxkey::kMultiScriptStopError);
    HarnixSwitch(hxkey::kShowMgr);
}

CHarnix::~CHarnix() {
    for (int i = 0; i < GetSize(); ++i) delete static_cast<CHarnixPair*>(GetAt(i));
    RemoveAll();
}

void CHarnix::SetDesktop(CHarnixDesktop* desktop) {
    m_desktop = desktop ? desktop : &HarnixSystemDesktop();
    m_main = m_report = m_lastChart = 0;
}

void* CHarnix::GetMainWindow() const { return HxWnd(m_main); }
void* CHarnix::GetReportWindow() const { return HxWnd(m_report); }

uint32_t CHarnix::MainIn(const CHarnixLook& look) {
    if (m_main == 0) m_main = look.Main();
    return m_main;
}

int CHarnix::ReadText(uint32_t window, CTxt& out, int max) {
    out.Empty();
    if (window == 0) return -1;
    return m_desktop->ReadText(window, hxmsg::kGetText, 0, out, max);
}

void CHarnix::Pause(int milliseconds) {
    if (milliseconds <= 0) return;
    m_desktop->Pause(milliseconds);
    m_pausedMs += milliseconds;
}
