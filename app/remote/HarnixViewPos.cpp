// The position view: a position's symbol shown on the platform's chart, in a workspace of its own.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixChartText.h"
#include "app/remote/HarnixSettings.h"
#include "app/remote/HarnixViewPosText.h"
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/ReplaceFile.h"
#include "Core/StrUtil.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"
#include <algorithm>
#include <cctype>
#include <string>

namespace {
constexpr int kActivateChartCommand = 17531;

// Callers take 0 as success and anything else as a failed write.
int WriteText(const std::string& path, const std::string& text) {
    return ReplaceFileWith(path.c_str(), text.data(), text.size());
}

// A null path is treated as an empty one.
std::string PathName(const char* path, int part) {
    CTxt out;
    CTxt(path ? path : "").GetFileTxt(part, out);
    return static_cast<const char*>(out);
}
}  // namespace

// Prepares the files first, then has the platform open the workspace and load the chart. Returns
// 0, or a negative code with the reason in msg; -3 covers both the trade list and the opening of
// the workspace, and -5 covers either copy, so the code alone does not name the failed step.
int CHarnix::ViewPos(const CPosRec& position, CTxt& msg, const char* positionFile) {
    if (!FindMainWindow(msg)) return -1;
    // The length comes from SymbolLen, so the field is not relied on to end in a zero.
    std::string symbol(position.symbol, static_cast<size_t>(position.SymbolLen()));
    CTxt trimmed(symbol.c_str());
    trimmed.Trim();
    trimmed.MakeUpper();
    symbol = static_cast<const char*>(trimmed);

    CPosSet set;
    CTxt error;
    if (set.LoadZVM(positionFile, error, 0, 1) < 0) {
        msg = error;
        return -2;
    }
    std::string list;
    // Lists each position in the file with this symbol, not just the one passed in. When none
    // matches, the list stays empty and is still written.
    for (int i = 0; i < set.GetPosCount(); ++i) {
        const CPosRec* p = set.GetPos(i);
        std::string own(p->symbol, static_cast<size_t>(p->SymbolLen()));
        CTxt ownTrimmed(own.c_str());
        ownTrimmed.Trim();
        if (StrCmpNoCase(ownTrimmed, symbol.c_str(), 1) == 0) list += TradeListLine(*p) + "\r\n";
    }

    // The symbol names files of ours: masked there, kept as it is for the platform.
    const std::string fileSymbol = SymbolFileName(symbol.c_str());
    const std::string viewFolder = std::string(static_cast<const char*>(m_viewBase)) + "/View/" + PathName(positionFile, 2);
    MakeDirs(viewFolder.c_str(), 0);
    // This path is the same for every symbol, so each view replaces the list of the one before.
    // The same text is written again below, next to the workspace and under the symbol's name.
    const std::string tradeList = std::string(static_cast<const char*>(m_viewBase)) + "/View/TrdList.txt";
    if (WriteText(tradeList, list) != 0) {
        msg.Format("Cannot write %s", tradeList.c_str());
        return -3;
    }
    const std::string copy = viewFolder + "/" + PathName(positionFile, 5);
    if (FileCopy(positionFile, copy.c_str()) != 0) {
        msg.Format("Workspace copy failed: %s -> %s", positionFile, copy.c_str());
        return -5;
    }
    // Comes after the position file has been read and copied, so a failure up to there leaves the
    // platform's workspaces open. It comes before the template copy because an earlier view of
    // this symbol used the same workspace path.
    CloseAllWorkspaces(1);
    // The platform is given a copy named after the symbol, so the template itself is never opened
    // here.
    const std::string templ = std::string(static_cast<const char*>(m_viewBase)) + "/PosView.tsw";
    const std::string workspace = viewFolder + "/" + fileSymbol + ".tsw";
    if (FileCopy(templ.c_str(), workspace.c_str()) != 0) {
        msg.Format("Workspace copy failed: %s -> %s", templ.c_str(), workspace.c_str());
        return -5;
    }
    if (WriteText(viewFolder + "/" + fileSymbol + ".txt", list) != 0) {
        msg.Format("Cannot write %s/%s.txt", viewFolder.c_str(), fileSymbol.c_str());
        return -6;
    }

    // These must be written before OpenWorkspace and LoadChart, because the remote reads such
    // settings only when a step needs them. They are not put back afterwards, so later steps see
    // them too.
    IniSetInt(kHarnixSection, hxkey::kChartLoadConfirm.name, 1);
    IniSetBool(kHarnixSection, hxkey::kNoColorCheck.name, 1);
    int opened = OpenWorkspace(workspace.c_str(), msg, 1);
    LOGTRACE("ViewPos", 1, "OpenWS(%d): %s", opened, workspace.c_str());
    if (opened < 0) return -3;

    // The chart's interval and range are worked out from the position's entry and exit; PreDays is
    // 700 when the INI has no value for it.
    CViewPosRange range = ViewPosRange(position.entry, position.exit, IniGetInt("PosView", "PreDays", 700));
    LOGTRACE("ViewPos", 1, "Prepare Workspace: Sym=%s, Int=%s Range=%s", symbol.c_str(), range.interval.c_str(),
             range.range.c_str());
    IniSetBool(kHarnixSection, hxkey::kAllowMulti.name, 0);
    int loaded = LoadChart(msg, symbol.c_str(), range.interval.c_str(), range.range.c_str());
    // Done before the result is checked, so that a Format Symbol dialog is cleared after a failed
    // load as well as after a good one.
    CloseDialogs(nullptr, "Format Symbol -", 2, "#32770", 5);
    if (loaded < 0) {
        LOGTRACE("ViewPos", 1, "Prepare Workspace Error%d: Sym=%s, Int=%s (%s)", loaded, symbol.c_str(),
                 range.interval.c_str(), static_cast<const char*>(msg));
        return -4;
    }
    // The outcome of this command is not looked at: once the chart has loaded, the view counts as
    // opened.
    PostCommand(kActivateChartCommand, 1000, nullptr);
    msg.Format("Opened workspace for %s on %s", symbol.c_str(), range.range.c_str());
    return 0;
}
