/*
 * Runs the modal configuration dialog, with a tree of sections and parameters on the left and the
 * controls of the chosen parameter on the right. DoConfig builds a template from the caller's
 * object and runs a second CDlgCfg, which copies its settings from the first in OnInitDialog.
 * Choosing a parameter makes ShowItemControls discard and rebuild the right side. Entered text
 * goes through ChgData into m_current, and ApplyItem then stores it through StoreEntered. The
 * handlers share m_current, m_value and m_fieldKind (0 no field, 1 edit field, 2 list). MakeFonts
 * has to come before any controls, because they are laid out in m_charWidth and m_lineHeight.
 */
#include "ui/DlgCfg.h"

#include <cstdlib>

#include "Core/Graph/DynDlgTemplate.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "ui/CfgCtrlWnd.h"
#include "ui/FrameCtrl.h"
#include "ui/GdiTextMeasure.h"
#include "ui/PictureCtrl.h"

namespace {

constexpr const char* kSection = "CFGDLG";
constexpr const char* kEditFontDefault = "Courier New|16";
constexpr const char* kTextFontDefault = "Arial|12";

// Tree images: the top item, a section, a parameter.
constexpr int kImageTop = 0;
constexpr int kImageSection = 1;
// ShowFromTreeItem takes this image as proof that a record's data is a CDlgCfgItem. The top item
// and the sections carry a PlainNode instead, so image and data must be set to match.
constexpr int kImageParameter = 2;

// A font setting "face|pixel height", read and written back.
LOGFONTA ReadFontSetting(const char* key, const char* def) {
    CTxt setting;
    IniReadTxt(kSection, key, def, setting);
    // Writing the text back puts the default into the INI file when the key was missing, so it can
    // be edited there.
    IniWriteString(kSection, key, setting);
    LOGFONTA font = {};
    CTxt face;
    strfldTxt(setting, '|', 1, 0, face);
    // Cuts a long face name to 31 characters and ends it with a null, which a plain copy into the
    // fixed array would not ensure.
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    // A negative height asks Windows for the character height without internal leading: "Courier
    // New|16" gives -16, and "|-16" would give the same.
    font.lfHeight = -std::abs(strfldInt(setting, '|', 2));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

// Pixels the edit field's border and sunken edge take from its height.
constexpr int kFieldFrame = 8;

RECT MakeRect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

}  // namespace

CDlgCfg::CDlgCfg() = default;

// The order matters: the tree's records point to the items, so the tree is released before
// RemoveItems.
CDlgCfg::~CDlgCfg() {
    RemoveControls();
    if (m_tree) {
        m_tree->Detach();  // the window is the dialog's
        m_tree->ReleaseItems();
        delete m_tree;
        m_tree = nullptr;
    }
    RemoveItems();
}

// This object only supplies the settings. The result is the count of changed items that the
// running dialog passes to EndDialog, or -1 after an exception.
int CDlgCfg::DoConfig(void* unused, const char* select) {
    (void)unused;
    try {
        int th = 0, tw = 0;
        {
            CGdiTextMeasure measure("MS Sans Serif", -8);
            measure.Measure(m_title.IsFilled() ? static_cast<const char*>(m_title) : "Ag", tw, th);
        }
        if (th <= 0) th = 8;
        const int screenWidth = GetSystemMetrics(SM_CXFULLSCREEN);
        const int screenHeight = GetSystemMetrics(SM_CYFULLSCREEN);
        const int border = GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CXDLGFRAME);
        int width = m_width;
        // The factors turn pixels into dialog units.
        if (m_widthPercent > 0) width = static_cast<int>((screenWidth - 8) * m_widthPercent / 100 * 2 / 3);
        if (width < 500) width = 500;
        const int height =
            border + static_cast<int>((screenHeight - 2 * border) * m_heightPercent / 100 * 0.6134970);

        CDynDlgTemplate dialogTemplate;
        dialogTemplate.SetHeader(0x80CF0800 | DS_SETFONT, WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, static_cast<short>(m_x),
                                 static_cast<short>(m_y), static_cast<short>(width), static_cast<short>(height));
        dialogTemplate.SetTitle(m_title);
        // The factors above are those of this font's dialog units; the system font's are larger.
        dialogTemplate.SetFont(8, "MS Sans Serif");
        dialogTemplate.AddItem(4, static_cast<short>(th), static_cast<short>(m_treeWidth),
                               static_cast<short>(height - 2 * th - 8), kCfgIdTree, 0x50810087, "SysTreeView32", "");
        dialogTemplate.AddItem(5, static_cast<short>(height - th / 2 - th), 30, static_cast<short>(th), kCfgIdClose,
                               0x50000000, "Button", "&Close");
        if (select && *select) {
            m_selectName = select;
            m_selectName.Trim();
        }
        // The window, tree and items belong to this second object and go with it. It reads its
        // settings through m_source, so the calling object must stay alive until RunModal returns,
        // as it does here.
        CDlgCfg running;
        running.m_source = this;
        return static_cast<int>(running.RunModal(dialogTemplate));
    } catch (...) {
        LOGTRACE("DlgCfg", 1, "DoConfig: exception");
        return -1;
    }
}

