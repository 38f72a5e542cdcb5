#include "ui/RunDlgLayout.h"
#include "Core/Graph/DlgStyles.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include <algorithm>
#include <climits>
#include <cstring>

namespace {
const uint32_t kChild = KLX_WS_CHILD | KLX_WS_VISIBLE;
const uint32_t kDialogExStyle = KLX_WS_EX_CONTROLPARENT | KLX_WS_EX_APPWINDOW;

// Template coordinates are 16-bit; absurd texts must not wrap around.
short Clamp16(int v) { return static_cast<short>(std::clamp(v, SHRT_MIN, SHRT_MAX)); }

// Adds items and remembers whether any could not be added.
class TemplateWriter {
public:
    explicit TemplateWriter(CDynDlgTemplate& out) : m_out(out) {}
    void Add(int x, int y, int cx, int cy, int id, uint32_t style, const char* className, const char* text) {
        if (!m_out.AddItem(Clamp16(x), Clamp16(y), Clamp16(cx), Clamp16(cy), static_cast<unsigned short>(id),
                           style, className, text))
            m_failed = true;
    }
    int Result() const { return m_failed ? -1 : 0; }

private:
    CDynDlgTemplate& m_out;
    bool m_failed = false;
};

int Width(CDlgTextMeasure& measure, const char* text) {
    int width = 0, height = 0;
    measure.Measure(text, width, height);
    return width;
}

const char* Entry(const CTxtArray* list, int i) {
    const char* text = list ? list->GetAtTxt(i) : nullptr;
    return text ? text : "";
}

CTxt Field(const char* text, char delim, int n) {
    CTxt out;
    strfldTxt(text, delim, n, 0, out);
    return out;
}

bool SameWord(const char* a, const char* b) { return StrCmpNoCase(a, b, 1) == 0; }
}  // namespace

int BuildAskTemplate(CDlgAskParams& p, const char* caption, const CTxtArray* choices, int flag,
                     CDlgTextMeasure& measure, CDynDlgTemplate& out) {
    int widest = 0, h = 0;
    measure.Measure(caption, widest, h);
    int choiceCount = choices ? choices->GetSize() : 0;
    for (int i = 0; i < choiceCount; ++i)
        widest = std::max(widest, Width(measure, Field(Entry(choices, i), '|', 2)));
    int lineHeight = h;
    int lineCount = p.m_lines.GetSize();
    for (int i = 0; i < lineCount; ++i) {
        const char* line = Entry(&p.m_lines, i);
        if (!*line) continue;
        int width = 0;
        measure.Measure(line, width, lineHeight);
        widest = std::max(widest, width);
    }
    int w = widest * 21 / 30;
    int buttons = choiceCount + (p.m_cancel == 1 ? 1 : 0);
    if (p.m_cx <= 0) p.m_cx = w + 20;
    if (p.m_cy <= 0) p.m_cy = h + (h + 7) * buttons + (lineHeight - 3) * lineCount;

    uint32_t style = KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU | (flag == 0 ? KLX_DS_CENTER : 0);
    uint32_t exStyle = kDialogExStyle | (p.m_topmost == 1 ? KLX_WS_EX_TOPMOST : 0);
    out.SetHeader(style, exStyle, Clamp16(p.m_x), Clamp16(p.m_y), Clamp16(p.m_cx), Clamp16(p.m_cy));
    out.SetTitle(caption);

    TemplateWriter writer(out);
    int y = h / 2;
    for (int i = 0; i < lineCount; ++i) {
        writer.Add(10, y, w, h, 0, kChild | KLX_SS_CENTER, "Static", Entry(&p.m_lines, i));
        y += lineHeight - 3;
    }
    for (int i = 0; i < choiceCount; ++i) {
        const char* choice = Entry(choices, i);
        CTxt text = Field(choice, '|', 2);
        bool disabled = text.GetLength() > 0 && text[0] == '-';
        writer.Add(10, y, w, h + 1, 1000 + strfldInt(choice, '|', 1), kChild | (disabled ? KLX_WS_DISABLED : 0),
                   "Button", disabled ? text.GetData() + 1 : static_cast<const char*>(text));
        y += h + 7;
    }
    y += h / 2;
    if (p.m_cancel == 1) writer.Add(10, y, w, h, 2, kChild, "Button", "&Cancel");
    return writer.Result();
}

