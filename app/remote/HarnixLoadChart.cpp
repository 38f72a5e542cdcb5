// Loading a symbol into the platform's maximised chart through its Format Symbol dialog.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixChartText.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixSettings.h"
#include "app/remote/ImageConvert.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// Drives the platform's own dialogs to put a symbol, bar type, interval and date range into a
// chart, then waits until the chart is drawn. LoadChart runs the sequence: it picks the chart,
// OpenFormatDialog brings up the dialog, FillFormatDialog fills it and presses OK, and
// ConfirmChartLoaded watches the result. Negative results end the first two steps early, with the
// reason in msg. Windows travel between the steps as 16-bit handles, and a handle of 0 means not
// found. Error boxes are looked for after the symbol is entered and again after OK, by
// CheckChartLoadErrors.
constexpr int kFormatSymbolCommand = 17556;
constexpr int kMultiDataList = 6528;
constexpr int kMultiDataRemove = 6547;
constexpr int kBarTypeList = 7272;
constexpr int kTimeZoneCombo = 6589;
constexpr int kApplyRangeCheck = 7427;
constexpr int kSymbolCombo = 6629;
constexpr int kComboEdit = 1001;
constexpr int kFirstDateCheck = 7252;
constexpr int kBarCountCheck = 7251;
constexpr int kBarCountEdit = 7254;
constexpr int kFirstDateEdit = 6675;
// Tried in this order until one exists on the symbol page; see the date step of FillFormatDialog.
constexpr int kLastDateFields[] = {6531, 3585, 7279};
// The three action codes are handed to the desktop's Action call, which takes the value to set as
// its next argument: a yyyymmdd style number for a date, the switch for a check box, 0 for a
// click.
constexpr int kActionClick = 1;
constexpr int kActionDate = 5;
constexpr int kActionCheck = 7;
constexpr int kDatePartPauseMs = 300;  // after each of month, day and year typed into a date field

// Accepts null, so the result of a failed lookup can be passed in directly.
bool Is(const CWindowRecord* w, const char* cls) {
    return w && StrCmpNoCase(w->className.c_str(), cls, 1) == 0;
}

// The interval field of a sub-page by its label.
struct CIntervalFields {
    // Edit controls by meaning, 0 where none was found. rangePage is kept besides range because
    // the Kase unit combo has to be looked up on the same sub-page.
    uint32_t minute = 0, share = 0, tick = 0, range = 0, rangePage = 0, reversal = 0;
    // Set as soon as one sub-page exists, even if its field is hidden. It decides in
    // FillFormatDialog which control ids are tried and how large an interval may be.
    bool subPages = false;
};

// The sub-pages reuse the same control ids, so an id alone does not tell which interval an edit
// field is for. Only a visible edit is taken, and the first visible label beside it names its
// purpose.
CIntervalFields FindIntervalFields(const CHarnixLook& look, uint32_t page) {
    CIntervalFields fields;
    for (const CWindowRecord& sub : look.All()) {
        if (sub.className != "#32770" || sub.handle16 == page || !look.HasAncestor(sub.handle16, page)) continue;
        fields.subPages = true;
        uint32_t edit = look.DlgItem(sub.handle16, 6544);
        if (edit == 0) edit = look.DlgItem(sub.handle16, 7562);
        const CWindowRecord* e = look.Get(edit);
        if (!Is(e, "Edit") || !e->visible) continue;
        std::string label;
        for (int id : {6574, 7145, 6572, 7577}) {
            const CWindowRecord* l = look.Get(look.DlgItem(sub.handle16, id));
            if (l && l->visible) {
                label = l->title;
                break;
            }
        }
        // The ampersand marks the keyboard shortcut in a Windows label, so "&Minute Bar" has to
        // become "Minute Bar" before the comparison.
        label.erase(std::remove(label.begin(), label.end(), '&'), label.end());
        if (label == "Minute Bar") fields.minute = edit;
        else if (label == "Share Bar") fields.share = edit;
        else if (label == "Tick Bar") fields.tick = edit;
        else if (label == "Target Range:") fields.range = edit, fields.rangePage = sub.handle16;
        else if (label == "Reversal:") fields.reversal = edit;
    }
    return fields;
}
}  // namespace

// 0 stands for no limit, and ConfirmChartLoaded then waits as long as it takes. The seconds are
// widened to 64 bits before the multiplication so that a large setting cannot overflow.
int64_t CHarnix::LoadWaitLimitMs() const {
    int seconds = HarnixInt(hxkey::kFmtWaitLoadWaitSec);
    return seconds > 0 ? static_cast<int64_t>(seconds) * 1000 : 0;
}

