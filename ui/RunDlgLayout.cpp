/*
 * Computes the layout of three run-time dialogs and writes each as a dialog template: a list of
 * choice buttons, a form of labelled fields, and a prompt with an optional note. Each builder
 * first measures its texts through DluMeasure, then fills in m_cx and m_cy if the caller left them
 * at zero or below, and only then writes header, title, font and controls. The computed sizes stay
 * in the caller's parameters. Buttons and fields get identifiers above 1000, save and cancel get 1
 * and 2. The result is 0, or -1 on failure.
 */
#include "ui/RunDlgLayout.h"
#include "Core/Graph/DlgStyles.h"
#include "Core/Graph/DynDlgTemplate.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const uint32_t kChild = KLX_WS_CHILD | KLX_WS_VISIBLE;
const uint32_t kDialogStyle = KLX_WS_POPUP | KLX_WS_CAPTION | KLX_DS_SETFONT;  // the font in the template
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
    // A failed item does not stop the ones after it; the builder learns of it only here, at the
    // end.
    int Result() const { return m_failed ? -1 : 0; }

private:
    CDynDlgTemplate& m_out;
    bool m_failed = false;
};

// The measures of the dialogs' font in dialog units. Pixel measures round up, so a text measured
// n pixels wide gets at least n pixels once the dialog manager converts the units back.
class DluMeasure {
public:
    explicit DluMeasure(CDlgTextMeasure& measure) : m_measure(measure) {
        measure.BaseUnits(m_baseX, m_baseY);
        // Both base units are divisors below, so a measure that reports 0 is raised to 1.
        if (m_baseX < 1) m_baseX = 1;
        if (m_baseY < 1) m_baseY = 1;
    }
    int X(int pixels) const {
        // Adding the divisor less one rounds up: 50 pixels at a base unit of 7 give (200 + 6) / 7
        // = 29 units, and 29 * 7 / 4 is again at least 50. The product is 64-bit, so a huge width
        // does not overflow before the division.
        return static_cast<int>((static_cast<int64_t>(pixels) * 4 + m_baseX - 1) / m_baseX);
    }
    int Y(int pixels) const {
        return static_cast<int>((static_cast<int64_t>(pixels) * 8 + m_baseY - 1) / m_baseY);
    }
    int Width(const char* text) const {
        int width = 0, height = 0;
        m_measure.Measure(text, width, height);
        return X(width);
    }
    int Height(const char* text) const {
        int width = 0, height = 0;
        m_measure.Measure(text, width, height);
        return Y(height);
    }
    int PixelWidth(const char* text) const {
        int width = 0, height = 0;
        m_measure.Measure(text, width, height);
        return width;
    }
    // One line of text: the base unit's height, which is the font's line height.
    int Line() const { return 8; }
    // With a line of 8 units a button is 14 high and a field 12; the row heights below build on
    // these.
    int Button() const { return Line() + 6; }
    int Field() const { return Line() + 4; }  // edit fields and closed combo boxes

private:
    CDlgTextMeasure& m_measure;
    int m_baseX = 1, m_baseY = 1;
};

// Dialog units around the texts: a button's frame and focus rectangle, an edit field's border and
// margins, the title bar's icon and buttons, the gaps between controls and the dialog's margin.
constexpr int kButtonPad = 12;
constexpr int kFieldPad = 6;
constexpr int kComboButton = 12;  // the drop-down button beside a combo box's text
constexpr int kTitlePad = 40;
constexpr int kGap = 4;
constexpr int kMargin = 7;

const char* Entry(const CTxtArray* list, int i) {
    // A missing list or entry reads as empty text, so the builders need no null checks of their
    // own.
    const char* text = list ? list->GetAtTxt(i) : nullptr;
    return text ? text : "";
}

CTxt Field(const char* text, char delim, int n) {
    CTxt out;
    strfldTxt(text, delim, n, 0, out);
    return out;
}

bool SameWord(const char* a, const char* b) { return StrCmpNoCase(a, b, 1) == 0; }
// A field of chars characters of charWidth pixels, with room for its border and margins.
int FieldWidth(const DluMeasure& dlu, int chars, int charWidth) {
    // For 20 characters of 6 pixels at a base unit of 6, X(120) is 80, and the padding makes it
    // 86. A count of zero or less leaves just the padding.
    return chars > 0 ? dlu.X(chars * charWidth) + kFieldPad : kFieldPad;
}
}  // namespace

