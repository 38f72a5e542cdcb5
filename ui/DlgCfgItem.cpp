/*
 * Turns the text of one setting into a typed value in a normal form, and moves that text to and
 * from its place of storage. ApplyTypeTokens has to run first, since it sets the type, width and
 * decimals by which Normalise converts and formats. Reading, writing and describing the place all
 * branch on UsesRegistry, so they agree on where the value lives. Normalise leaves the item
 * unchanged: text, value and error go back through its parameters, and the caller decides what to
 * keep.
 */
#include "ui/DlgCfgItem.h"

#include <cstdlib>

#include "Core/Graph/DlgStyles.h"
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "Core/ProgramFolder.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/SysValues.h"
#include "ui/DlgCfgValueList.h"

// The entry at index i stands for source i + 1 and ends in that number. Readers take the number
// after the last '(', so "(H+L)/2(6)" gives 6 in spite of its earlier parenthesis.
const char* const kCfgPriceSources[8] = {"Close(1)", "High(2)",      "Low(3)",         "Open(4)",
                                         "Track(5)", "(H+L)/2(6)",   "(H+L+C)/3(7)",   "(H+L+C+O)/4(8)"};

namespace {

// Several words may share a type, as Float and Flt do. The width is a default that the number
// after Text can replace.
struct TypeToken {
    const char* word;
    int type;
    int width;
};

// Field widths in characters per type.
const TypeToken kTypeTokens[] = {
    {"Int", kCfgInt, 10},       {"IntNeg", kCfgIntNeg, 10}, {"Float", kCfgFloat, 10}, {"Flt", kCfgFloat, 10},
    {"Text", kCfgText, 20},     {"Txt", kCfgText, 20},      {"Bool", kCfgBool, 4},    {"ParInt", kCfgParInt, 30},
    {"ParFlt", kCfgParFlt, 30}, {"ParTxt", kCfgParTxt, 45}, {"ParSrc", kCfgParSrc, 16}, {"Date", kCfgDate, 10},
    {"Color", kCfgColor, 12},
};

struct OptionToken {
    const char* word;
    uint32_t style;
};

const OptionToken kOptionTokens[] = {
    {"Upper", KLX_ES_UPPERCASE}, {"Lower", KLX_ES_LOWERCASE}, {"password", KLX_ES_PASSWORD},
    {"pwd", KLX_ES_PASSWORD},    {"Number", KLX_ES_NUMBER},
};

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

CDlgCfgItem::CDlgCfgItem(PlainNode* node) : m_node(node) {
    // ApplyTypeTokens only adds bits to this base style, so options combine in any order.
    m_style = KLX_WS_CHILD | KLX_WS_VISIBLE | KLX_WS_GROUP | KLX_WS_TABSTOP;
}

int CDlgCfgItem::ApplyTypeTokens(const char* typeText) {
    const int count = strfldCount(typeText, '/');
    for (int i = 1; i <= count; ++i) {
        CTxt token;
        strfldTxt(typeText, '/', i, 0, token);
        token.Trim();
        for (const TypeToken& t : kTypeTokens) {
            if (StrCmpNoCase(token, t.word, 1) != 0) continue;
            m_type = t.type;
            m_width = t.width;
            if (t.type == kCfgInt) m_style |= KLX_ES_NUMBER;
            if (t.type == kCfgParInt || t.type == kCfgParFlt || t.type == kCfgParTxt) m_style |= KLX_ES_AUTOHSCROLL;
            // The next token is the number of decimals or the width, whatever it says.
            if ((t.type == kCfgFloat || t.type == kCfgText) && i < count) {
                // The ++i consumes the number, so the outer loop does not see it as a keyword:
                // "Text/30/Upper" sets the width to 30 and goes on at "Upper".
                CTxt number;
                strfldTxt(typeText, '/', ++i, 0, number);
                if (t.type == kCfgFloat)
                    m_decimals = std::atoi(number);
                else
                    m_width = std::atoi(number);
            }
        }
        for (const OptionToken& o : kOptionTokens)
            if (StrCmpNoCase(token, o.word, 1) == 0) m_style |= o.style;
    }
    return m_type;
}

int CDlgCfgItem::Normalise(const char* text, CTxt& out, CDataValue& value, CTxt& err) const {
    if (!text) text = "";
    switch (m_type) {
        case kCfgInt:
        case kCfgIntNeg: {
            // Text that does not begin with a number counts as 0 and trailing text is dropped
            // ("12abc" gives 12), so the integer types do not refuse input.
            const int v = std::atoi(text);
            out.Format("%d", v);
            value.SetIntVal(v);
            return 0;
        }
        case kCfgFloat: {
            const double v = std::atof(text);
            // A negative count of decimals would reach printf as "no precision": keep it at 0.
            out.Format("%.*f", m_decimals < 0 ? 0 : (m_decimals > 20 ? 20 : m_decimals), v);
            // The value keeps the digits that the text loses: with 2 decimals "3.14159" becomes
            // "3.14", but the float is made from 3.14159.
            value.SetFloatVal(static_cast<float>(v));
            return 0;
        }
        case kCfgText: {
            out = text;
            out.Trim();
            if (out.GetLength() > m_width) out.MakeLength(m_width < 0 ? 0 : m_width);
            value.SetText(out);
            return 0;
        }
        case kCfgBool: {
            const int v = TxtToBool(text) ? 1 : 0;
            out = v ? "YES" : "NO";
            value.SetIntVal(v);
            return 0;
        }
        case kCfgParInt:
        case kCfgParFlt: {
            CTxt list;
            // The list is built in a local text, so a refused list leaves out and value as they
            // were.
            if (ExpandCfgValueList(text, list, err) < 0) return -1;
            out = list;
            value.SetText(out);
            return 0;
        }
        case kCfgParTxt:
            out = text;
            out.Trim();
            value.SetText(out);
            return 0;
        case kCfgParSrc: {
            // Works for a list entry and for the bare number that is stored: "High(2)" and "2"
            // both give 2.
            const int source = strfldInt(text, '(', -1);
            if (source < 1 || source > 8) {
                err.Format("Price source must be 1 to 8 in %s", text);
                return -1;
            }
            out.Format("%d", source);
            value.SetText(out);
            return 0;
        }
        case kCfgDate: {
            CKLXDateTime dt;
            if (dt.SetDT(text) < 0) {
                err.Format("Invalid Date %s", text);
                return -1;
            }
            dt.GetTxt(out, 6);
            value.SetDT(&dt);
            return 0;
        }
        case kCfgColor: {
            const int r = ClampByte(strfldInt(text, ',', 1));
            const int g = ClampByte(strfldInt(text, ',', 2));
            const int b = ClampByte(strfldInt(text, ',', 3));
            out.Format("%d,%d,%d", r, g, b);
            // Red goes into the lowest byte and blue into the third: "255,128,0" gives 0x0080FF.
            // Clamping came first, so no part can spill into its neighbour.
            value.SetColorVal(static_cast<unsigned long>(r | (g << 8) | (b << 16)));
            return 0;
        }
        // Reached by an item whose type text named no type (kCfgNone).
        default:
            err.Format("Unknown Type in %s", static_cast<const char*>(m_name));
            return -1;
    }
}

int CDlgCfgItem::ReadStored(CTxt& out) const {
    if (UsesRegistry()) return GetGlobalAppValue(m_name, out, m_dflt, m_reg, 1);
    return IniReadTxt(m_sect, m_name, m_dflt, out);
}

int CDlgCfgItem::WriteStored(const char* text, CTxt& err) const {
    // Either store reports failure as a negative number; other results are folded into 0.
    const int result = UsesRegistry() ? SetGlobalAppValue(m_name, text, m_reg) : IniWriteString(m_sect, m_name, text);
    if (result >= 0) return 0;
    CTxt place;
    DescribePlace(place);
    err.Format("Cannot write Parameter %s to %s", static_cast<const char*>(m_name), static_cast<const char*>(place));
    return -1;
}

void CDlgCfgItem::DescribePlace(CTxt& out) const {
    if (UsesRegistry())
        out.Format("HKLM\\Software\\KLX\\%s", static_cast<const char*>(m_reg));
    else
        out.Format("[%s] in %s", static_cast<const char*>(m_sect), KlxIniFileName().c_str());
}