// Returns 0 when no error box is open and leaves msg alone. Otherwise every box found is read,
// answered and told to close, the Format dialog is cancelled if one was passed, and msg holds the
// text of the last box. On entry msg should describe what was being done, because it goes into the
// SavePS call before being overwritten.
int CHarnix::CheckChartLoadErrors(CTxt& msg, void* formatDialog) {
    SPtrArray boxes;
    // Parent null searches the whole platform, and the title pattern matches by beginning, so a
    // box titled "Chart Analysis" with more text behind it is caught too.
    if (FindChildWindows(nullptr, boxes, "#32770", "Chart Analysis", 0) <= 0) return 0;
    SavePS("ERROR FMT: %s", static_cast<const char*>(msg));
    int result = kLoadChartErrorBox;
    CTxt error;
    for (int i = 0; i < boxes.GetSize(); ++i) {
        uint32_t box = HxLow16(boxes.GetAt(i));
        CTxt text;
        int button = GetDialogTexts(HxWnd(box), text);
        msg.Format("Format Chart load error (%p):\r\n%s", HxWnd(box), static_cast<const char*>(text));
        LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
        // The tests run in this order so that a bad symbol outranks time zones when one box
        // mentions both. The result carries over between boxes, and a box with neither text leaves
        // it as it was.
        if (StrFindNoCase(text, "different time zones") >= 0) result = kLoadChartTimeZones;
        if (StrFindNoCase(text, "not a valid symbol") >= 0 || StrFindNoCase(text, "Incorrect symbol") >= 0)
            result = kLoadChartBadSymbol;
        Pause(1000);
        // GetDialogTexts gave no button to press, so both standard answers are tried in turn.
        if (result == kLoadChartBadSymbol && button == 0) {
            m_desktop->PressButton(box, -1, nullptr, error, 5);
            m_desktop->PressButton(box, -2, nullptr, error, 5);
        } else {
            m_desktop->PressButton(box, -button, nullptr, error, 5);
        }
        Pause(500);
        // Posted whether or not the button press worked, so that a box which ignored it is still
        // asked to close.
        m_desktop->Post(box, hxmsg::kClose, 0, 0);
    }
    uint32_t format = HxLow16(formatDialog);
    if (format != 0) {
        m_desktop->PressButton(format, -2, nullptr, error, 5);
        m_desktop->PressButton(format, -1, nullptr, error, 5);
        m_desktop->Post(format, hxmsg::kClose, 0, 0);
    }
    Pause(500);
    CloseStrayDialogs(0);
    return result;
}

// Steps up to the ready dialog: 0 with format (and multi when a multi-data dialog was met).
int CHarnix::OpenFormatDialog(CTxt& msg, uint32_t mainWindow, uint32_t base, uint32_t& format, uint32_t& multi) {
    // Cleared first, so a failing return does not hand back values left in the caller's variables.
    format = multi = 0;
    const int cmdWait = HarnixInt(hxkey::kFmtCmdWait);
    // Up to three passes of four attempts, so at most twelve commands are posted. Each pass starts
    // by closing leftover dialogs, since one from an earlier run would be found by title and taken
    // for the new one.
    for (int pass = 0; pass < 3; ++pass) {
        // The first title carries the dash because titles are matched by their beginning; "Format
        // Symbol -" does not match "Format Symbols", which is why both are listed. Each is closed
        // again and again until none is reported.
        for (const char* title : {"Format Symbol -", "Format Symbols"})
            while (CloseDialogs(nullptr, title, 2, "#32770", 5) > 0) {}
        while (CloseDialogs(HxWnd(mainWindow), "Tradestation", 2, "#32770", 5) > 0) {}
        for (int attempt = 1; attempt <= 4; ++attempt) {
            if (m_verbose > 1) LOGTRACE("RemoteTS", 1, "Start Format Dlg (%d), Wait=%d", attempt, cmdWait);
            PostCommand(kFormatSymbolCommand, cmdWait, HxWnd(base));
            uint32_t many = HxLow16(FindDialog("Format Symbols", HxWnd(mainWindow), nullptr, 1));
            if (m_verbose > 1) LOGTRACE("RemoteTS", 1, "Multi=%p", HxWnd(many));
            if (many != 0) {
                // The platform answered with the multi-data dialog. It is remembered for
                // LoadChart, which closes it at the end, and the next attempt posts the command
                // again to reach the single-symbol dialog. This uses up one of the four attempts.
                multi = many;
                RemoveExtraData(many);
                continue;
            }
            format = HxLow16(FindDialog("Format Symbol -", HxWnd(mainWindow), nullptr, 0));
            if (m_verbose > 1) LOGTRACE("RemoteTS", 1, "FmtMain=%p", HxWnd(format));
            if (format == 0) {
                Pause(HarnixInt(hxkey::kFmtNextWait));
                continue;
            }
            // A disabled dialog ends the whole search at once, without further attempts or passes.
            if (m_desktop->Style(format) & hxstyle::kDisabled) {
                msg.Format("Format Dlg (%p) disabled (%p)", HxWnd(format), HxWnd(mainWindow));
                LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
                Pause(2000);
                return kLoadChartNoFormatDialog;
            }
            SPtrArray pages;
            // The dialog counts as open only when it has at least one page inside. With none, the
            // attempts stop and the next pass closes it and starts anew.
            int count = FindChildWindows(HxWnd(format), pages, "#32770", nullptr, 0);
            if (m_verbose > 1) LOGTRACE("RemoteTS", 1, "FormatDlg=%p, Ch=%d", HxWnd(format), count);
            if (count > 0) return 0;
            break;
        }
        if (format == 0) Pause(1000);
    }
    msg = "Format Dialog not found";
    return kLoadChartNoFormatDialog;
}