int BuildAskTemplate(CDlgAskParams& p, const char* caption, const CTxtArray* choices, int flag,
                     CDlgTextMeasure& measure, CDynDlgTemplate& out) {
    DluMeasure dlu(measure);
    const int h = dlu.Line();
    // The button padding is taken off here because it is added back after the choices. The caption
    // thus ends up with kTitlePad, each choice with kButtonPad, and the plain lines with no
    // padding at all.
    int widest = dlu.Width(caption) + kTitlePad - kButtonPad;
    const int choiceCount = choices ? choices->GetSize() : 0;
    for (int i = 0; i < choiceCount; ++i) {
        // A choice reads "number|text". A leading '-' marks it as disabled and is not shown, so it
        // is not measured either.
        CTxt text = Field(Entry(choices, i), '|', 2);
        widest = std::max(
            widest, dlu.Width(text.GetLength() > 0 && text[0] == '-' ? text.GetData() + 1 : text.GetData()));
    }
    widest += kButtonPad;
    const int lineCount = p.m_lines.GetSize();
    for (int i = 0; i < lineCount; ++i) widest = std::max(widest, dlu.Width(Entry(&p.m_lines, i)));
    const int w = widest;

    // Lines, a gap, the choices, then the cancel button half a line lower.
    int y = kMargin;
    std::vector<int> lineTops, lineHeights;
    for (int i = 0; i < lineCount; ++i) {
        const char* line = Entry(&p.m_lines, i);
        lineTops.push_back(y);
        // An empty line still takes one line of height and so works as a spacer.
        lineHeights.push_back(*line ? std::max(h, dlu.Height(line)) : h);
        y += lineHeights.back() + 2;
    }
    if (lineCount > 0) y += kGap;
    std::vector<int> choiceTops;
    for (int i = 0; i < choiceCount; ++i) {
        choiceTops.push_back(y);
        y += dlu.Button() + kGap;
    }
    const int cancelTop = y + h / 2;
    // The gap after the last button is included in y and taken off again in the height. One line
    // of height 8, two choices and cancel put the choices at 21 and 39 and cancel at 61; y becomes
    // 79 and the dialog 82 high.
    if (p.m_cancel == 1) y = cancelTop + dlu.Button() + kGap;
    // The controls start at 10 and are w wide, so 20 more leaves the same margin on the right.
    if (p.m_cx <= 0) p.m_cx = w + 20;
    if (p.m_cy <= 0) p.m_cy = y - kGap + kMargin;

    // Here a flag of 0 centres the dialog, while BuildDynTemplate centres when its argument is 1.
    uint32_t style = kDialogStyle | KLX_WS_SYSMENU | (flag == 0 ? KLX_DS_CENTER : 0);
    uint32_t exStyle = kDialogExStyle | (p.m_topmost == 1 ? KLX_WS_EX_TOPMOST : 0);
    out.SetHeader(style, exStyle, Clamp16(p.m_x), Clamp16(p.m_y), Clamp16(p.m_cx), Clamp16(p.m_cy));
    out.SetTitle(caption);
    out.SetFont(kRunDlgFontPoints, kRunDlgFontFace);

    TemplateWriter writer(out);
    for (int i = 0; i < lineCount; ++i)
        writer.Add(10, lineTops[i], w, lineHeights[i], 0, kChild | KLX_SS_CENTER, "Static",
                   Entry(&p.m_lines, i));
    for (int i = 0; i < choiceCount; ++i) {
        const char* choice = Entry(choices, i);
        CTxt text = Field(choice, '|', 2);
        bool disabled = text.GetLength() > 0 && text[0] == '-';
        // Adding 1000 puts the choice in the range that CRunDialog answers: "3|Print" becomes
        // button 1003, which ends the dialog with 3. The number must lie between 1 and 999 for
        // that.
        writer.Add(10, choiceTops[i], w, dlu.Button(), 1000 + strfldInt(choice, '|', 1),
                   kChild | (disabled ? KLX_WS_DISABLED : 0), "Button",
                   disabled ? text.GetData() + 1 : static_cast<const char*>(text));
    }
    if (p.m_cancel == 1) writer.Add(10, cancelTop, w, dlu.Button(), 2, kChild, "Button", "&Cancel");
    return writer.Result();
}