void CDlgCfg::MakeFonts() {
    LOGFONTA edit = ReadFontSetting("EditFont", kEditFontDefault);
    m_textLogFont = ReadFontSetting("TextFont", kTextFontDefault);
    m_editFont.Reset(CreateFontIndirectA(&edit));
    m_textFont.Reset(CreateFontIndirectA(&m_textLogFont));
    CScopedWindowDC dc(m_hWnd);
    // The layout grid is measured in the edit font, not the text font, because the value field's
    // width is reckoned in its characters.
    CScopedSelect select(dc, m_editFont.Get());
    SIZE size = {};
    const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    GetTextExtentPoint32A(dc, letters, 26, &size);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // The average width of a capital letter plus one pixel to make up for the integer division: an
    // extent of 265 gives 10 + 1 = 11.
    m_charWidth = size.cx / 26 + 1;
    m_lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

int CDlgCfg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_source) return 0;
    MakeFonts();
    // The template's position was in dialog units; this puts the window at m_x, m_y in pixels and
    // leaves its size alone.
    SetWindowPos(m_hWnd, nullptr, m_source->m_x, m_source->m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT window = GetWindowRect();
    m_width = window.right - window.left;
    m_height = window.bottom - window.top;

    HWND treeWindow = nullptr;
    for (int id = 1001; id <= 1998 && !treeWindow; ++id)
        if (GetDlgItem(id) && ItemClassIs(id, "SysTreeView32")) treeWindow = GetDlgItem(id);
    if (!treeWindow) {
        LOGTRACE("DlgCfg", 12, "Missing TreeCtrl");
        return 0;
    }
    m_tree = new CCfgTreeCtrl;
    m_tree->Attach(treeWindow);
    m_tree->m_owner = this;
    SendMessageW(treeWindow, WM_SETFONT, reinterpret_cast<WPARAM>(m_editFont.Get()), 0);
    RECT treeRect = {};
    ::GetWindowRect(treeWindow, &treeRect);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&treeRect), 2);
    // Kept so that LayoutTree can hold the same margin below the tree at any window size.
    m_treeBottomGap = GetClientRect().bottom - treeRect.bottom;

    m_appName = m_source->m_appName;
    m_sectionName = m_source->m_sectionName;
    m_title = m_source->m_title;
    m_intro = m_source->m_intro;
    m_baseDir = m_source->m_baseDir;
    m_treePercent = m_source->m_treePercent;
    m_cfgDef = m_source->GetCfgDefNode();
    // The caller's selection is the default here, used when the INI file holds no name from an
    // earlier run.
    IniReadTxt(kSection, "LastItemName", m_source->m_selectName, m_selectName);

    CDlgCfgItem* chosen = nullptr;
    FillTree(chosen);
    m_tree->ExpandTree(2);
    for (int i = 0; i < m_tree->GetItemCount(); ++i) {
        CCfgTreeItem* record = m_tree->GetItemRecord(i);
        auto* node = static_cast<PlainNode*>(record->GetData());
        // This test has to come before node is used: records directly below the top item hold a
        // section's PlainNode, while parameter records hold a CDlgCfgItem for which the cast would
        // be wrong.
        if (!record->GetParent() || record->GetParent() != m_topItem || !node) continue;
        // Starts at 1 so that a section without an Open attribute stays expanded.
        int open = 1;
        if (node->GetAttrInt("Open", &open) == 0 && open == 0)
            m_tree->SendMsg(TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(record->GetItemHandle()));
    }
    UpdateWindow(treeWindow);
    HTREEITEM selected = chosen && chosen->m_treeItem ? chosen->m_treeItem->GetItemHandle()
                                                      : (m_topItem ? m_topItem->GetItemHandle() : nullptr);
    // A selection made from code does not count as a keyboard move, so OnTreeSelChanged ignores it
    // and the controls are built explicitly below.
    if (selected) m_tree->SendMsg(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected));
    bool focused = false;
    if (chosen) {
        CTxt err;
        if (ShowItemControls(chosen, err) != 0) LOGTRACE("DlgCfg", 12, "%s", static_cast<const char*>(err));
        focused = m_value != nullptr;
    }
    IniWriteString(kSection, "LastItemName", m_selectName);
    // Set last, because OnSize and OnTreeSelChanged ignore messages until the tree and its items
    // are ready.
    m_initialised = 1;
    // With a value field focused the dialog manager must not move the focus to the tree.
    return focused ? 0 : 1;
}

