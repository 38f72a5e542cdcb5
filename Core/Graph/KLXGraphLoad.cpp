// Loading the tables from the INI sections COLOR, PEN and FONT.
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kKeys = 50;

// Word of a field, trimmed; 0 when the field is missing.
int WordIndex(const char* text, int field, const char* const* words, int count) {
    char word[100];
    strfld(text, '|', field, 0, word, sizeof(word));
    StrTrim(word);
    for (int i = 0; i < count; ++i)
        if (StrCmpNoCase(word, words[i], 1) == 0) return i;
    return -1;
}

int PenStyle(const char* text) {
    static const char* const kStyles[] = {"SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT", "NULL", "INSIDEFRAME"};
    int i = WordIndex(text, 4, kStyles, 7);
    return i < 0 ? 0 : i;
}

int FontWeight(const char* text) {
    static const char* const kWords[] = {"THIN", "LIGHT", "NORMAL", "MEDIUM", "SEMIBOLD", "BOLD", "EXTRABOLD", "HEAVY"};
    static const int kWeights[] = {100, 300, 400, 500, 600, 700, 800, 900};
    int i = WordIndex(text, 4, kWords, 8);
    return i < 0 ? 400 : kWeights[i];
}

// Calls add(text, name, second) for every usable key of the section: at least 5 characters, a
// name (at most 100 characters) and a second field (at most 99).
template <class Add>
void ForEachEntry(const char* section, Add add) {
    for (int k = 1; k <= kKeys; ++k) {
        char key[8], text[1000], name[101], second[100];
        snprintf(key, sizeof(key), "%d", k);
        IniReadBuf(section, key, "", text, sizeof(text));
        if (strlen(text) < 5) continue;
        strfld(text, '|', 1, 0, name, sizeof(name));
        strfld(text, '|', 2, 0, second, sizeof(second));
        if (!*name || !*second) continue;
        add(text, name, second);
    }
}
}  // namespace

void CKLXGraph::LoadColors() {
    ReleaseColor();
    AddColor("Default", 0);
    ForEachEntry("COLOR", [this](const char*, const char* name, const char* colour) {
        AddColor(name, GetColorRef(colour));
    });
}

void CKLXGraph::LoadPens() {
    ReleasePen();
    AddPen("Default", 0, 2, 0);
    ForEachEntry("PEN", [this](const char* text, const char* name, const char* colour) {
        int width = strfldInt(text, '|', 3);
        AddPen(name, GetColorRef(colour), width < 1 ? 1 : width, PenStyle(text));
    });
}

void CKLXGraph::LoadFonts() {
    ReleaseFont();
    AddFont("Default", "Arial", 12, 400, 0, 0);
    ForEachEntry("FONT", [this](const char* text, const char* name, const char* face) {
        AddFont(name, face, strfldInt(text, '|', 3), FontWeight(text), strfldInt(text, '|', 5) & 0xFF,
                strfldInt(text, '|', 6) & 0xFF);
    });
}

int CKLXGraph::InitObjects(int reload) {
    // Colours first: pens may name colour entries.
    if (reload == 1 || m_colors.GetSize() == 0) LoadColors();
    if (reload == 1 || m_pens.GetSize() == 0) LoadPens();
    if (reload == 1 || m_fonts.GetSize() == 0) LoadFonts();
    m_initialized = 1;
    return 0;
}