int BuildDynTemplate(CDlgDynParams& p, const char* caption, const CTxtArray* lines, int centre,
                     CDlgTextMeasure& measure, CDynDlgTemplate& out) {
    // The character width is the caption's width per character: a form needs a caption.
    if (!caption || !*caption) return -1;
    int captionWidth = 0, h = 0;
    measure.Measure(caption, captionWidth, h);
    int charWidth = captionWidth / static_cast<int>(std::strlen(caption));
    int lineCount = lines ? lines->GetSize() : 0;
    int labelWidth = 0, fieldWidth = 0;
    for (int i = 0; i < lineCount; ++i) {
        const char* line = Entry(lines, i);
        labelWidth = std::max(labelWidth, Width(measure, Field(line, '|', 2)));
        fieldWidth = std::max(fieldWidth, strfldInt(line, '|', 3) * charWidth);
    }
    if (p.m_cx <= 0) p.m_cx = (captionWidth + fieldWidth + labelWidth) * 21 / 30 + 20;
    if (p.m_cy <= 0) p.m_cy = h + (h + 7) * (lineCount + 1);

    uint32_t style = KLX_WS_POPUP | KLX_WS_CAPTION | KLX_WS_SYSMENU | (centre == 1 ? KLX_DS_CENTER : 0);
    uint32_t exStyle = kDialogExStyle | (p.m_topmost == 1 ? KLX_WS_EX_TOPMOST : 0);
    out.SetHeader(style, exStyle, Clamp16(p.m_x), Clamp16(p.m_y), Clamp16(p.m_cx), Clamp16(p.m_cy));
    out.SetTitle(caption);

    TemplateWriter writer(out);
    for (int i = 0; i < lineCount; ++i) {
        const char* line = Entry(lines, i);
        int y = h / 2 + i * (h + 7);
        writer.Add(10, y + h / 4, labelWidth, h + 1, 0, kChild, "Static", Field(line, '|', 2));
        CTxt kind = Field(line, '|', 1);
        int width = strfldInt(line, '|', 3) * charWidth;
        if (SameWord(kind, "Edit"))
            writer.Add(labelWidth + 10, y, width, h + 1, 1001 + i,
                       kChild | KLX_WS_BORDER | KLX_WS_GROUP | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL, "EDIT", "");
        else if (SameWord(kind, "CB"))
            writer.Add(labelWidth + 10, y, width, 10 * h + 1, 1001 + i,
                       kChild | KLX_WS_BORDER | KLX_WS_VSCROLL | KLX_WS_GROUP | KLX_WS_TABSTOP | KLX_CBS_DROPDOWN,
                       "COMBOBOX", "");
    }
    int y = h / 2 + lineCount * (h + 7) + h / 2;
    writer.Add(10, y, 60, h, 1, kChild, "Button", "&SAVE");
    writer.Add(80, y, 60, h, 2, kChild, "Button", "&Cancel");
    return writer.Result();
}

int BuildPromptTemplate(CDlgPromptParams& p, const char* caption, const char* definitions,
                        CDlgTextMeasure& measure, CDynDlgTemplate& out) {
    const char* defs = definitions ? definitions : "";
    int fieldCount = strfldCount(defs, '\t');
    p.m_fieldCount = fieldCount;
    int captionWidth = 0, h = 0;
    measure.Measure(caption, captionWidth, h);
    int charWidth = Width(measure, "ABCDEFGHIJKLMNOPQRSTUVWXYZ") / 26;
    int labelWidth = 0, widestField = 0;
    for (int i = 1; i <= fieldCount; ++i) {
        CTxt def = Field(defs, '\t', i);
        labelWidth = std::max(labelWidth, Width(measure, Field(def, '|', 1)));
        widestField = std::max(widestField, strfldInt(def, '|', 2));
    }
    if (p.m_cx <= 0) p.m_cx = std::max(widestField * charWidth + labelWidth + 12, captionWidth + 20) * 21 / 30 + 120;
    if (p.m_cy <= 0) p.m_cy = p.m_noteHeight + h + (h + 4) * (fieldCount + 1);

    out.SetHeader(KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_CENTER, kDialogExStyle, Clamp16(p.m_x), Clamp16(p.m_y),
                  Clamp16(p.m_cx), Clamp16(p.m_cy));
    out.SetTitle(caption);

    TemplateWriter writer(out);
    for (int i = 1; i <= fieldCount; ++i) {
        CTxt def = Field(defs, '\t', i);
        CTxt word = Field(def, '|', 3);
        CTxt value = Field(p.m_values, '\t', i);
        int width = strfldInt(def, '|', 2) * charWidth;
        int y = h / 2 + (i - 1) * (h + 4);
        const uint32_t common = kChild | KLX_WS_BORDER | KLX_WS_TABSTOP;
        if (SameWord(word, "CB")) {
            writer.Add(labelWidth + 8, y, width, 4 * h + 8, 1000 + i, common | KLX_CBS_DROPDOWN, "ComboBox", value);
        } else {
            uint32_t style = common | KLX_ES_AUTOHSCROLL;
            if (SameWord(word, "Upper")) style |= KLX_ES_UPPERCASE;
            if (SameWord(word, "Lower")) style |= KLX_ES_LOWERCASE;
            if (SameWord(word, "password") || SameWord(word, "pwd")) style |= KLX_ES_PASSWORD;
            if (SameWord(word, "Number")) style |= KLX_ES_NUMBER;
            writer.Add(labelWidth + 8, y, width, h - 2, 1000 + i, style, "Edit", value);
        }
        writer.Add(4, y, labelWidth, h - 2, 0, kChild, "Static", Field(def, '|', 1));
    }
    int y = h / 2 + fieldCount * (h + 4);
    if (p.m_note.IsFilled()) {
        CTxt note = p.m_note;
        note.ConvCRLF(1);
        writer.Add(4, y, p.m_cx - 4, p.m_noteHeight, 0, kChild, "Static", note);
        y += h + 4;
    }
    y += h / 2;
    bool ownCaption = p.m_saveCaption.IsFilled();
    int saveWidth = ownCaption ? p.m_saveCaption.GetLength() * charWidth : 30;
    writer.Add(5, y, saveWidth, h, 1, kChild, "Button", ownCaption ? static_cast<const char*>(p.m_saveCaption) : "&SAVE");
    writer.Add(saveWidth + 10, y, 30, h, 2, kChild, "Button", "&Cancel");
    return writer.Result();
}
