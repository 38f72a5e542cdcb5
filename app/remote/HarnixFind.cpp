// Finding the platform's windows: the main window, dialogs, child windows and chart frames.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixMatch.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Finds the platform's windows by walking the records of a CHarnixLook and testing class, title
// and parent. The methods whose names end in In, and the Hx functions, work on a look handed to
// them, so that one look can serve several searches; the rest build a look from m_desktop and pass
// it on or walk it themselves. Records with a zero handle or outside the platform are skipped in
// these walks, and where one window is wanted the first match in the look's order wins. Handles
// are compared as 16-bit values and become pointers through HxWnd only on the way out.
const char* const kChartFrameClasses[] = {"ORContainerMDIChildFrame:8655", "ORContainerMDIChildFrame:8455"};
// Given as the class pattern of a dialog search, this name switches the class test off altogether;
// see HxDialogMatches.
const char* const kWorkspacesClass = "TS_IDD_CURRENT_WORKSPACES_DIALOG";

bool IsChartFrameClass(const std::string& cls) {
    for (const char* frame : kChartFrameClasses)
        if (StrCmpNoCase(cls.c_str(), frame, 1) == 0) return true;
    return false;
}
}  // namespace

// The pattern goes first in this compare mode, the reverse of the whole-name calls in mode 1, so
// swapping the arguments would ask whether the pattern begins with the class.
bool HxBegins(const std::string& cls, const char* pattern) {
    return StrCmpNoCase(pattern, cls.c_str(), 2) == 0;
}

// A leading '*' finds the rest of the pattern anywhere in the text. Without it a class must match
// whole while a title need only begin with the pattern: "Chart" fits the title "Chart Analysis"
// but not a class "ChartFrame". The pattern must not be null.
bool HxPatternMatches(const std::string& text, const char* pattern, bool isClass) {
    if (pattern[0] == '*') return StrFindNoCase(text.c_str(), pattern + 1) >= 0;
    return isClass ? StrCmpNoCase(text.c_str(), pattern, 1) == 0 : StrCmpNoCase(pattern, text.c_str(), 2) == 0;
}

// On success msg carries the main window's title, on failure the text that no platform was found.
// The caller's member is overwritten either way, so a stale handle does not survive a failed
// search.
uint32_t HxFindMain(const CHarnixLook& look, uint32_t& member, CTxt& msg) {
    member = look.Main();
    if (member == 0) {
        msg = kHarnixNoPlatformText;
        return 0;
    }
    msg = look.Get(member)->title.c_str();
    return member;
}

void* CHarnix::FindMainWindow(CTxt& msg) {
    CHarnixLook look(*m_desktop);
    return HxWnd(HxFindMain(look, m_main, msg));
}

// Title and parent are optional: null or empty, and 0, accept anything. The parent must be the
// direct one, and exact == 1 asks for the whole title where any other value asks for its
// beginning.
bool HxDialogMatches(const CHarnixLook& look, const CWindowRecord& w, const char* title, uint32_t parent,
                     const char* classPattern, int exact, bool anyClassPattern) {
    if (w.handle16 == 0 || !look.IsPlatform(w)) return false;
    if (parent != 0 && w.parent16 != (parent & 0xFFFF)) return false;
    bool hasPattern = classPattern && *classPattern;
    // The class goes untested if a pattern is given and either the caller allows any class or the
    // pattern is the workspaces class. With no pattern the class must be the standard dialog class
    // #32770.
    bool classTested = !(hasPattern && (anyClassPattern || StrCmpNoCase(classPattern, kWorkspacesClass, 1) == 0));
    if (classTested && !(hasPattern ? HxBegins(w.className, classPattern)
                                    : StrCmpNoCase(w.className.c_str(), "#32770", 1) == 0))
        return false;
    if (title && *title)
        return exact == 1 ? StrCmpNoCase(w.title.c_str(), title, 1) == 0 : HxBegins(w.title, title);
    return true;
}

uint32_t CHarnix::DialogIn(const CHarnixLook& look, const char* title, uint32_t parent, const char* classPattern,
                           int exact, bool anyClassPattern) {
    if (MainIn(look) == 0) return 0;
    for (const CWindowRecord& w : look.All())
        if (HxDialogMatches(look, w, title, parent, classPattern, exact, anyClassPattern)) return w.handle16;
    return 0;
}

void* CHarnix::FindDialog(const char* title, void* parent, const char* classPattern, int exact) {
    CHarnixLook look(*m_desktop);
    return HxWnd(DialogIn(look, title, HxLow16(parent), classPattern, exact, false));
}

// Differs from FindDialog in three ways: the ancestor may be any number of levels up, the class
// pattern is accepted besides #32770 instead of replacing it, and no main window is required.
void* CHarnix::FindDialogUnder(const char* title, void* ancestor, const char* classPattern) {
    CHarnixLook look(*m_desktop);
    uint32_t under = HxLow16(ancestor);
    for (const CWindowRecord& w : look.All()) {
        if (w.handle16 == 0 || !look.IsPlatform(w)) continue;
        bool dialogClass = StrCmpNoCase(w.className.c_str(), "#32770", 1) == 0 ||
                           (classPattern && *classPattern && HxBegins(w.className, classPattern));
        if (!dialogClass) continue;
        if (title && *title && !HxBegins(w.title, title)) continue;
        if (under != 0 && !look.HasAncestor(w.handle16, under)) continue;
        return HxWnd(w.handle16);
    }
    return nullptr;
}

