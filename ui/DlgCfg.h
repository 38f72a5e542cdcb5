#pragma once
// CDlgCfg: the configuration dialog. A tree on the left (the top item, one item per section, one
// "name=value" item per parameter) and, for the chosen parameter, on the right: a header, one value
// field of the parameter's kind, the buttons Apply, Restore and Default, and a help area with the
// definition's introduction and the parameter's help text and pictures. An applied value goes at
// once to the INI file or the machine-wide value and is reported in a box.
//
//   CDlgCfg config;
//   config.m_baseDir = programFolder;           // help texts and pictures
//   if (config.LoadSysDef(path, err) < 0) ... show err
//   int changed = config.DoConfig(nullptr, nullptr);  // parameters whose value was changed
//
// DoConfig builds the template in memory and runs a second, temporary CDlgCfg modally on it, as
// the run-time dialogs do; the loading object keeps the definition.
//
// Keys in the INI section CFGDLG: EditFont ("Courier New|16": face and pixel height of the tree and
// the value field), TextFont ("Arial|12": the other controls), LastItemName (the parameter chosen
// when the dialog opens; rewritten with each parameter shown).
#include <memory>
#include <vector>

#include "Core/ScopedWin.h"
#include "ui/CfgTreeCtrl.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/DlgCfgDef.h"

class CFrameCtrl;
class CPictureCtrl;
class CCfgCtrlWnd;

// Control identifiers.
constexpr int kCfgIdTree = 1001;
constexpr int kCfgIdValue = 1002;
constexpr int kCfgIdFrame = 1003;
constexpr int kCfgIdHeader = 1004;
constexpr int kCfgIdHelp = 1005;
constexpr int kCfgIdApply = 1101;
constexpr int kCfgIdRestore = 1102;
constexpr int kCfgIdDefault = 1103;
constexpr int kCfgIdClose = 2;

// ShowItemControls: the value field could not be created.
constexpr int kCfgErrControl = 253;

class CDlgCfg : public CDialog, public CDlgCfgDef {
public:
    CDlgCfg();
    ~CDlgCfg() override;

    // Runs the dialog on the loaded definition; select names the parameter to show when the INI
    // file names none (null: the first). The number of parameters whose value was changed,
    // applied or not; -1 when the dialog could not be shown.
    int DoConfig(void* unused, const char* select);

    // Builds the right-hand controls of item. 0, or kCfgErrControl with "Cannot create Control
    // (Error %d)".
    int ShowItemControls(CDlgCfgItem* item, CTxt& err);
    void ApplyItem();
    void OnApply();
    void OnRestore();
    void OnDefault();
    void UpdateButtonTexts();
    void SetValueText(const char* text);
    void RemoveControls();
    void RemovePictures();

    // For the subclassed controls: a key typed in the value field; painting of header and help.
    void OnFieldChar(unsigned ch);
    void PaintHeader(HDC dc, const RECT& client);
    void PaintHelp(HWND help, HDC dc, const RECT& client);

    CCfgTreeCtrl* GetTree() const { return m_tree; }
    HFONT GetEditFont() const { return m_editFont.Get(); }
    HFONT GetTextFont() const { return m_textFont.Get(); }

    int m_x = 0, m_y = 0;             // dialog position in pixels
    int m_width = 400, m_height = 600;  // dialog units before DoConfig, pixels once open

protected:
    int OnInitDialog() override;
    void OnOK() override {}  // Enter in the tree ends nothing
    void OnCancel() override;
    bool OnCommand(const CCommand& cmd) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;
    bool OnSize(UINT type, int cx, int cy) override;

private:
    void OnCommandRange(unsigned id);
    void OnValueKillFocus(unsigned id);
    void OnValueSelChange(unsigned id);
    void OnTreeClick(unsigned id, const NMHDR& header, LRESULT& result);
    void OnTreeSelChanged(unsigned id, const NMHDR& header, LRESULT& result);
    void ShowFromTreeItem(HTREEITEM item);
    void FillTree(CDlgCfgItem*& chosen);
    void MakeFonts();
    void LayoutTree();

    CDlgCfg* m_source = nullptr;
    int m_charWidth = 8, m_lineHeight = 16;  // pixels
    CScopedFont m_editFont, m_textFont;
    LOGFONTA m_textLogFont = {};
    int m_fieldKind = 0;  // 1 edit field, 2 drop-down list
    std::unique_ptr<CCfgCtrlWnd> m_value, m_header, m_help;
    std::unique_ptr<CFrameCtrl> m_upperFrame, m_lowerFrame;
    std::unique_ptr<CButton> m_apply, m_restore, m_default;
    std::vector<std::unique_ptr<CPictureCtrl>> m_pictures;
    std::vector<CCfgHelpLine> m_helpLines;
    bool m_picturesMade = false;
    CCfgTreeCtrl* m_tree = nullptr;
    CCfgTreeItem* m_topItem = nullptr;
    int m_initialised = 0;
    int m_treeBottomGap = 0;  // pixels from the tree's bottom to the client's, kept on resizing
};