// Works on the multi-data dialog that OpenFormatDialog met. The rows are read first in any case,
// so their number is logged even when the setting forbids removal.
void CHarnix::RemoveExtraData(uint32_t multi) {
    CTxtArray rows;
    CTxt msg;
    const uint32_t chartProcess = m_desktop->FindProcess(kHarnixChartProcess);
    CHarnixLook look(*m_desktop);
    uint32_t list = look.DlgItem(multi, kMultiDataList);
    m_desktop->ReadListView(list, chartProcess, rows, msg, 4);
    LOGTRACE("RemoteTS", 1, "Found Multi Symbol chart with %d Data Tracks (Removing...)", rows.GetSize());
    // With the switch off the dialog is left open and unchanged.
    if (!HarnixSwitch(hxkey::kRemoveExtraData)) return;
    m_desktop->FocusAndCapture(multi);
    CTxt error;
    for (int n = 2; rows.GetSize() >= n && rows.GetSize() > 1; ++n) {
        m_desktop->PressButton(multi, kMultiDataRemove, nullptr, error, 0);
        // The rows are read again after each press, because the loop condition depends on how many
        // are left.
        m_desktop->ReadListView(list, chartProcess, rows, msg, 4);
    }
    m_desktop->PressButton(multi, -1, "Close", error, 5);
    // This setting is multiplied by 1000 before Pause, unlike kFmtNextWait or kFmtOKWait, which
    // are passed unscaled.
    Pause(HarnixInt(hxkey::kChartWaitForLoadExtra) * 1000);
}