// Builds three levels: the top item, the named sections and their parameters. chosen is left alone
// when no parameter matches m_selectName, so the caller has to set it to null beforehand.
void CDlgCfg::FillTree(CDlgCfgItem*& chosen) {
    PlainNode* cfgDef = m_cfgDef;
    if (!cfgDef) return;
    CTxt topText;
    cfgDef->GetAttrText("SectionName", topText);
    m_topItem = m_tree->AddItem(topText.IsFilled() ? static_cast<const char*>(topText) : "Root", nullptr, kImageTop);
    if (!m_topItem) return;
    m_topItem->SetData(cfgDef);
    for (int s = 0; s < cfgDef->GetNumChildren(); ++s) {
        PlainNode* section = cfgDef->GetChild(s);
        CTxt sectionName;
        // A section without a name is skipped together with its parameters.
        if (!section || section->GetAttrText("Name", sectionName) <= 0) continue;
        CCfgTreeItem* sectionItem = m_tree->AddItem(sectionName, m_topItem, kImageSection);
        if (!sectionItem) continue;
        sectionItem->SetData(section);
        for (int p = 0; p < section->GetNumChildren(); ++p) {
            PlainNode* parameter = section->GetChild(p);
            if (!parameter) continue;
            CTxt err;
            CDlgCfgItem* item = CreateItem(parameter, nullptr, err);
            // A parameter that cannot be made is left out and the others still load, so one bad
            // definition does not empty the tree.
            if (!item) {
                CTxt name;
                parameter->GetAttrText("Name", name);
                if (err.IsFilled())
                    LOGTRACE("DlgCfg", 12, "Item Load error: %s (%s)", static_cast<const char*>(name),
                             static_cast<const char*>(err));
                continue;
            }
            CTxt text;
            text.Format("%s=%s", static_cast<const char*>(item->m_name), static_cast<const char*>(item->m_currTxt));
            CCfgTreeItem* record = m_tree->AddItem(text, sectionItem, kImageParameter);
            if (record) item->SetTreeItem(record);
            // The first match is kept, so of two parameters with the same name the earlier one is
            // chosen. Without a name to look for, the first parameter loaded is taken and its name
            // remembered.
            if (!chosen) {
                if (m_selectName.IsEmpty()) {
                    chosen = item;
                    m_selectName = item->m_name;
                } else if (StrCmpNoCase(item->m_name, m_selectName, 1) == 0) {
                    chosen = item;
                }
            }
        }
    }
}

