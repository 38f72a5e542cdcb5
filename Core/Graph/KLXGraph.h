#pragma once
// CKLXGraph: the process-wide tables of named drawing resources - solid colours with their
// brushes, pens and fonts - found by names such as "ChartBackground", "Axis Line" or
// "Chart Header". The names and values live in the INI sections COLOR, PEN and FONT (keys "1" to
// "50", fields split by '|'); the tables load on first use and make a missing entry on demand.
// Every drawing object belongs to its table: callers use a returned handle while the entry lives
// and never delete it.
//
// Beside the tables: the colour-text reader GetColorRef, the rectangle outline DrawRect, and a few
// chart records (mouse tracker, frame parameters). Used on the interface thread only.
#include "Core/Graph/GraphGdi.h"
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include <cstdint>

class CDataValueSet;

using KlxColorValue = uint32_t;  // 0x00BBGGRR

struct KlxRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const KlxRect&) const = default;
};
struct KlxPoint {
    int x = 0, y = 0;
    bool operator==(const KlxPoint&) const = default;
};

constexpr int KLX_GRAPH_NAME_LEN = 101;  // characters of an entry name kept

// A named solid colour and its brush. Entries are not copyable: the table owns the brush.
class CKLX_Color {
public:
    CKLX_Color() = default;
    CKLX_Color(const CKLX_Color&) = delete;
    CKLX_Color& operator=(const CKLX_Color&) = delete;
    bool IsSame(KlxColorValue c) const { return colour == c; }
    // Adds the offsets to the three channels, each limited to 0..255.
    static KlxColorValue ShiftColor(KlxColorValue c, int dRed, int dGreen, int dBlue);
    static KlxColorValue InvertColor(KlxColorValue c);  // 255 - each channel

    char name[KLX_GRAPH_NAME_LEN + 1] = {};
    KlxColorValue colour = 0;
    CGdiObject brush;
};

class CKLX_Pen {
public:
    CKLX_Pen() = default;
    CKLX_Pen(const CKLX_Pen&) = delete;
    CKLX_Pen& operator=(const CKLX_Pen&) = delete;
    bool IsSame(KlxColorValue c, int s, int w) const { return colour == c && style == s && width == w; }

    char name[KLX_GRAPH_NAME_LEN + 1] = {};
    int style = 0;  // 0..6: solid, dash, dot, dash-dot, dash-dot-dot, null, inside frame
    int width = 0;  // logical units
    KlxColorValue colour = 0;
    CGdiObject pen;
};

class CKLX_Font {
public:
    CKLX_Font() = default;
    CKLX_Font(const CKLX_Font&) = delete;
    CKLX_Font& operator=(const CKLX_Font&) = delete;
    // Size, weight, italic and underline equal, faces equal ignoring case.
    bool IsSame(const char* faceName, int sz, int weight, int italic, int underline) const;

    char name[KLX_GRAPH_NAME_LEN + 1] = {};
    KlxFontDesc desc;     // height = -size
    int size = 0;         // points as given (absolute value)
    int lineHeight = 9;   // text height + external leading + 1 on the screen; 9 until measured
    int charWidth = 20;   // average character width + a third; 20 until measured
    CGdiObject font;
};

// Five words nobody reads; kept for the line set's records.
struct CKLX_DrawLine {
    int32_t words[5] = {};
};
class CKLX_DrawLineSet : public SPtrArray {
public:
    ~CKLX_DrawLineSet() override;
    int AddLine(CKLX_DrawLine* line);  // stores nothing; 0
};

struct CKLX_MouseLocation {
    int32_t fields[4] = {};
};
struct CKLX_MouseTracker {
    CKLX_MouseTracker();  // reads [CHART] CursorWidth (default 2, not written back)
    CKLX_MouseLocation locations[4];
    int32_t fields[10] = {};
    int cursorWidth = 2;
};

// Frame parameters of a chart: a frame rectangle, two frame indexes and two files with their
// last-write times.
class CKLXChartDataPar {
public:
    CKLXChartDataPar() = default;
    CKLXChartDataPar(const CKLXChartDataPar&) = default;
    CKLXChartDataPar& operator=(const CKLXChartDataPar&) = default;
    // File names equal ignoring case, everything else equal.
    bool operator==(const CKLXChartDataPar& other) const;
    void ResetFrame() { firstFrame = secondFrame = -1; }
    void RefreshTimes();  // -1 for a missing file

    KlxRect frame;
    int firstFrame = -1, secondFrame = -1;
    int value = 0;
    CTxt firstFile, secondFile;
    int firstTime = -1, secondTime = -1;  // seconds since 1970
    int flag = 0;
};

enum GraphColorSet { GRAPH_WHITE = 1, GRAPH_BLACK = 2 };

