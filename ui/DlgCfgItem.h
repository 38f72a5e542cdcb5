#pragma once
// CDlgCfgItem: one setting of the configuration dialog, built from a parameter element of the
// definition file (ui/DlgCfgDef.h): where its value lives (an INI key or a machine-wide value),
// its type with the value field's options, and its value as it was when the dialog opened, as its
// default, and as last entered.
//
// Type attribute: '/'-separated tokens, trimmed, any case. Types: Int, IntNeg, Float|Flt [decimals],
// Text|Txt [width], Bool, ParInt, ParFlt, ParTxt, ParSrc, Date, Color (a later type replaces an
// earlier one). Options: Upper, Lower, password|pwd, Number. The token after Float or Text is
// always taken as its number, even when it is another keyword ("Flt/Upper": 0 decimals).
#include <cstdint>

#include "Core/DataValue.h"
#include "Core/Txt.h"

class PlainNode;
class CCfgTreeItem;

enum CfgItemType {
    kCfgNone = 0,
    kCfgInt = 1,
    kCfgIntNeg = 2,
    kCfgFloat = 3,
    kCfgText = 4,
    kCfgBool = 5,
    kCfgParInt = 6,
    kCfgParFlt = 7,
    kCfgParTxt = 8,
    kCfgParSrc = 9,
    kCfgDate = 10,
    kCfgColor = 11,
};

// Entries of the price-source list, source 1 to 8.
extern const char* const kCfgPriceSources[8];

class CDlgCfgItem {
public:
    explicit CDlgCfgItem(PlainNode* node = nullptr);
    CDlgCfgItem(const CDlgCfgItem&) = delete;
    CDlgCfgItem& operator=(const CDlgCfgItem&) = delete;

    // Applies the Type tokens: type, decimals, field width and value-field style. The type, or
    // kCfgNone when no token names one.
    int ApplyTypeTokens(const char* typeText);

    // The value text in the normal form of the type, with the value it stands for. 0; -1 with err
    // when the text cannot stand for a value of the type (an empty or oversized value list, a price
    // source outside 1 to 8).
    int Normalise(const char* text, CTxt& out, CDataValue& value, CTxt& err) const;

    bool UsesRegistry() const { return m_reg.IsFilled(); }
    // The stored text: the INI key (default Dflt, never written back) or the machine-wide value
    // (created with Dflt when missing).
    int ReadStored(CTxt& out) const;
    // Stores text where the value lives; 0, or -1 with err naming the place that refused it.
    int WriteStored(const char* text, CTxt& err) const;
    // "[section] in <INI file>" or "HKLM\Software\KLX\<key>": where the value lives, for messages.
    void DescribePlace(CTxt& out) const;

    // Windows builds (the dialog's tree): joins the record to its tree item, whose data becomes this
    // parameter; and shows "name=entered*" there once a value was applied.
    void SetTreeItem(CCfgTreeItem* item);
    void MarkApplied();

    CTxt m_name;       // INI key or machine-wide value name; tree label; help file name
    CTxt m_sect;       // INI section
    CTxt m_reg;        // machine-wide key below Software\KLX; empty: the INI file
    CTxt m_sectTitle;  // Name of the section element
    CTxt m_dflt;       // default text as written in the definition
    CTxt m_currTxt;    // the stored value, normalised, when the dialog opened
    CTxt m_enteredTxt; // the last value entered, normalised
    CDataValue m_currVal;
    CDataValue m_dfltVal;
    CDataValue m_enteredVal;
    int m_type = kCfgNone;
    int m_decimals = 2;
    int m_width = 10;     // characters of the value field
    uint32_t m_style = 0; // window style of the value field
    int m_changed = 0;    // 1: the entered value differs from the one at opening
    PlainNode* m_node = nullptr;
    CCfgTreeItem* m_treeItem = nullptr;
};