// The list and its flag are reset together: with the flag still set, PaintHelp would find no
// controls and draw "?" for each picture.
void CDlgCfg::RemovePictures() {
    m_pictures.clear();
    m_picturesMade = false;
}

// The pictures go first because they are child windows of the help control.
void CDlgCfg::RemoveControls() {
    RemovePictures();
    m_value.reset();
    m_header.reset();
    m_help.reset();
    m_upperFrame.reset();
    m_lowerFrame.reset();
    m_apply.reset();
    m_restore.reset();
    m_default.reset();
    m_fieldKind = 0;
}

// Rebuilds the right side for item and gives 0, or kCfgErrControl with err when the value field
// cannot be made. A null item just clears the right side.
int CDlgCfg::ShowItemControls(CDlgCfgItem* item, CTxt& err) {
    m_current = item;
    RemoveControls();
    if (!item || !m_tree) return 0;
    CTxt textFontSetting;
    IniReadTxt(kSection, "TextFont", kTextFontDefault, textFontSetting);
    IniWriteString(kSection, "TextFont", textFontSetting);

    const int w = m_charWidth, h = m_lineHeight;
    RECT tree = m_tree->GetWindowRect();
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
    const RECT client = GetClientRect();
    // X lies one character to the right of the tree, and B is the tree's bottom edge. The upper
    // frame takes six lines for header, field and buttons; the lower one has the rest for the
    // help.
    const int X = tree.right + w, R = client.right - h, T = tree.top - 3, B = tree.bottom;
    HFONT textFont = m_textFont.Get();

    m_upperFrame = std::make_unique<CFrameCtrl>();
    m_upperFrame->Create("BUTTON", "", 0x50000007, MakeRect(X, T, R, T + 6 * h), m_hWnd, kCfgIdFrame);
    m_upperFrame->SetLogFont(m_textLogFont);
    m_lowerFrame = std::make_unique<CFrameCtrl>();
    m_lowerFrame->Create("BUTTON", "", 0x50000007, MakeRect(X, T + 6 * h, R, B), m_hWnd, kCfgIdFrame);
    m_lowerFrame->SetLogFont(m_textLogFont);

    m_header = std::make_unique<CCfgCtrlWnd>(this, CCfgCtrlWnd::kHeader);
    m_header->Create("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                     MakeRect(X + w, T + 3, R - w, T + 3 + h), m_hWnd, kCfgIdHeader);
    m_help = std::make_unique<CCfgCtrlWnd>(this, CCfgCtrlWnd::kHelp);
    m_help->Create("STATIC", "", WS_CHILD | WS_VISIBLE | SS_NOPREFIX,
                   MakeRect(X + w, T + h / 2 + 6 * h, R - 2 * w, B - h), m_hWnd, kCfgIdHelp);

    const RECT button = MakeRect(X + w, T + 4 * h, X + 13 * w, T + 4 * h + h / 4 + h);
    // Each button is 12 * w wide, so a step of 13 * w leaves a gap of one character: with w = 10,
    // 120 pixels and a gap of 10.
    const int step = 13 * w;
    m_apply = std::make_unique<CButton>();
    m_apply->Create("BUTTON", "&Apply", 0x50030020, button, m_hWnd, kCfgIdApply);
    m_restore = std::make_unique<CButton>();
    m_restore->Create("BUTTON", "&Restore", 0x50030020,
                      MakeRect(button.left + step, button.top, button.right + step, button.bottom), m_hWnd,
                      kCfgIdRestore);
    CTxt defaultCaption("&Default");
    // A default of 12 or more characters is left out of the caption, as the button is only 12 * w
    // wide.
    if (item->m_dflt.GetLength() < 12) defaultCaption.Format("&Default (%s)", static_cast<const char*>(item->m_dflt));
    m_default = std::make_unique<CButton>();
    m_default->Create("BUTTON", defaultCaption, 0x50030020,
                      MakeRect(button.left + 2 * step, button.top, button.right + 2 * step, button.bottom), m_hWnd,
                      kCfgIdDefault);
    for (CWnd* control : {static_cast<CWnd*>(m_apply.get()), static_cast<CWnd*>(m_restore.get()),
                          static_cast<CWnd*>(m_default.get())})
        control->SetFont(textFont, false);

    const bool list = item->m_type == kCfgBool || item->m_type == kCfgParSrc;
    m_value = std::make_unique<CCfgCtrlWnd>(this, CCfgCtrlWnd::kValueField);
    // The field starts at X + w, so it is m_width + 2 characters wide: a width of 10 gives 12 * w,
    // which leaves room for the frame.
    const int fieldRight = X + w * (item->m_width + 3);
    bool made;
    // The list's rectangle reaches down to T + 12 * h because a combo box's height includes its
    // dropped list.
    if (list) {
        // A list the user picks from (typing goes nowhere in a list of fixed entries).
        made = m_value->CreateEx(0, L"COMBOBOX", "", item->m_style | WS_VSCROLL | CBS_DROPDOWNLIST,
                                 MakeRect(X + w, T + 2 * h, fieldRight + w + 10, T + 12 * h), m_hWnd, kCfgIdValue);
        m_fieldKind = 2;
    } else {
        made = m_value->CreateEx(WS_EX_CLIENTEDGE, L"EDIT", "", item->m_style | WS_BORDER | ES_AUTOHSCROLL,
                                 MakeRect(X + w, T + 2 * h, fieldRight, T + 3 * h + kFieldFrame), m_hWnd,
                                 kCfgIdValue);
        m_fieldKind = 1;
    }
    if (!made) {
        err.Format("Cannot create Control (Error %lu)", GetLastError());
        // The header, help and buttons stay, and with m_value null the handlers that read the
        // field return early.
        m_value.reset();
        m_fieldKind = 0;
        return kCfgErrControl;
    }
    m_value->SetFont(m_editFont.Get(), false);

    LoadHelpText(m_helpLines);
    CTxt stored;
    // The field gets the text as it is stored now, not m_currTxt, which dates from the opening of
    // the dialog.
    item->ReadStored(stored);
    if (m_fieldKind == 2) {
        CComboBox combo(m_value->GetHwnd());
        if (item->m_type == kCfgBool) {
            combo.AddString("NO");
            combo.AddString("YES");
            m_value->SendMsg(CB_SETITEMDATA, 0, 0);
            m_value->SendMsg(CB_SETITEMDATA, 1, 1);
            combo.SetCurSel(TxtToBool(stored) ? 1 : 0);
        } else {
            for (const char* source : kCfgPriceSources) combo.AddString(source);
            const int current = strfldInt(stored, '(', -1);
            // Source 6 is the entry at index 5. A stored text outside 1 to 8 leaves the list
            // without a selection.
            if (current >= 1 && current <= 8) combo.SetCurSel(current - 1);
        }
        // m_value owns the window, so the temporary wrapper has to let go of it before it is
        // destroyed.
        combo.Detach();
    } else {
        m_value->SetWindowTxt(stored);
    }
    ::SetFocus(m_value->GetHwnd());
    BringWindowToTop(m_value->GetHwnd());

    m_selectName = item->m_name;
    // Remembered at each change of parameter, so the next run opens on the one shown last.
    IniWriteString(kSection, "LastItemName", item->m_name);
    UpdateButtonTexts();
    return 0;
}

// The captions are only a signal: capitals mean the entered value differs, parentheses that it
// does not. OnApply and OnRestore run in either state.
void CDlgCfg::UpdateButtonTexts() {
    if (!m_current || !m_apply || !m_restore) return;
    const bool changed = m_current->m_changed != 0;
    m_apply->SetWindowTxt(changed ? "&APPLY" : "(&Apply)");
    m_restore->SetWindowTxt(changed ? "&RESTORE" : "(&Restore)");
}

void CDlgCfg::SetValueText(const char* text) {
    if (!m_value) return;
    if (m_fieldKind == 1) {
        m_value->SetWindowTxt(text);
        return;
    }
    // A list shows the entry of the value.
    CComboBox combo(m_value->GetHwnd());
    if (m_current && m_current->m_type == kCfgBool) {
        combo.SetCurSel(TxtToBool(text) ? 1 : 0);
    } else {
        // Takes a full entry or a bare number. One outside 1 to 8 leaves the selection as it was.
        const int source = strfldInt(text, '(', -1);
        if (source >= 1 && source <= 8) combo.SetCurSel(source - 1);
    }
    combo.Detach();
}

void CDlgCfg::ApplyItem() {
    if (!m_current) return;
    CTxt msg;
    // Negative means failure, with the reason in msg; 0 ends without a message; a positive result
    // goes on to update the field and the tree label.
    const int stored = StoreEntered(msg);
    if (stored < 0) {
        KlxMsgBox(m_hWnd, msg, m_appName, KLX_MB_ICONERROR);
        return;
    }
    if (stored == 0) return;
    if (m_current->m_type != kCfgParSrc) SetValueText(m_current->m_enteredTxt);
    m_current->MarkApplied();
    KlxMsgBox(m_hWnd, msg, m_appName, KLX_MB_ICONINFORMATION);
}

void CDlgCfg::OnApply() {
    // The field's text is taken as Enter takes it: a value its type refuses (no date, a list over
    // its cap) is named in a box and the field is focused with its text selected for correction,
    // instead of storing the last accepted value without a word.
    if (m_current && m_value && m_fieldKind == 1) {
        CTxt err;
        if (ChgData(m_value->GetWindowTxt(), err) < 0) {
            KlxMsgBox(m_hWnd, err, m_appName, KLX_MB_ICONERROR);
            ::SetFocus(m_value->GetHwnd());
            ::SendMessageW(m_value->GetHwnd(), EM_SETSEL, 0, -1);
            return;
        }
        UpdateButtonTexts();
    }
    // A list comes straight here, since OnValueSelChange has already handed its pick to ChgData.
    ApplyItem();
}

// Restore does not stop at filling the field: ApplyItem follows at once, so the value from the
// opening of the dialog is stored again.
void CDlgCfg::OnRestore() {
    if (!m_current) return;
    CTxt err;
    const CTxt current = m_current->m_currTxt;
    if (ChgData(current, err) < 0) {
        // A stored text kept as read (not a value of its type) goes back as it was.
        m_current->m_enteredTxt = current;
        m_current->m_enteredVal.SetVal(&m_current->m_currVal);
        m_current->m_changed = 0;
    }
    UpdateButtonTexts();
    ApplyItem();
}

void CDlgCfg::OnDefault() {
    if (!m_current) return;
    CTxt err;
    // The default takes the same path as typed text, so one that its type refuses is reported and
    // nothing is stored.
    if (ChgData(m_current->m_dflt, err) < 0) {
        KlxMsgBox(m_hWnd, err, m_appName, KLX_MB_ICONERROR);
        return;
    }
    UpdateButtonTexts();
    ApplyItem();
}

// Only Escape is told apart; any other character passed in is treated as a request to apply the
// field.
void CDlgCfg::OnFieldChar(unsigned ch) {
    if (ch == VK_ESCAPE) {
        SendMsg(WM_COMMAND, MAKEWPARAM(kCfgIdClose, 0), 0);
        return;
    }
    if (!m_value) return;
    CTxt text = m_value->GetWindowTxt();
    CTxt err;
    const int taken = ChgData(text, err);
    LOGTRACE("DlgCfg", 12, "ChgData: %s (%s)", static_cast<const char*>(text), static_cast<const char*>(err));
    if (taken < 0) {
        // Nothing is applied from a value that stands for none of its type.
        KlxMsgBox(m_hWnd, err, m_appName, KLX_MB_ICONERROR);
        return;
    }
    UpdateButtonTexts();
    // Shows the normal form before applying: in an Int field "007" becomes "7". A difference in
    // case alone is left as typed.
    if (m_current && m_current->m_type != kCfgParSrc && StrCmpNoCase(text, m_current->m_enteredTxt, 1) != 0)
        SetValueText(m_current->m_enteredTxt);
    // SendMsg returns only after the command has been handled, and OnApply reads the field again,
    // so the corrected text has to be in place by now.
    SendMsg(WM_COMMAND, MAKEWPARAM(kCfgIdApply, 0), 0);
}

void CDlgCfg::OnCancel() { EndDialog(CountChanged()); }

bool CDlgCfg::OnCommand(const CCommand& cmd) {
    static const CCommandEntry<CDlgCfg> map[] = {
        {KLX_CN_COMMAND, 1001, 1999, &CDlgCfg::OnCommandRange},
        {EN_KILLFOCUS, kCfgIdValue, kCfgIdValue, &CDlgCfg::OnValueKillFocus},
        {CBN_SELCHANGE, kCfgIdValue, kCfgIdValue, &CDlgCfg::OnValueSelChange},
    };
    return RouteCommand(*this, map, cmd) || CDialog::OnCommand(cmd);
}

void CDlgCfg::OnCommandRange(unsigned id) {
    if (!m_current) return;
    switch (id) {
        case kCfgIdApply:
            OnApply();
            break;
        case kCfgIdRestore:
            OnRestore();
            break;
        case kCfgIdDefault:
            OnDefault();
            break;
        default:
            // Any other command id from 1001 to 1999, kCfgIdClose among them, closes the dialog
            // with the count of changed items.
            EndDialog(CountChanged());
            break;
    }
}

void CDlgCfg::OnValueKillFocus(unsigned id) {
    (void)id;
    // unique_ptr::reset clears m_value before it destroys the field, so a focus message sent
    // during that destruction stops here and cannot put the old text into a new m_current.
    if (!m_value || m_fieldKind != 1) return;
    CTxt err;
    // Leaving the field takes its text but stores nothing. A refused value is only logged; OnApply
    // reports it in a box.
    if (ChgData(m_value->GetWindowTxt(), err) < 0)
        LOGTRACE("DlgCfg", 12, "ChgData: %s", static_cast<const char*>(err));
    UpdateButtonTexts();
}

void CDlgCfg::OnValueSelChange(unsigned id) {
    (void)id;
    if (!m_current || !m_value) return;
    CComboBox combo(m_value->GetHwnd());
    // The text is the whole entry, such as "High(2)" or "YES". It becomes the entered value here
    // and is stored when the user applies it.
    CTxt text = combo.GetLBText(combo.GetCurSel());
    combo.Detach();
    CTxt err;
    if (ChgData(text, err) < 0) LOGTRACE("DlgCfg", 12, "ChgData: %s", static_cast<const char*>(err));
    UpdateButtonTexts();
}

bool CDlgCfg::OnNotify(const NMHDR& header, LRESULT& result) {
    // Both forms of the selection message share a handler: their structures differ only in the
    // type of the text pointers, which it does not read.
    static const CNotifyEntry<CDlgCfg> map[] = {
        {NM_CLICK, 1001, 1999, &CDlgCfg::OnTreeClick},
        {TVN_SELCHANGEDA, kCfgIdTree, kCfgIdTree, &CDlgCfg::OnTreeSelChanged},
        {TVN_SELCHANGEDW, kCfgIdTree, kCfgIdTree, &CDlgCfg::OnTreeSelChanged},
    };
    return RouteNotify(*this, map, header, result) || CDialog::OnNotify(header, result);
}

void CDlgCfg::ShowFromTreeItem(HTREEITEM item) {
    TVITEMA data = {};
    data.mask = TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    m_tree->SendMsg(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    auto* record = reinterpret_cast<CCfgTreeItem*>(data.lParam);
    LOGTRACE("DlgCfg", 12, "Clicked: %s, Data=%p, Image=%d/%d", static_cast<const char*>(m_tree->GetItemText(item)),
             static_cast<void*>(record), data.iImage, data.iSelectedImage);
    // A click on the top item or a section ends here and leaves the controls on the right as they
    // are.
    if (data.iImage != kImageParameter || !record || !record->GetData()) return;
    CTxt err;
    ShowItemControls(static_cast<CDlgCfgItem*>(record->GetData()), err);
    if (err.IsFilled()) KlxMsgBox(m_hWnd, err, m_appName, KLX_MB_ICONERROR);
}

void CDlgCfg::OnTreeClick(unsigned id, const NMHDR& header, LRESULT& result) {
    (void)header;
    result = 0;
    if (id != kCfgIdTree || !m_tree) return;
    POINT at = {};
    // NM_CLICK carries no position, so the item is found by a hit test at the cursor.
    GetCursorPos(&at);
    ScreenToClient(m_tree->GetHwnd(), &at);
    CTreeItemRef hit = CTreeItemRef::FromHitTest(m_tree, at.x, at.y, nullptr);
    if (hit.IsNull()) return;
    // Selecting from code is not reported as a keyboard move, so OnTreeSelChanged stays out and
    // the controls are built once, by the call below.
    m_tree->SendMsg(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(hit.m_hItem));
    ShowFromTreeItem(hit.m_hItem);
}

void CDlgCfg::OnTreeSelChanged(unsigned id, const NMHDR& header, LRESULT& result) {
    (void)id;
    result = 0;
    // Moving through the tree with the keys shows the parameter as a click does.
    const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
    // Mouse clicks are left to OnTreeClick, and selections made while the dialog is being set up
    // are ignored.
    if (!m_initialised || !m_tree || change.action != TVC_BYKEYBOARD) return;
    ShowFromTreeItem(change.itemNew.hItem);
    ::SetFocus(m_tree->GetHwnd());  // the keys go on moving through the tree
}

bool CDlgCfg::OnSize(UINT type, int cx, int cy) {
    (void)type, (void)cx, (void)cy;
    if (!m_initialised || !m_tree) return false;
    RECT window = GetWindowRect();
    m_width = window.right - window.left;
    m_height = window.bottom - window.top;
    // Has to come first, because ShowItemControls places its controls by the tree's current
    // rectangle. They are not moved but made anew.
    LayoutTree();
    if (m_current) {
        CTxt err;
        ShowItemControls(m_current, err);
    }
    return false;
}

void CDlgCfg::LayoutTree() {
    RECT tree = m_tree->GetWindowRect();
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tree), 2);
    const RECT client = GetClientRect();
    // With m_treePercent at 40 and a client width of 1000 the tree becomes 400 wide. Its top left
    // corner stays, and neither side goes below 1 pixel.
    const int width = m_treePercent * client.right / 100;
    const int height = client.bottom - m_treeBottomGap - tree.top;
    SetWindowPos(m_tree->GetHwnd(), nullptr, 0, 0, width > 0 ? width : 1, height > 0 ? height : 1,
                 SWP_NOMOVE | SWP_NOZORDER);
    if (HWND close = GetDlgItem(kCfgIdClose)) {
        RECT button = {};
        ::GetWindowRect(close, &button);
        const int buttonHeight = button.bottom - button.top;
        // Keeps the button 8 pixels above the bottom edge: a client height of 600 and a button of
        // 24 put its top at 568.
        SetWindowPos(close, nullptr, 5, client.bottom - buttonHeight - 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}