int BuildDynTemplate(CDlgDynParams& p, const char* caption, const CTxtArray* lines, int centre,
                     CDlgTextMeasure& measure, CDynDlgTemplate& out) {
    // The character width is the caption's width per character: a form needs a caption.
    if (!caption || !*caption) return -1;
    DluMeasure dlu(measure);
    // The length is not zero after the check above. The division rounds down: a caption of 8
    // characters and 50 pixels counts as 6 pixels per character.
    const int charWidth = dlu.PixelWidth(caption) / static_cast<int>(std::strlen(caption));
    const int lineCount = lines ? lines->GetSize() : 0;
    int labelWidth = 0, fieldWidth = 0;
    for (int i = 0; i < lineCount; ++i) {
        const char* line = Entry(lines, i);
        // A form line reads "kind|label|characters". All labels share the widest label's width,
        // which lines the fields up in one column.
        labelWidth = std::max(labelWidth, dlu.Width(Field(line, '|', 2)));
        fieldWidth = std::max(fieldWidth, FieldWidth(dlu, strfldInt(line, '|', 3), charWidth) +
                                              (SameWord(Field(line, '|', 1), "CB") ? kComboButton : 0));
    }
    // Labels, then the fields beside them; the buttons below.
    const int fieldLeft = 10 + labelWidth + kGap;
    const int rowHeight = dlu.Field() + kGap;
    // Each row takes 16 units, so three rows put the buttons at 7 + 48 + 4 = 59, and the height
    // becomes 59 + 14 + 7 = 80.
    const int buttonTop = kMargin + lineCount * rowHeight + kGap;
    const int buttonWidth =
        std::max({60, dlu.Width("&SAVE") + kButtonPad, dlu.Width("&Cancel") + kButtonPad});
    // The widest of three needs wins: label and field, the caption with its title bar, or both
    // buttons with 10 units before, between and after them. Buttons of 60 need at least 150.
    if (p.m_cx <= 0)
        p.m_cx = std::max(
            {fieldLeft + fieldWidth + 10, dlu.Width(caption) + kTitlePad, 10 + 2 * buttonWidth + 20});
    if (p.m_cy <= 0) p.m_cy = buttonTop + dlu.Button() + kMargin;

    uint32_t style = kDialogStyle | KLX_WS_SYSMENU | (centre == 1 ? KLX_DS_CENTER : 0);
    uint32_t exStyle = kDialogExStyle | (p.m_topmost == 1 ? KLX_WS_EX_TOPMOST : 0);
    out.SetHeader(style, exStyle, Clamp16(p.m_x), Clamp16(p.m_y), Clamp16(p.m_cx), Clamp16(p.m_cy));
    out.SetTitle(caption);
    out.SetFont(kRunDlgFontPoints, kRunDlgFontFace);

    TemplateWriter writer(out);
    for (int i = 0; i < lineCount; ++i) {
        const char* line = Entry(lines, i);
        const int y = kMargin + i * rowHeight;
        // A label is lower than its field, so it moves down by half the difference, 2 units, to
        // sit level with the text.
        writer.Add(10, y + (dlu.Field() - dlu.Line()) / 2, labelWidth, dlu.Line(), 0, kChild, "Static",
                   Field(line, '|', 2));
        CTxt kind = Field(line, '|', 1);
        const int width = FieldWidth(dlu, strfldInt(line, '|', 3), charWidth);
        // A line of another kind gets its label but no field. Identifiers follow the line index,
        // so the fields after it keep their numbers.
        if (SameWord(kind, "Edit"))
            writer.Add(fieldLeft, y, width, dlu.Field(), 1001 + i,
                       kChild | KLX_WS_BORDER | KLX_WS_GROUP | KLX_WS_TABSTOP | KLX_ES_AUTOHSCROLL, "EDIT",
                       "");
        else if (SameWord(kind, "CB"))
            writer.Add(
                fieldLeft, y, width + kComboButton, dlu.Field() + 10 * dlu.Line(), 1001 + i,
                kChild | KLX_WS_BORDER | KLX_WS_VSCROLL | KLX_WS_GROUP | KLX_WS_TABSTOP | KLX_CBS_DROPDOWN,
                "COMBOBOX", "");
    }
    writer.Add(10, buttonTop, buttonWidth, dlu.Button(), 1, kChild, "Button", "&SAVE");
    writer.Add(10 + buttonWidth + 10, buttonTop, buttonWidth, dlu.Button(), 2, kChild, "Button", "&Cancel");
    return writer.Result();
}

