// The tables of named colours, pens and fonts: adding, finding, making on demand, releasing.
#include "Core/Graph/KLXGraph.h"
#include "Core/DataValueSet.h"
#include "Core/Log.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

CKLXGraph* CKLXGraph::s_instance = nullptr;

namespace {
// The name as an entry keeps it: cut to KLX_GRAPH_NAME_LEN characters.
void CopyName(char (&to)[KLX_GRAPH_NAME_LEN + 1], const char* name) {
    // snprintf cuts a long name and still ends it with a zero; a null name becomes the empty one.
    snprintf(to, sizeof(to), "%s", name ? name : "");
}
// The name asked for is cut like the stored one; otherwise a long name would never match its own
// entry and each call to add it would make another. Names that differ only beyond the cut
// therefore share one entry.
bool SameName(const char* stored, const char* name) {
    char cut[KLX_GRAPH_NAME_LEN + 1];
    CopyName(cut, name);
    return StrCmpNoCase(stored, cut, 1) == 0;
}
template <class Table>
void DeleteEntries(Table& table) {
    // The tables hold plain pointers, so the entries are deleted before the table forgets them.
    for (int i = 0; i < table.GetSize(); ++i) delete table[i];
    table.RemoveAll();
}
}  // namespace

// Makes the object on the first call and again after Release(1). Without memory the result is
// null, so callers have to test it.
CKLXGraph* CKLXGraph::Instance() {
    if (!s_instance) s_instance = new (std::nothrow) CKLXGraph();
    return s_instance;
}

CKLXGraph::~CKLXGraph() { ReleaseTables(); }

// Unless destroy is 1 the object stays, with empty tables that the Get methods can fill again.
// Entry pointers obtained earlier are dead in either case.
int CKLXGraph::Release(int destroy) {
    if (!s_instance) return 0;
    s_instance->ReleaseTables();
    if (destroy == 1) {
        delete s_instance;
        s_instance = nullptr;
    }
    return 0;
}

int CKLXGraph::ReleaseTables() {
    ReleaseColor();
    ReleasePen();
    ReleaseFont();
    ReleaseData();
    m_dataPar[0].ResetFrame();
    return 0;
}

void CKLXGraph::ReleaseColor() { DeleteEntries(m_colors); }
void CKLXGraph::ReleasePen() { DeleteEntries(m_pens); }
void CKLXGraph::ReleaseFont() { DeleteEntries(m_fonts); }
void CKLXGraph::ReleaseData() { DeleteEntries(m_dataSets); }

CKLX_Color* CKLXGraph::FindColor(const char* name) const {
    for (int i = 0; i < m_colors.GetSize(); ++i)
        if (SameName(m_colors[i]->name, name)) return m_colors[i];
    return nullptr;
}
CKLX_Pen* CKLXGraph::FindPen(const char* name) const {
    for (int i = 0; i < m_pens.GetSize(); ++i)
        if (SameName(m_pens[i]->name, name)) return m_pens[i];
    return nullptr;
}
CKLX_Font* CKLXGraph::FindFont(const char* name) const {
    for (int i = 0; i < m_fonts.GetSize(); ++i)
        if (SameName(m_fonts[i]->name, name)) return m_fonts[i];
    return nullptr;
}

// An existing entry is changed in place: pointers to it stay valid and show the new colour, but a
// brush handle fetched before is that of the former brush. FindColor ignores case, so names
// differing only in case share an entry.
CKLX_Color* CKLXGraph::AddColor(const char* name, KlxColorValue colour) {
    CKLX_Color* entry = FindColor(name);
    if (entry && entry->IsSame(colour)) return entry;
    CGdiObject brush(KlxGdiCreateBrush(colour));
    if (!entry) {
        entry = new CKLX_Color();
        CopyName(entry->name, name);
        m_colors.Add(entry);
    }
    entry->colour = colour;
    entry->brush = std::move(brush);
    return entry;
}

CKLX_Pen* CKLXGraph::AddPen(const char* name, KlxColorValue colour, int width, int style) {
    CKLX_Pen* entry = FindPen(name);
    if (entry && entry->IsSame(colour, style, width)) return entry;
    // The pen is made before the table or entry is touched, so a failure leaves an earlier pen of
    // this name in use.
    CGdiObject pen(KlxGdiCreatePen(style, width, colour));
    if (!pen.Get()) {
        LOGTRACE("Graph", 0, "Cannot create Pen");
        return nullptr;
    }
    if (!entry) {
        entry = new CKLX_Pen();
        CopyName(entry->name, name);
        m_pens.Add(entry);
    }
    entry->colour = colour;
    entry->style = style;
    entry->width = width;
    entry->pen = std::move(pen);
    return entry;
}

bool CKLX_Font::IsSame(const char* faceName, int sz, int w, int it, int ul) const {
    return size == sz && desc.weight == w && desc.italic == static_cast<uint8_t>(it) &&
           desc.underline == static_cast<uint8_t>(ul) && StrCmpNoCase(desc.face, faceName ? faceName : "", 1) == 0;
}