// Parent 0 takes in all the platform's windows; otherwise deep == 1 accepts descendants at any
// depth and other values direct children only. The list is cleared first, so an empty result
// leaves nothing from an earlier call.
int CHarnix::ChildWindowsIn(const CHarnixLook& look, uint32_t parent, SPtrArray& list, const char* classPattern,
                            const char* titlePattern, int deep) {
    list.RemoveAll();
    parent &= 0xFFFF;
    for (const CWindowRecord& w : look.All()) {
        if (w.handle16 == 0 || !look.IsPlatform(w)) continue;
        if (parent != 0 && !(deep == 1 ? look.HasAncestor(w.handle16, parent) : w.parent16 == parent)) continue;
        // The title pattern is read only together with a class pattern, and a window without a
        // title then fails it.
        if (classPattern && *classPattern) {
            if (!HxPatternMatches(w.className, classPattern, true)) continue;
            if (titlePattern && *titlePattern &&
                (w.title.empty() || !HxPatternMatches(w.title, titlePattern, false)))
                continue;
        }
        list.Add(HxWnd(w.handle16));
    }
    return list.GetSize();
}

int CHarnix::FindChildWindows(void* parent, SPtrArray& list, const char* classPattern, const char* titlePattern,
                              int deep) {
    CHarnixLook look(*m_desktop);
    return ChildWindowsIn(look, HxLow16(parent), list, classPattern, titlePattern, deep);
}

// n counts from 1. The counter stands last in the condition, so only windows that passed the other
// tests advance it, and n = 0 finds nothing.
void* CHarnix::FindWindowOfClass(const char* cls, int n) {
    CHarnixLook look(*m_desktop);
    if (MainIn(look) == 0 || !cls) return nullptr;
    int seen = 0;
    for (const CWindowRecord& w : look.All())
        if (w.handle16 != 0 && look.IsPlatform(w) && StrCmpNoCase(w.className.c_str(), cls, 1) == 0 && ++seen == n)
            return HxWnd(w.handle16);
    return nullptr;
}

int CHarnix::ChartFramesIn(const CHarnixLook& look, SIntArray& list) {
    list.RemoveAll();
    CTxt title;
    for (const CWindowRecord& w : look.All()) {
        if (w.handle16 == 0 || !look.IsPlatform(w) || !IsChartFrameClass(w.className)) continue;
        // The title is read from the window itself and not taken from the record, and frames
        // holding something other than a chart are dropped here.
        if (ReadText(w.handle16, title) > 0 && title.FindTextA("Chart Analysis") >= 0)
            list.Add(static_cast<int>(w.handle16));
    }
    return list.GetSize();
}

int CHarnix::ListChartFrames(SIntArray& list, CTxt&) {
    CHarnixLook look(*m_desktop);
    return ChartFramesIn(look, list);
}

// With skipSysMenu == 1, frames that have a system menu are passed over. The title belongs to the
// frame returned, and is empty when the result is null.
void* CHarnix::FindChartFrame(CTxt& title, int skipSysMenu) {
    title.Empty();
    CHarnixLook look(*m_desktop);
    for (const CWindowRecord& w : look.All()) {
        if (w.handle16 == 0 || !look.IsPlatform(w) || !IsChartFrameClass(w.className)) continue;
        if (skipSysMenu == 1 && (w.style & hxstyle::kSysMenu) != 0) continue;
        if (ReadText(w.handle16, title) > 0) return HxWnd(w.handle16);
    }
    title.Empty();
    return nullptr;
}

int CHarnix::ListChartTitles(CTxtArray& out, CTxt& msg) {
    out.RemoveAll();
    CHarnixLook look(*m_desktop);
    if (HxFindMain(look, m_main, msg) == 0) return -1;
    SIntArray frames;
    ChartFramesIn(look, frames);
    const char* marker = "Chart Analysis - ";
    CTxt title;
    for (int i = 0; i < frames.GetSize(); ++i) {
        uint32_t frame = static_cast<uint32_t>(frames.GetAt(i));
        ReadText(frame, title);
        std::string text = static_cast<const char*>(title);
        // Cuts the symbol out of the title: "Chart Analysis - MSFT - 5 min [x]" loses the part
        // from '[', then everything up to the marker's end, then the part from the next '-', and
        // after trimming "MSFT" is left.
        text = text.substr(0, text.find('['));
        int at = StrFindNoCase(text.c_str(), marker);
        if (at < 0) continue;
        std::string rest = text.substr(static_cast<size_t>(at) + std::strlen(marker));
        rest = rest.substr(0, rest.find('-'));
        CTxt value(rest.c_str());
        value.Trim();
        char key[16];
        // The frame handle is the key, as eight hex digits: 0x1A2B becomes "00001A2B". LoadChart
        // reads it back in base 16, so both must change together.
        std::snprintf(key, sizeof key, "%08X", static_cast<unsigned>(frame));
        out.SetValue(key, value);
    }
    return out.GetSize();
}