// Readiness, symbol, time zone, bar type, interval, dates and OK (the dialog stays to be closed).
int CHarnix::FillFormatDialog(CTxt& msg, uint32_t format, const char* symbol, int barType, const CTxt& value,
                              const char* dateRange) {
    CTxt text, error;
    CHarnixLook look(*m_desktop);
    // Controls 1 and 2 are the standard Windows ids for OK and Cancel. Both are checked before
    // anything is typed: OK must already show its text, and Cancel must exist and be enabled. Each
    // failure has its own result code and first clears stray dialogs.
    ReadText(look.DlgItem(format, 1), text);
    if (StrCmpNoCase(text, "OK", 1) != 0) {
        LOGTRACE("RemoteTS", 1, "FormatDlg=%p, Not ready (OK=%s)", HxWnd(format), static_cast<const char*>(text));
        CloseStrayDialogs(0);
        msg.Format("Format Dialog not ready (OK=%s)", static_cast<const char*>(text));
        return kLoadChartNotReady;
    }
    uint32_t cancel = look.DlgItem(format, 2);
    if (cancel == 0 || (m_desktop->Style(cancel) & hxstyle::kDisabled)) {
        ReadText(cancel, text);
        LOGTRACE("RemoteTS", 1, "FormatDlg=%p, Not ready Can=%s (%p)", HxWnd(format), static_cast<const char*>(text),
                 HxWnd(cancel));
        CloseStrayDialogs(0);
        msg.Format("Format Dialog not ready (Cancel=%s)", static_cast<const char*>(text));
        return kLoadChartCancelDisabled;
    }

    // The symbol page: the first page with the bar-type list.
    uint32_t page = 0, list = 0;
    // Serves the log line alone and advances only when that line is written.
    int pageNo = 0;
    for (const CWindowRecord& w : look.All()) {
        // Only direct children of the dialog are pages. The interval sub-pages lie deeper and are
        // searched separately by FindIntervalFields.
        if (w.parent16 != format || w.className != "#32770") continue;
        uint32_t lb = look.DlgItem(w.handle16, kBarTypeList);
        if (m_verbose > 1)
            LOGTRACE("RemoteTS", 1, "FormatDlg=%p, Ch#%d hWnd=%p LB=%p", HxWnd(format), ++pageNo, HxWnd(w.handle16),
                     HxWnd(lb));
        if (Is(look.Get(lb), "ListBox")) {
            page = w.handle16;
            list = lb;
            break;
        }
    }
    if (page == 0) {
        msg = "Format Symbol Dialog not found";
        return kLoadChartNoSymbolPage;
    }
    if (m_verbose > 0) LOGTRACE("RemoteTS", 1, "SymF2=%p(%p)", HxWnd(page), HxWnd(list));

    // Time zone and the range switch.
    const char* zone = HarnixSwitch(hxkey::kFmtTZExchange) ? "Exchange" : "Local";
    uint32_t zoneCombo = look.DlgItem(page, kTimeZoneCombo);
    m_desktop->Focus(zoneCombo);
    intptr_t at = m_desktop->SendText(zoneCombo, hxmsg::kCbFindStringExact, static_cast<uintptr_t>(-1), zone);
    // If the wanted zone is not in the list, the entry with index 1 is selected instead.
    m_desktop->Send(zoneCombo, hxmsg::kCbSetCurSel, static_cast<uintptr_t>(at >= 0 ? at : 1), 0);
    uint32_t applyRange = look.DlgItem(page, kApplyRangeCheck);
    m_desktop->Focus(applyRange);
    m_desktop->Action(applyRange, kActionCheck, HarnixSwitch(hxkey::kFmtApplyRange), 0);

    // Symbol.
    uint32_t combo = look.DlgItem(page, kSymbolCombo);
    if (!Is(look.Get(combo), "ComboBox")) {
        msg = "Format Symbol Dialog - Symbol field missing ";
        return kLoadChartNoSymbolField;
    }
    // The edit part inside the combo box. It may be missing, in which case typing goes to the
    // combo itself.
    uint32_t comboEdit = look.DlgItem(combo, kComboEdit);
    CTxt shown, typed;
    ReadText(combo, shown);
    ReadText(comboEdit, typed);
    if (m_verbose > 0)
        LOGTRACE("RemoteTS", 1, "Sym=%p(%p), Win=%s, Want=%s", HxWnd(combo), HxWnd(comboEdit),
                 static_cast<const char*>(typed), symbol);
    // The comparison ignores case, and a field that already shows the wanted symbol is not
    // touched.
    if (StrCmpNoCase(typed, symbol, 1) != 0) {
        uint32_t target = HarnixSwitch(hxkey::kFmtSymEdt) && comboEdit ? comboEdit : combo;
        m_desktop->FocusAndCapture(page);
        m_desktop->FocusAndCapture(target);
        // Two ways to enter the symbol: write the text straight into the target, or select it in
        // the combo's list, adding it there first if the list lacks it.
        if (HarnixSwitch(hxkey::kFmtSimpleSym)) {
            m_desktop->SendText(target, hxmsg::kSetText, 0, symbol);
            Pause(500);
        } else {
            intptr_t current = m_desktop->Send(combo, hxmsg::kCbGetCurSel, 0, 0);
            intptr_t found = m_desktop->SendText(combo, hxmsg::kCbFindStringExact, static_cast<uintptr_t>(-1), symbol);
            if (found < 0) {
                found = m_desktop->SendText(combo, hxmsg::kCbAddString, 0, symbol);
                LOGTRACE("RemoteTS", 1, "Sym=%p, Adding %s(%d)", HxWnd(combo), symbol, static_cast<int>(found));
                // Looked up again after the add, so that the selection below uses the index the
                // exact search reports. A start index of -1 makes the search cover the whole list.
                found = m_desktop->SendText(combo, hxmsg::kCbFindStringExact, static_cast<uintptr_t>(-1), symbol);
            }
            m_desktop->Send(combo, hxmsg::kCbSetCurSel, static_cast<uintptr_t>(found), 0);
            ReadText(comboEdit, typed);
            if (m_verbose > 0)
                LOGTRACE("RemoteTS", 1, "Sym=%p(%p), CB=%s(Curr=%d, Find=%d), Win=%s, Want=%s", HxWnd(combo),
                         HxWnd(comboEdit), static_cast<const char*>(shown), static_cast<int>(current),
                         static_cast<int>(found), static_cast<const char*>(typed), symbol);
        }
    }
    // Gives CheckChartLoadErrors its context. The check comes before the bar type because the
    // platform may already have raised a box over the symbol, and passing the dialog lets it be
    // cancelled along with that box.
    msg.Format("Sym=%s, Int=%s, Data=%s", "", "", zone);
    int errors = CheckChartLoadErrors(msg, HxWnd(format));
    if (errors < 0) return errors;

    // Bar type.
    CTxt name;
    GetBarTypeName(barType, nullptr, name);
    // The list row for intraday bars has two names. From version 91 on, "Minute" is asked for at
    // once; below that "Intra-day" is tried first and "Minute" only if that row is missing.
    const int version = GetPlatformVersion();
    const bool intraday = StrCmpNoCase(name, "Intra-day", 1) == 0;
    if (version >= 91 && intraday) name = "Minute";
    m_desktop->FocusAndCapture(page);
    m_desktop->FocusAndCapture(list);
    CTxt selectMsg;
    int selected = SelectListItem(HxWnd(list), name, selectMsg, 1);
    if (selected < 0 && intraday && version < 91) selected = SelectListItem(HxWnd(list), "Minute", selectMsg, 1);
    if (selected < 0) {
        msg = selectMsg;
        return kLoadChartFieldFailed;
    }

    // Interval.
    CTxt lastTyped(name);
    if (barType != kBarDaily && barType != kBarWeekly && barType != kBarMonthly) {
        // A new look is needed: the old one was taken before the bar type was selected, and
        // FindIntervalFields relies on which fields are visible now.
        CHarnixLook now(*m_desktop);
        CIntervalFields fields = FindIntervalFields(now, page);
        m_desktop->FocusAndCapture(page);
        m_desktop->FocusAndCapture(list);
        uint32_t field = 0;
        if (fields.subPages) {
            switch (barType) {
                case kBarIntraday: field = fields.minute; break;
                case kBarTick: field = fields.tick; break;
                case kBarVolume: field = fields.share; break;
                case kBarKagi: field = fields.reversal; break;
                case kBarKase: {
                    field = fields.range;
                    uint32_t unitCombo = now.DlgItem(fields.rangePage, 7563);
                    std::string v = static_cast<const char*>(value);
                    size_t slash = v.find('/');
                    // The letter after the slash selects the unit: "2.5/T" picks ticks, while
                    // "2.5/M", "2.5/" and "2.5" pick minutes. The check on the length keeps the
                    // index inside the text when the slash is last.
                    bool ticks = slash != std::string::npos && slash + 1 < v.size() && std::toupper(v[slash + 1]) == 'T';
                    m_desktop->Focus(unitCombo);
                    intptr_t unit = m_desktop->SendText(unitCombo, hxmsg::kCbFindStringExact, static_cast<uintptr_t>(-1),
                                                        ticks ? "1  Tick" : "1  Minute");
                    // Index 1 is again the fallback when the entry is not found.
                    m_desktop->Send(unitCombo, hxmsg::kCbSetCurSel, static_cast<uintptr_t>(unit >= 0 ? unit : 1), 0);
                    break;
                }
                default: break;
            }
        } else {
            // Without sub-pages the fields sit directly on the symbol page, each with its own id.
            // Kagi has no field in this layout, so it ends in the error below, as do bar types
            // without a case in either switch.
            switch (barType) {
                case kBarIntraday: field = now.DlgItem(page, 6543); break;
                case kBarTick: field = now.DlgItem(page, 6544); break;
                case kBarVolume: field = now.DlgItem(page, 7146); break;
                case kBarKase: field = now.DlgItem(page, 7562); break;
                default: break;
            }
        }
        if (field == 0) {
            msg.Format("Format Symbol Dialog - Cannot find Interval field (%s,%d)", static_cast<const char*>(value),
                       barType);
            return kLoadChartFieldFailed;
        }
        // Tick and minute counts are forced into range before typing: 70000 ticks become 65000
        // with sub-pages and 4000 without, and 2000 minutes become 1440 without them. A share
        // count is only rounded to a whole number. Kase and Kagi take the text before the slash,
        // so "2.5/T" is typed as "2.5".
        const double number = std::atof(value);
        CTxt text;
        if (barType == kBarTick)
            text.Format("%.0f", std::clamp(number, 1.0, fields.subPages ? 65000.0 : 4000.0));
        else if (barType == kBarIntraday)
            text.Format("%.0f", std::clamp(number, 1.0, fields.subPages ? 500000000.0 : 1440.0));
        else if (barType == kBarVolume)
            text.Format("%.0f", number);
        else
            text = std::string(static_cast<const char*>(value)).substr(0, std::string(static_cast<const char*>(value)).find('/')).c_str();
        m_desktop->Focus(field);
        m_desktop->SendText(field, hxmsg::kSetText, 0, text);
        // With 1 as the last argument WM_NEXTDLGCTL moves the focus to the control whose handle is
        // given. Here that is the bar-type list, so the edit field loses the focus after its text
        // was set.
        m_desktop->Post(page, hxmsg::kNextDlgCtl, list, 1);
        lastTyped = text;
    }

    // Dates.
    m_desktop->FocusAndCapture(page);
    m_desktop->FocusAndCapture(list);
    // Without a date range the dates already in the dialog stay as they are.
    if (dateRange && *dateRange) {
        CChartDateRange range;
        ParseChartDateRange(dateRange, range);
        CHarnixLook now(*m_desktop);
        uint32_t last = 0;
        // The assignment inside the condition keeps the first id that exists; last ends as 0 only
        // when none of them does.
        for (int id : kLastDateFields)
            if ((last = now.DlgItem(page, id)) != 0) break;
        if (last == 0) {
            msg = "Format Symbol Dialog - Cannot find Last Date field";
            return kLoadChartFieldFailed;
        }
        m_desktop->Action(last, kActionDate, range.lastYmd, kDatePartPauseMs);
        Pause(500);
        uint32_t firstCheck = now.DlgItem(page, kFirstDateCheck);
        if (firstCheck == 0) {
            msg = "Format Symbol Dialog - Cannot find First Date Check field";
            return kLoadChartFieldFailed;
        }
        m_desktop->Action(firstCheck, kActionClick, 0, 0);
        Pause(500);
        // A bar count takes the place of a first date: with bars above 0 the count box and its
        // field are used and firstYmd is not typed. The pauses between the steps give the dialog
        // time to react to each change.
        if (range.bars > 0) {
            uint32_t barsCheck = now.DlgItem(page, kBarCountCheck);
            if (barsCheck == 0) {
                msg = "Format Symbol Dialog - Cannot find First Date Check field";
                return kLoadChartFieldFailed;
            }
            m_desktop->Action(barsCheck, kActionClick, 0, 0);
            Pause(500);
            uint32_t barsEdit = now.DlgItem(page, kBarCountEdit);
            if (barsEdit == 0) {
                msg = "Internal Error4: (Cannot find Interval Control)";
                return kLoadChartNoBase;
            }
            lastTyped.Format("%d", range.bars);
            m_desktop->SendText(barsEdit, hxmsg::kSetText, 0, lastTyped);
            Pause(500);
        } else {
            uint32_t first = now.DlgItem(page, kFirstDateEdit);
            if (first == 0) {
                msg = "Format Symbol Dialog - Cannot find First Date field";
                return kLoadChartFieldFailed;
            }
            m_desktop->Action(first, kActionDate, range.firstYmd, kDatePartPauseMs);
            lastTyped.Format("%d", range.firstYmd);
            Pause(500);
        }
    }

    // OK.
    uint32_t ok = look.DlgItem(format, 1);
    m_desktop->FocusAndCapture(page);
    m_desktop->FocusAndCapture(ok);
    // Puts the focus on OK before it is pressed, which also takes it away from the date or
    // interval field edited last.
    m_desktop->Post(page, hxmsg::kNextDlgCtl, ok, 1);
    if (m_verbose > 0) LOGTRACE("RemoteTS", 1, "FmtDlg(%p,%p) ready - click OK", HxWnd(format), HxWnd(page));
    Pause(HarnixInt(hxkey::kFmtOKWait));
    // A failed press returns with the reason from PressButton and leaves the dialog open.
    if (m_desktop->PressButton(format, -1, "OK", error, HarnixInt(hxkey::kFmtOKRetry)) < 0) {
        msg = error;
        return kLoadChartFieldFailed;
    }
    WaitForClose(HxWnd(format), HarnixInt(hxkey::kCloseWait));
    Pause(HarnixInt(hxkey::kFmtOKWait));
    msg.Format("Sym=%s, Int=%s, Data=%s", "", "", static_cast<const char*>(lastTyped));
    // The platform may reject the settings only after OK, so this second check supplies the result
    // of the whole step: 0 when no box appeared.
    return CheckChartLoadErrors(msg, HxWnd(format));
}

