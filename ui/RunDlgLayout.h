#pragma once
// Layout of the run-time dialogs (ask, form and prompt): from the caller's texts and the pixel
// measures of a font to the in-memory dialog template. Portable, so the layouts are tested without
// windows; the window layer supplies the measures of the real font and runs the templates
// (ui/DlgAsk.h, ui/DlgDyn.h, ui/DlgPrompt.h).
//
// The templates carry their font (kRunDlgFontFace at kRunDlgFontPoints), and the texts are measured
// in that font: widths and heights in pixels become dialog units through the font's base units, as
// the dialog manager converts them back, so every caption and line fits its control whatever the
// screen's resolution and the system font are. Integer division truncates; pixel measures round up.
#include "Core/Txt.h"
#include "Core/TxtArray.h"

class CDynDlgTemplate;

constexpr const char* kRunDlgFontFace = "MS Sans Serif";
constexpr unsigned short kRunDlgFontPoints = 8;

// Text measures in the dialogs' font, in pixels.
class CDlgTextMeasure {
public:
    virtual ~CDlgTextMeasure() = default;
    // Width and height of text as one line; null reads as an empty text.
    virtual void Measure(const char* text, int& width, int& height) = 0;
    // The font's dialog base units in pixels: the width of 4 and the height of 8 dialog units.
    virtual void BaseUnits(int& x, int& y) = 0;
};

// The inputs of the ask dialog that the caller fills, and the size it gets.
struct CDlgAskParams {
    CTxtArray m_lines;  // lines shown above the buttons
    int m_x = 0;        // position: dialog units in the template, screen pixels once open
    int m_y = 0;
    int m_cx = 0;  // size in dialog units; 0 or less: computed (and stored back)
    int m_cy = 0;
    int m_cancel = 1;   // 1: a "&Cancel" button
    int m_topmost = 1;  // 1: top-most window
};

// The form dialog's inputs; m_lines holds its results after the dialog.
struct CDlgDynParams {
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    int m_centre = 1;  // the last ShowForm argument
    int m_topmost = 1;
    CTxtArray m_lines;
};

// The prompt dialog's inputs.
struct CDlgPromptParams {
    int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
    int m_noteHeight = 0;        // height of the note below the fields in dialog units; 0: its lines
    int m_fieldCount = 0;        // set from the definitions
    CTxt* m_result = nullptr;    // the caller's value text, written when the dialog is saved
    CTxt m_values;               // tab-separated initial values
    CTxt m_saveCaption;          // empty: "&SAVE"
    CTxt m_note;                 // empty: no note; "\r", "\n" and "\t" escapes allowed
};

// choices: "id|caption" per button (a caption starting with '-' is a disabled button without the
// '-'); flag 0 centres the dialog. Stores the computed size in params; 0, or -1 when the template
// cannot be written.
int BuildAskTemplate(CDlgAskParams& params, const char* caption, const CTxtArray* choices, int flag,
                     CDlgTextMeasure& measure, CDynDlgTemplate& out);

// lines: "kind|label|width|value|choices" per line (kind "Edit" or "CB", ignoring case; choices
// tab-separated). -1 for an empty caption: the character width is measured on it.
int BuildDynTemplate(CDlgDynParams& params, const char* caption, const CTxtArray* lines, int centre,
                     CDlgTextMeasure& measure, CDynDlgTemplate& out);

// definitions: "label|width|style" per field, tab-separated (style "CB", "Upper", "Lower",
// "password", "pwd", "Number" or none); the values are params.m_values. Sets the field count.
int BuildPromptTemplate(CDlgPromptParams& params, const char* caption, const char* definitions,
                        CDlgTextMeasure& measure, CDynDlgTemplate& out);