CKLX_Font* CKLXGraph::AddFont(const char* name, const char* face, int size, int weight, int italic, int underline) {
    KlxFontDesc desc;
    desc.height = -size;
    desc.weight = weight;
    desc.italic = static_cast<uint8_t>(italic);
    desc.underline = static_cast<uint8_t>(underline);
    snprintf(desc.face, sizeof(desc.face), "%s", face ? face : "");
    const int absSize = abs(size);
    CKLX_Font* entry = FindFont(name);
    // Compares with desc.face, not face: the entry's name was cut to the same field, so an
    // overlong face still counts as unchanged and the font is not made anew.
    if (entry && entry->IsSame(desc.face, absSize, weight, italic, underline)) return entry;
    CGdiObject font(KlxGdiCreateFont(desc));
    if (!font.Get()) {
        LOGTRACE("Graph", 0, "Cannot create Font");
        return nullptr;
    }
    if (!entry) {
        entry = new CKLX_Font();
        CopyName(entry->name, name);
        m_fonts.Add(entry);
    }
    entry->desc = desc;
    entry->size = absSize;
    entry->font = std::move(font);
    // Set on each change, so that a font that cannot be measured gets these defaults and not the
    // measures of the font it replaces.
    entry->lineHeight = 9;
    entry->charWidth = 20;
    int lineHeight = 0, charWidth = 0;
    if (KlxGdiMeasureFont(entry->font.Get(), &lineHeight, &charWidth)) {
        entry->lineHeight = lineHeight;
        entry->charWidth = charWidth;
    }
    return entry;
}

// The fields are face, size, weight, italic and underline: "Arial, 12, 700, 1, 0" asks for Arial
// of size 12, weight 700, in italics and not underlined. An empty weight means 400, while an empty
// italic or underline reads as 0 and so as off.
CKLX_Font* CKLXGraph::AddFontFromSingleText(const char* name, const char* text) {
    auto field = [text](int n, char (&out)[100]) -> const char* {
        strfld(text ? text : "", ',', n, 0, out, sizeof(out));
        StrTrim(out);
        return out;
    };
    char face[100], size[100], weight[100], italic[100], underline[100];
    field(1, face);
    field(2, size);
    field(3, weight);
    field(4, italic);
    field(5, underline);
    return AddFont(name, face, atoi(size), *weight ? atoi(weight) : 400, atoi(italic) > 0 ? 1 : 0,
                   atoi(underline) > 0 ? 1 : 0);
}

// Only create == 1 may add anything; any other value is a plain search. An empty table first lets
// InitObjects fill it, and the search is repeated so that a definition from there goes before a
// colour derived from the name. Once the table has an entry, InitObjects is not called from here
// until the table is released.
CKLX_Color* CKLXGraph::GetColorObject(const char* name, int create) {
    CKLX_Color* entry = FindColor(name);
    if (entry || create != 1) return entry;
    if (m_colors.GetSize() == 0) {
        InitObjects(0);
        if ((entry = FindColor(name))) return entry;
    }
    return AddColor(name, GetColorRef(name));
}

KlxGdiHandle CKLXGraph::GetColor(const char* name, int create) {
    CKLX_Color* entry = GetColorObject(name, create);
    return entry ? entry->brush.Get() : nullptr;
}

CKLX_Pen* CKLXGraph::GetPenObject(const char* name, int create) {
    CKLX_Pen* entry = FindPen(name);
    if (entry || create != 1) return entry;
    if (m_pens.GetSize() == 0) {
        InitObjects(0);
        if ((entry = FindPen(name))) return entry;
    }
    // A pen made on demand takes its colour from its name, with width 1 and style 0.
    return AddPen(name, GetColorRef(name), 1, 0);
}

KlxGdiHandle CKLXGraph::GetPen(const char* name, int create) {
    CKLX_Pen* entry = GetPenObject(name, create);
    return entry ? entry->pen.Get() : nullptr;
}

// A font cannot be derived from its name, so with create == 1 an unknown name gets the first font
// of the table, whose own name may differ. A caller that must know whether the font exists passes
// 0, as the chart's GetAxisLineHeight does to use its own default instead.
CKLX_Font* CKLXGraph::GetFontObject(const char* name, int create) {
    CKLX_Font* entry = FindFont(name);
    if (entry || create != 1) return entry;
    if (m_fonts.GetSize() == 0) {
        InitObjects(0);
        if ((entry = FindFont(name))) return entry;
    }
    if (m_fonts.GetSize() == 0) {
        LOGTRACE("Graph", 0, "Fonts not defined");
        return nullptr;
    }
    return m_fonts[0];
}

KlxGdiHandle CKLXGraph::GetFont(const char* name, int create) {
    CKLX_Font* entry = GetFontObject(name, create);
    return entry ? entry->font.Get() : nullptr;
}

// Searches by value, so the brush may come from an entry of any name, the first in the table with
// this colour.
KlxGdiHandle CKLXGraph::GetColorRGB(KlxColorValue colour, int create) {
    auto find = [&]() -> CKLX_Color* {
        for (int i = 0; i < m_colors.GetSize(); ++i)
            if (m_colors[i]->colour == colour) return m_colors[i];
        return nullptr;
    };
    CKLX_Color* entry = find();
    if (!entry && create == 1) {
        if (m_colors.GetSize() == 0) {
            InitObjects(0);
            entry = find();
        }
        if (!entry) {
            char name[40];
            // The lowest byte is red: 0xFF8000 gets the name "0,128,255". AddColor looks up that
            // name, so an entry already bearing it is given this colour rather than joined by a
            // second one.
            snprintf(name, sizeof(name), "%d,%d,%d", static_cast<int>(colour & 0xFF),
                     static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
            entry = AddColor(name, colour);
        }
    }
    return entry ? entry->brush.Get() : nullptr;
}