// The chart has drawn (enough colours), the platform's download is done and its cache is quiet.
int CHarnix::ConfirmChartLoaded(CTxt& msg, uint32_t chart, const char* symbol) {
    // Passed to WaitForSymbolToLoad at the end of each pass, and never below 10 whatever the
    // setting says.
    const int wait = std::max(10, HarnixInt(hxkey::kChartWaitForLoadConfirm));
    const int passes = HarnixInt(hxkey::kChartLoadConfirm);
    const int64_t limit = LoadWaitLimitMs();
    // Taken once before the first pass, so the limit covers all passes together and not each one
    // anew.
    const int64_t start = PausedMs();
    int result = 0;
    CTxt folderMsg;
    // Done before the loop because the capture pattern below is built from m_platformFolder.
    FindPlatformFolder(folderMsg, 0, 0);
    for (int pass = 1; pass <= passes; ++pass) {
        int barType = kBarIntraday;
        // Repeats with pauses of 250 until the chart passes or a time limit ends the load. With a
        // limit of 0 and a chart that never reaches the colour count, the loop does not end by
        // itself.
        for (;;) {
            if (limit > 0 && PausedMs() - start >= limit) {
                msg.Format("Chart %s did not finish loading within %d s", symbol, static_cast<int>(limit / 1000));
                LOGTRACE("RemoteTS", 1, "Chart: %s", static_cast<const char*>(msg));
                return kLoadChartTimedOut;
            }
            if (HarnixSwitch(hxkey::kHarnixMinimize)) MinimizeWindow(kHarnixManagerTitle);
            MinimizeWindow("Tirvalo");
            CloseDialogs(nullptr, "TradeStation Charting", 1010, nullptr, 5);
            CTxt title;
            ReadText(chart, title);
            if (title.IsEmpty()) {  // the platform is still building the chart
                Pause(250);
                continue;
            }
            CTxt desktop, workspace, shownSymbol, interval;
            SplitMainTitle(title, desktop, workspace, shownSymbol, interval);
            // The interval shown in the title gives both the bar type for the final wait and part
            // of the capture file name, so what counts is what the chart shows and not what was
            // requested.
            interval.ReplaceInText(" ", "");
            barType = BarTypeOfInterval(interval);
            // With the colour check off, a title that can be read is enough, and the wait for the
            // download is skipped as well.
            if (HarnixSwitch(hxkey::kNoColorCheck)) break;
            CTxt pattern, captureMsg;
            // Each doubled percent sign leaves one literal sign, so the pattern given to
            // CaptureChart still holds a run of them.
            pattern.Format("%s/ChartSave/CH_%s_%s_%%%%%%%%%%.bmp", static_cast<const char*>(m_platformFolder),
                           SymbolFileName(symbol).c_str(), SymbolFileName(interval).c_str());
            int colours = CaptureChart(HxWnd(chart), captureMsg, pattern, 30);
            const int minColours = HarnixInt(hxkey::kChartMinColors);
            LOGTRACE("RemoteTS", 1, "NewSym: Wait for Chart to complete loading - Try#%d of %d (%p %d/%d %s)", pass,
                     passes, HxWnd(chart), colours, minColours, static_cast<const char*>(captureMsg));
            // A chart still being drawn shows few colours, so the count serves as the sign that
            // there is something on it. Of the download results only a time-out matters here;
            // after any other the pass goes on.
            if (colours >= minColours) {
                int download = WaitForDownloadToComplete(symbol, msg);
                if (download == kDownloadTimedOut) return kLoadChartTimedOut;
                break;
            }
            Pause(250);
        }
        // Set only once the chart has passed the loop above, so a time-out leaves the previous
        // value in place.
        m_lastChart = chart;
        CTxt saveFile;
        // Runs in each pass when a file name is configured. The picture is of the chart's parent
        // window, or of the chart itself if it has no record, and the conversion's result becomes
        // the return value.
        if (HarnixText(hxkey::kSaveChartFile, saveFile) > 0) {
            Pause(4000);
            MakeDirs(saveFile, 1);
            CTxt captureMsg;
            void* parent = nullptr;
            {
                CHarnixLook look(*m_desktop);
                const CWindowRecord* w = look.Get(chart);
                parent = HxWnd(w ? w->parent16 : chart);
            }
            CaptureChart(parent, captureMsg, nullptr, 0);
            CTxt converted;
            result = ConvertImage(saveFile, converted, 1, 0, 0, nullptr);
            // The size logged is that of the converted file after a successful conversion, and of
            // the configured file otherwise.
            LOGTRACE("TSLoad", 1, "Saved Chart to %s (%d Bytes, ret=%d)", static_cast<const char*>(saveFile),
                     FileSize(result == 0 ? static_cast<const char*>(converted) : static_cast<const char*>(saveFile)),
                     result);
        }
        WaitForSymbolToLoad(symbol, barType, msg, wait);
    }
    return result;
}