int BuildPromptTemplate(CDlgPromptParams& p, const char* caption, const char* definitions,
                        CDlgTextMeasure& measure, CDynDlgTemplate& out) {
    const char* defs = definitions ? definitions : "";
    const int fieldCount = strfldCount(defs, '\t');
    // The number of fields is handed back in the parameters. They get the identifiers 1001 up to
    // 1000 plus this count.
    p.m_fieldCount = fieldCount;
    DluMeasure dlu(measure);
    const int charWidth = dlu.PixelWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZ") / 26;
    int labelWidth = 0, widestField = 0;
    for (int i = 1; i <= fieldCount; ++i) {
        // Definitions are separated by tabs and read "label|characters|word"; fields are counted
        // from 1.
        CTxt def = Field(defs, '\t', i);
        labelWidth = std::max(labelWidth, dlu.Width(Field(def, '|', 1)));
        widestField = std::max(widestField, FieldWidth(dlu, strfldInt(def, '|', 2), charWidth) +
                                                (SameWord(Field(def, '|', 3), "CB") ? kComboButton : 0));
    }
    const bool ownCaption = p.m_saveCaption.IsFilled();
    const char* saveText = ownCaption ? static_cast<const char*>(p.m_saveCaption) : "&SAVE";
    const int saveWidth = std::max(30, dlu.Width(saveText) + kButtonPad);
    const int cancelWidth = std::max(30, dlu.Width("&Cancel") + kButtonPad);
    const int fieldLeft = 4 + labelWidth + kGap;
    const int rowHeight = dlu.Field() + kGap;
    // The note below the fields: as high as the caller says, else as its lines need.
    CTxt note = p.m_note;
    // Works on a copy, so the caller's note keeps its line ends.
    note.ConvCRLF(1);
    int noteWidth = 0, noteLines = 0;
    for (int i = 1; i <= strfldCount(note, '\n'); ++i) {
        CTxt line = Field(note, '\n', i);
        // A carriage return left in the line would be measured along with the text.
        line.RemoveChar('\r');
        noteWidth = std::max(noteWidth, dlu.Width(line));
        ++noteLines;
    }
    const int noteHeight = p.m_noteHeight > 0 ? p.m_noteHeight : noteLines * dlu.Line();
    const int noteTop = kMargin + fieldCount * rowHeight;
    // An empty note takes no room, even when the caller gave a note height. Two fields without a
    // note put the buttons at 7 + 32 + 4 = 43.
    const int buttonTop = noteTop + (note.IsFilled() ? noteHeight + kGap : 0) + dlu.Line() / 2;
    if (p.m_cx <= 0)
        p.m_cx = std::max({fieldLeft + widestField + 8, dlu.Width(caption) + kTitlePad,
                           5 + saveWidth + 5 + cancelWidth + 8, note.IsFilled() ? 4 + noteWidth + 4 : 0});
    if (p.m_cy <= 0) p.m_cy = buttonTop + dlu.Button() + kMargin;

    // Unlike the other two dialogs, this one is centred in every case and has no system menu, so
    // its title bar carries no close button.
    out.SetHeader(kDialogStyle | KLX_DS_CENTER, kDialogExStyle, Clamp16(p.m_x), Clamp16(p.m_y),
                  Clamp16(p.m_cx), Clamp16(p.m_cy));
    out.SetTitle(caption);
    out.SetFont(kRunDlgFontPoints, kRunDlgFontFace);

    TemplateWriter writer(out);
    for (int i = 1; i <= fieldCount; ++i) {
        CTxt def = Field(defs, '\t', i);
        CTxt word = Field(def, '|', 3);
        // Values are matched to definitions by position, so an empty value must keep its tab or
        // the later ones shift.
        CTxt value = Field(p.m_values, '\t', i);
        const int width = FieldWidth(dlu, strfldInt(def, '|', 2), charWidth);
        const int y = kMargin + (i - 1) * rowHeight;
        const uint32_t common = kChild | KLX_WS_BORDER | KLX_WS_TABSTOP;
        // Any word but "CB", including none, makes an edit field; the words below only add a style
        // to it.
        if (SameWord(word, "CB")) {
            writer.Add(fieldLeft, y, width + kComboButton, dlu.Field() + 4 * dlu.Line(), 1000 + i,
                       common | KLX_CBS_DROPDOWN, "ComboBox", value);
        } else {
            uint32_t style = common | KLX_ES_AUTOHSCROLL;
            if (SameWord(word, "Upper")) style |= KLX_ES_UPPERCASE;
            if (SameWord(word, "Lower")) style |= KLX_ES_LOWERCASE;
            if (SameWord(word, "password") || SameWord(word, "pwd")) style |= KLX_ES_PASSWORD;
            if (SameWord(word, "Number")) style |= KLX_ES_NUMBER;
            writer.Add(fieldLeft, y, width, dlu.Field(), 1000 + i, style, "Edit", value);
        }
        writer.Add(4, y + (dlu.Field() - dlu.Line()) / 2, labelWidth, dlu.Line(), 0, kChild, "Static",
                   Field(def, '|', 1));
    }
    if (note.IsFilled()) {
        // The note spans the dialog less 4 units on each side, so m_cx must be settled before this
        // point.
        writer.Add(4, noteTop, p.m_cx - 8, noteHeight, 0, kChild, "Static", note);
    }
    writer.Add(5, buttonTop, saveWidth, dlu.Button(), 1, kChild, "Button", saveText);
    writer.Add(5 + saveWidth + 5, buttonTop, cancelWidth, dlu.Button(), 2, kChild, "Button", "&Cancel");
    return writer.Result();
}