class CKLXGraph {
public:
    static CKLXGraph* Instance();  // built on the first call; null when it cannot be allocated
    ~CKLXGraph();
    CKLXGraph(const CKLXGraph&) = delete;
    CKLXGraph& operator=(const CKLXGraph&) = delete;

    // Empties the three tables and the data sets and resets the first frame; destroy 1 also ends
    // the singleton (the next Instance builds a fresh one). Returns 0.
    static int Release(int destroy);
    int ReleaseTables();
    void ReleaseColor();
    void ReleasePen();
    void ReleaseFont();
    void ReleaseData();
    void ReleaseWindows() {}
    int IsInitialized() const { return m_initialized; }

    // (Re)loads the tables from the INI file: each table that is empty, every table with reload 1.
    int InitObjects(int reload);
    // Writes the chart defaults (asks for the background when COLOR key 1 is missing).
    int InitIniCharts(GraphColorSet set, int force);
    int InitIniForm(int force);
    int InitIniMatrix(int force);
    int InitIniTAT(int force);

    // Each returns the entry, or null when its drawing object cannot be made (table unchanged).
    CKLX_Color* AddColor(const char* name, KlxColorValue colour);
    CKLX_Pen* AddPen(const char* name, KlxColorValue colour, int width, int style);
    CKLX_Font* AddFont(const char* name, const char* face, int size, int weight, int italic, int underline);
    // "face,size,weight,italic,underline".
    CKLX_Font* AddFontFromSingleText(const char* name, const char* text);

    // create 0 finds only; 1 loads the tables when empty and makes a missing colour or pen (from
    // the name as colour text); a missing font gives the "Default" font.
    KlxGdiHandle GetColor(const char* name, int create);
    CKLX_Color* GetColorObject(const char* name, int create);
    KlxGdiHandle GetPen(const char* name, int create);
    CKLX_Pen* GetPenObject(const char* name, int create);
    KlxGdiHandle GetFont(const char* name, int create);
    CKLX_Font* GetFontObject(const char* name, int create);
    // The brush of the first colour entry of that value; create 1 adds one named "r,g,b".
    KlxGdiHandle GetColorRGB(KlxColorValue colour, int create);

    // 0x00BBGGRR of a colour text: "0x..." hexadecimal, "r,g,b", a system or fixed colour word, or
    // the name of a colour entry; 0 when nothing matches.
    static KlxColorValue GetColorRef(const char* text);
    // The five corners of the outline that DrawRect draws with the selected pen (width: the pen's).
    static void DrawRectPoints(const KlxRect& rect, int width, KlxPoint corners[5]);
    // Draws the outline into dc (an HDC; nothing natively). Returns 0.
    static int DrawRect(void* dc, const KlxRect* rect, int width);
    int AdjustFonts(void*) { return 0; }
    // Shows the first submenu of menu (an HMENU) at the screen point, owned by the context-menu
    // owner window. 0 natively or without a menu.
    int OnContextMenu(void* menu, KlxPoint screen);
    void SetContextMenuOwner(void* window) { m_menuOwner = window; }

    int GetNumWindow() const { return m_windows.GetSize(); }
    int IsBusyRecalc() const { return m_busyRecalc; }
    void SetChartHeader(const char* text) { m_chartHeader = text; }
    const CTxt& GetChartHeader() const { return m_chartHeader; }
    int GetColorCount() const { return m_colors.GetSize(); }
    int GetPenCount() const { return m_pens.GetSize(); }
    int GetFontCount() const { return m_fonts.GetSize(); }
    CKLX_MouseTracker& MouseTracker() { return m_mouse; }
    CKLXChartDataPar& DataPar(int i) { return m_dataPar[i ? 1 : 0]; }

private:
    CKLXGraph() = default;
    void LoadColors();
    void LoadPens();
    void LoadFonts();
    CKLX_Color* FindColor(const char* name) const;
    CKLX_Pen* FindPen(const char* name) const;
    CKLX_Font* FindFont(const char* name) const;

    static CKLXGraph* s_instance;

    int m_initialized = 0;
    CKLX_MouseTracker m_mouse;
    CTypedPtrArray<SPtrArray, CKLX_Color*> m_colors;
    CTypedPtrArray<SPtrArray, CKLX_Font*> m_fonts;
    CTypedPtrArray<SPtrArray, CKLX_Pen*> m_pens;
    SPtrArray m_windows;  // owns nothing; never filled in this program
    CKLXChartDataPar m_dataPar[2];
    CTxt m_chartHeader;
    int m_busyRecalc = 0;
    void* m_menuOwner = nullptr;
    CTypedPtrArray<SPtrArray, CDataValueSet*> m_dataSets;  // owned
};
