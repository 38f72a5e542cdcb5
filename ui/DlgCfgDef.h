#pragma once
// CDlgCfgDef: the configuration dialog's definition and settings, without windows. The dialog
// (ui/DlgCfg.h) derives from it; everything here is portable, so loading, value normalisation and
// storing are tested natively.
//
// Definition file (XML, read into a node tree):
//
//   <Config>
//     <SysDef><Title>Quonel Settings</Title><BaseDir></BaseDir><AppName>Trading Vostrel</AppName></SysDef>
//     <CfgDef SectionName="Vostrel" Intro="..." TreeWidth="30" Size="50,80">
//       <Analysis Name="Analysis" Open="1">
//         <P Name="StartingCapital" Type="Float/2" Dflt="5000">Starting equity in $.</P>
//         <P Name="ShowCand" Sect="ShowPos" Type="Bool" Dflt="YES"/>
//         <P Name="Drive" Reg="VNTRMgr" Type="Text/3" Dflt="C:"/>
//       </Analysis>
//     </CfgDef>
//   </Config>
//
// SysDef and CfgDef are the first elements of those tags anywhere; only contents at depth 3 or
// deeper are kept (so the outer wrapping element is needed). A section is each child of CfgDef with
// a Name; a parameter each child of a section with a Name. A parameter's value lives in the INI
// file under Sect (default: CfgDef's SectionName) and Name, or, with Reg, in the machine-wide
// value Name of the key Reg (Core/SysValues.h). Its content is its help text; without one the file
// "<base>/<Name>.txt" is the help.
#include <vector>

#include "Core/PlainNode.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "ui/DlgCfgItem.h"

class CXML;

// Results of LoadSysDef.
constexpr int kCfgErrFile = -1;         // the file cannot be read
constexpr int kCfgErrParse = -2;        // "Parse Erorr in '%s' (%d)"
constexpr int kCfgErrNoSysDef = -3;     // SysDef missing
constexpr int kCfgErrNoTitle = -4;      // Title missing in SysDef
constexpr int kCfgErrNoCfgDef = -5;     // CfgDef missing
constexpr int kCfgErrAttribute = -6;    // BaseDir not a folder, or SectionName missing

// Tree width as a percentage of the dialog when the definition gives no TreeWidth: the 100 of 400
// dialog units the tree starts with.
constexpr int kCfgDefaultTreePercent = 25;

// One line of a parameter's help text as the help area draws it.
struct CCfgHelpLine {
    enum Kind { kText, kRule, kPicture };
    Kind kind = kText;
    CTxt text;     // kText: the line; kPicture: the picture name ("{Pic:2}" gives "2")
};

class CDlgCfgDef {
public:
    CDlgCfgDef() = default;
    virtual ~CDlgCfgDef();
    CDlgCfgDef(const CDlgCfgDef&) = delete;
    CDlgCfgDef& operator=(const CDlgCfgDef&) = delete;

    // Loads the definition file. 0, or kCfgErr... with the message in err (each ends with the path).
    // The reader's syntax errors are shown in message boxes as well.
    int LoadSysDef(const char* path, CTxt& err);
    // The reader's callback that builds the node tree (user: the RootPlainNode); always 0.
    static int LoadSysDefCallback(CXML* xml, void* user);

    // The record of one parameter element, its stored value read and normalised, appended to the
    // items. Null for an element without Name (err untouched) or without a known type ("Unknown Type
    // in %s" with the Type text).
    CDlgCfgItem* CreateItem(PlainNode* node, void* unused, CTxt& err);
    // The value list normalised into result (ui/DlgCfgValueList.h); the count, or -1 with the
    // message in result. type is not read: ParInt and ParFlt lists expand alike.
    static int ExpandValueList(int type, const char* list, CTxt& result);
    // kind 1: "<base>/<item>.txt"; kind 2: the first existing "<base>/<item><picture>" with .jpeg,
    // .jpg or .gif. The length of the name, or -1 (kind 2: none exists).
    int GetHelpFileName(const char* picture, CTxt& out, int kind) const;
    // The current parameter's help: its element content decoded, or the help file, as lines.
    int LoadHelpText(std::vector<CCfgHelpLine>& lines);
    // Wraps text into help lines (about 80 columns, see the cpp).
    static void LayoutHelpText(const char* text, std::vector<CCfgHelpLine>& lines);

    // Takes an entered value for the current parameter: normalised, it becomes the entered value,
    // and the changed flag says whether it differs from the value at opening. 0; -1 with
    // "ChgData: Missing current Item" without a current parameter, or with the normalisation's
    // message (nothing changes then).
    int ChgData(const char* text, CTxt& err);
    // Stores the current parameter's entered text. 1 when it differs (ignoring case) from the stored
    // text, with the report "Updated %s Parameter %s:\r\n%s -> %s" in msg; 0 when the same text was
    // stored; -1 with msg when it could not be stored (nothing is marked applied then).
    int StoreEntered(CTxt& msg);

    int CountChanged() const;
    CDlgCfgItem* GetItem(int index) const { return m_items.GetAt(index); }
    int GetItemCount() const { return m_items.GetSize(); }
    CDlgCfgItem* FindItem(const char* name) const;  // ignoring case; null when none
    void RemoveItems();

    PlainNode* GetCfgDefNode() const { return m_cfgDef; }
    CDlgCfgItem* GetCurrent() const { return m_current; }
    void SetCurrent(CDlgCfgItem* item) { m_current = item; }

    // Settings of the dialog; the caller may set the base folder before loading.
    CTxt m_path, m_title, m_baseDir, m_appName, m_sectionName, m_intro, m_helpText, m_selectName;
    int m_widthPercent = 0;
    int m_heightPercent = 80;
    int m_treeWidth = 100;  // dialog units
    int m_treePercent = kCfgDefaultTreePercent;

protected:
    RootPlainNode m_def;
    PlainNode* m_cfgDef = nullptr;
    CDlgCfgItem* m_current = nullptr;
    CTypedPtrArray<SPtrArray, CDlgCfgItem*> m_items;  // owned, in tree order
};
