// The configuration dialog's header and help area, painted in the text font on the button face.
#include <algorithm>
#include "Core/ScopedWin.h"
#include "ui/DlgCfg.h"
#include "ui/PictureCtrl.h"

namespace {

// The control's font and colours for one paint; the background filled.
class CCfgPaintScope {
public:
    // m_state is initialised before the body runs, so it gets the DC before the font, background
    // mode and text colour are changed. Without a font of its own the dialog paints in the stock
    // GUI font.
    CCfgPaintScope(HDC dc, const RECT& client, HFONT font) : m_state(dc) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    }

private:
    CScopedDCState m_state;
};

void DrawRule(HDC dc, int left, int right, int y, int width) {
    CScopedPen pen(CreatePen(PS_SOLID, width, GetSysColor(COLOR_BTNTEXT)));
    // Declared after pen and so destroyed before it: a pen must not be deleted while it is
    // selected into a DC.
    CScopedSelect select(dc, pen.Get());
    MoveToEx(dc, left, y, nullptr);
    LineTo(dc, right, y);
}

int TextHeight(HDC dc) {
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

}  // namespace

void CDlgCfg::PaintHeader(HDC dc, const RECT& client) {
    CCfgPaintScope scope(dc, client, m_textFont.Get());
    // The background is already filled here, so without a current parameter the header is blank,
    // not stale.
    if (!m_current) return;
    CTxt text;
    text.Format("%s Parameter '%s':", static_cast<const char*>(m_current->m_sectTitle),
                static_cast<const char*>(m_current->m_name));
    TextOutA(dc, 0, 0, text, text.GetLength());
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    // The header control is made one m_lineHeight tall, so at a height of 16 the rule goes to row
    // 15, the last visible one.
    const int y = std::min<int>(m_lineHeight, client.bottom - 1);
    DrawRule(dc, 0, size.cx, y, 1);
}

void CDlgCfg::PaintHelp(HWND help, HDC dc, const RECT& client) {
    CCfgPaintScope scope(dc, client, m_textFont.Get());
    const int line = TextHeight(dc);
    TextOutA(dc, 0, 0, m_intro, m_intro.GetLength());
    int y = line + line / 2;
    // Counts the kPicture entries passed so far and so gives each one its index in m_pictures.
    size_t picture = 0;
    for (const CCfgHelpLine& entry : m_helpLines) {
        switch (entry.kind) {
            case CCfgHelpLine::kText:
                TextOutA(dc, 0, y, entry.text, entry.text.GetLength());
                y += line;
                break;
            case CCfgHelpLine::kRule:
                DrawRule(dc, 0, client.right, y + line / 2, 2);
                y += line;
                break;
            case CCfgHelpLine::kPicture: {
                // The picture controls are made by the first paint and stay until the controls go.
                if (!m_picturesMade) {
                    auto control = std::make_unique<CPictureCtrl>();
                    CTxt file;
                    int shown = 0;
                    if (control->Create("STATIC", "", WS_CHILD | WS_VISIBLE, RECT{0, y, 1, y + 1}, help, 0xFFFF) &&
                        GetHelpFileName(entry.text, file, 2) > 0 && control->Load(file) == 1) {
                        control->Draw();
                        shown = 1;
                    }
                    if (!shown) control.reset();
                    // A picture that failed is kept as null. This holds the indexes in step with
                    // the help lines, and later paints show "?" without trying the file again.
                    m_pictures.push_back(std::move(control));
                }
                CPictureCtrl* control = picture < m_pictures.size() ? m_pictures[picture].get() : nullptr;
                ++picture;
                if (control) {
                    y += control->GetPictureHeight();
                } else {
                    TextOutA(dc, 0, y, "?", 1);
                    y += line;
                }
                break;
            }
        }
    }
    // Set after the whole walk, so the first paint makes the controls for all entries.
    // RemovePictures clears it together with the list.
    m_picturesMade = true;
}