// The checks up to the maximised test change nothing in the chart, so a failure there leaves its
// settings as they were. The order matters from then on: open the dialog, fill it, close what is
// left, and only then wait for the drawing. The return value is that of the step that failed or of
// ConfirmChartLoaded.
int CHarnix::LoadChart(CTxt& msg, const char* symbol, const char* interval, const char* dateRange) {
    if (!symbol) symbol = "";
    uint32_t mainWindow = HxLow16(FindMainWindow(msg));
    if (mainWindow == 0) return kLoadChartNoPlatform;
    CTxt value;
    const int barType = ParseIntervalName(interval, symbol, value);
    CloseStrayDialogs(0);
    if (m_verbose > 0)
        LOGTRACE("RemoteTS", 1, "Sym=%s, IntWant=%s -> SymNew=%s, IntNew=%s, DateRange=%s", "", "", symbol,
                 interval ? interval : "", dateRange ? dateRange : "");

    CTxtArray charts;
    // Covers both -1 for no main window and 0 for no chart title; either way msg is replaced by
    // the same advice.
    if (ListChartTitles(charts, msg) <= 0) {
        msg = "No Charts found - open a workspace";
        return kLoadChartNoCharts;
    }
    const bool allowMulti = HarnixSwitch(hxkey::kAllowMulti) != 0;
    // Without the multi switch exactly one chart may be open. The message box reports the titles
    // found, and the load stops before any dialog is opened.
    if (!allowMulti && charts.GetSize() > 1) {
        CTxt list;
        for (int i = 0; i < charts.GetSize(); ++i) {
            if (i) list += "\n";
            list += charts.GetAtTxt(i);
        }
        msg.Format("Harnix found several charts (only ONE chart should be open):\r\n\r\n%s\r\n\r\n(Close other charts "
                   "and/or workspaces and re-start sequence)",
                   static_cast<const char*>(list));
        LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
        KlxMsgBox(nullptr, msg, kHarnixManagerTitle, KLX_MB_OK | KLX_MB_ICONERROR | KLX_MB_TOPMOST);
        return kLoadChartSeveral;
    }
    CTxt chartTitle;
    // The first frame without a system menu. In multi mode this stays the choice when no chart
    // shows the wanted symbol.
    uint32_t chart = HxLow16(FindChartFrame(chartTitle, 1));
    if (allowMulti) {
        for (int i = 0; i < charts.GetSize(); ++i) {
            std::string entry = charts.GetAtTxt(i) ? charts.GetAtTxt(i) : "";
            // Entries have the form key, bar, title, as ListChartTitles stored them. From
            // "00001A2B|MSFT" the first word "MSFT" is compared with the symbol and, if equal, the
            // hex key becomes the frame handle 0x1A2B.
            size_t bar = entry.find('|');
            if (bar == std::string::npos) continue;
            std::string words = entry.substr(bar + 1);
            std::string first = words.substr(0, words.find(' '));
            if (StrCmpNoCase(first.c_str(), symbol, 1) == 0) {
                chart = static_cast<uint32_t>(std::strtoul(entry.substr(0, bar).c_str(), nullptr, 16)) & 0xFFFF;
                break;
            }
        }
    }
    if (chart == 0) {
        msg.Format("Active Chart not found - needs to me maximized!(%p)", HxWnd(chart));
        return kLoadChartNoFrame;
    }
    if (m_verbose > 0) LOGTRACE("RemoteTS", 1, "Chart=%p", HxWnd(chart));

    // The window that OpenFormatDialog posts its command to. The in-place frame is preferred, and
    // the first frame of the second class stands in when there is none.
    uint32_t base = HxLow16(FindWindowOfClass("ORInPlaceFrame", 1));
    if (base == 0) base = HxLow16(FindWindowOfClass("ORContainerMDIChildFrame:8455", 1));
    if (base == 0) {
        msg = "Base Class not found";
        return kLoadChartNoBase;
    }
    const uint32_t baseStyle = m_desktop->Style(base), chartStyle = m_desktop->Style(chart);
    // A disabled window takes no input, which is typical while a modal dialog is open. The result
    // code is the one for a missing Format dialog, so only msg tells the two apart.
    if (baseStyle & hxstyle::kDisabled) {
        msg.Format("Base Class (%p) disabled", HxWnd(base));
        LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
        Pause(2000);
        return kLoadChartNoFormatDialog;
    }
    if (!HarnixSwitch(hxkey::kNoColorCheck))
        LOGTRACE("RemoteTS", 1, "Chart=%p(%p), Base=%p(%p), Max=%d Multi=%d", HxWnd(chart), HxWnd(chartStyle),
                 HxWnd(base), HxWnd(baseStyle), (chartStyle & hxstyle::kMaximize) ? 1 : 0, 0);
    // Applies to the chart chosen above, so in multi mode the chart showing the symbol must itself
    // be maximised. The result code is shared with the case of several charts; msg holds the
    // difference.
    if (!(chartStyle & hxstyle::kMaximize)) {
        msg = "Chart is not maximized";
        return kLoadChartSeveral;
    }

    uint32_t format = 0, multi = 0;
    int result = OpenFormatDialog(msg, mainWindow, base, format, multi);
    if (result < 0) return result;
    result = FillFormatDialog(msg, format, symbol, barType, value, dateRange);
    if (result < 0) return result;
    CTxt error;
    // If the multi-data dialog was met, it is still to be closed once the single-symbol dialog is
    // done; otherwise only the Format dialog has to go away. Both must be gone before the chart is
    // captured.
    if (multi != 0) {
        m_desktop->PressButton(multi, -1, nullptr, error, 0);
        WaitForClose(HxWnd(multi), HarnixInt(hxkey::kCloseWait));
    } else {
        WaitForClose(HxWnd(format), HarnixInt(hxkey::kCloseWait));
    }

    result = ConfirmChartLoaded(msg, chart, symbol);
    // Only a time-out skips the clean-up below. Any other result, a failed picture conversion
    // included, still closes stray dialogs and is returned at the end.
    if (result == kLoadChartTimedOut) return result;
    CloseStrayDialogs(0);
    if (HarnixSwitch(hxkey::kShowMgr)) RestoreWindow(kHarnixManagerTitle);
    if (m_verbose > 0) LOGTRACE("RemoteTS", 1, "Loaded Sym=%s, Int=%s", symbol, interval ? interval : "");
    return result;
}
