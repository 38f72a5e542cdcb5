// The portfolio's list of positions, its sort orders and its settings.
#include "ui/PortfolioModel.h"
#include "Core/FileUtil.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "ui/PortfolioFolders.h"
#include <algorithm>
#include <cctype>
#include <vector>

namespace {
const char kSection[] = "Portfolio";

// Ordering of symbols ignoring case: <0, 0 or >0.
int CompareSymbols(const CKLXPortfolioPos& a, const CKLXPortfolioPos& b) {
    // tolower is undefined for negative values other than EOF, so characters above 127 must be
    // read as unsigned.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(static_cast<const char*>(a.symbol));
    const unsigned char* q = reinterpret_cast<const unsigned char*>(static_cast<const char*>(b.symbol));
    for (;; ++p, ++q) {
        const int x = std::tolower(*p), y = std::tolower(*q);
        // The loop ends at the first difference or at the terminator both share. A shorter symbol
        // sorts first: "AB" against "ABC" compares 0 with 'c'.
        if (x != y || x == 0) return x - y;
    }
}

// Comparing avoids the loss of a subtraction cast to int, where 0.4 - 0.1 would count as equal.
int CompareNumbers(double x, double y) { return x < y ? -1 : (x > y ? 1 : 0); }

// The order of command between a and b: <0 when a comes first.
int ComparePositions(int command, const CKLXPortfolioPos& a, const CKLXPortfolioPos& b) {
    // Symbol orders return here, before any profit is computed; descending order is the same
    // comparison with its arguments swapped.
    switch (command) {
        case KLX_PCMD_SORT_SYMBOL_UP:
            return CompareSymbols(a, b);
        case KLX_PCMD_SORT_SYMBOL_DOWN:
            return CompareSymbols(b, a);
        default:
            break;
    }
    const double profitA = a.GetProfitAt(a.currentPrice), profitB = b.GetProfitAt(b.currentPrice);
    int order = 0;
    switch (command) {
        case KLX_PCMD_SORT_AMOUNT_UP:
            order = CompareNumbers(profitA, profitB);
            break;
        case KLX_PCMD_SORT_AMOUNT_DOWN:
            order = CompareNumbers(profitB, profitA);
            break;
        case KLX_PCMD_SORT_PERCENT_UP:
            order = CompareNumbers(a.GetPercentAt(a.currentPrice), b.GetPercentAt(b.currentPrice));
            break;
        default:
            order = CompareNumbers(b.GetPercentAt(b.currentPrice), a.GetPercentAt(a.currentPrice));
            break;
    }
    // Ties in amount or percent fall back to the symbol from A to Z, whichever direction was
    // chosen. Two positions in one symbol with equal percent are then ordered by profit, larger
    // first.
    if (order == 0) order = CompareSymbols(a, b);
    if (order == 0)
        order = command == KLX_PCMD_SORT_AMOUNT_UP ? CompareNumbers(profitA, profitB) : CompareNumbers(profitB, profitA);
    return order;
}

// A scale the settings file may hold that the window does not know is taken as the first.
int KnownRefMode(int mode) { return mode >= 1 && mode <= 3 ? mode : 1; }
}  // namespace

CKLXPortfolioModel::CKLXPortfolioModel() {
    InitIniPortfolio();
    dataSource = IniGetInt(kSection, "DataSource", KLX_PORTFOLIO_INTERNET);
    refMode = KnownRefMode(IniGetInt(kSection, "RefMode", 1));
    percentTarget = IniGetFloat(kSection, "PercentTarget", 3);
    percentStop = IniGetFloat(kSection, "PercentStop", 2);
    showDetails = IniGetBool(kSection, "ShowTT", 1);
    // These paths are taken once, at construction; a later KlxSetPortfolioRoot does not change
    // them.
    mirrorFile = KlxPortfolioMirrorFile();
    MakeDirs(mirrorFile, 1);
    quotesFolder = KlxPortfolioQuotesFolder();
    backupFolder = KlxPortfolioBackupFolder();
}

CKLXPortfolioModel::~CKLXPortfolioModel() { RemovePositions(); }

// Each entry starts with the name by which the painting code asks for it: "PenPosFrame|Blue|3" is
// what NamedPen("PenPosFrame") refers to. Rename an entry here and its use there together.
void CKLXPortfolioModel::InitIniPortfolio() {
    IniWriteString("COLOR", "1", "Default|Black");
    static const char* const kColors[][2] = {
        {"2", "ColorBackground|Cyan"}, {"3", "ColorPosFrame|Blue"}, {"4", "ColorPosArea|White"},
        {"5", "ColorPosPos|Olive"},    {"6", "ColorPosMid|Blue"},   {"7", "ColorPosNeg|Red"},
        {"8", "ColorCR|Blue"},         {"9", "ColorPosRect|Black"},
    };
    for (const auto& entry : kColors) IniDefaultTxt("COLOR", entry[0], entry[1], 0);
    IniDefaultTxt("PEN", "1", "PenPosFrame|Blue|3", 0);
    IniDefaultTxt("PEN", "2", "PenCR|Black|1", 0);
    IniDefaultTxt("FONT", "1", "FontPos|Arial|12|Bold", 0);
    IniDefaultTxt("FONT", "2", "FontCR|Arial|10|Normal|1|", 0);
    IniDefaultTxt("FONT", "3", "FontPrc|Arial|12|Normal|", 0);
    IniDefaultTxt("FONT", "4", "FontSym|Arial|18|Bold|", 0);
    // This comes last so that the tables are loaded with the entries above in place. Without a
    // graph instance only the settings are written.
    if (CKLXGraph* graph = CKLXGraph::Instance()) graph->InitObjects(0);
}

CKLXPortfolioPos* CKLXPortfolioModel::GetPositionAt(int x, int y) const {
    for (int i = 0; i < GetCount(); ++i) {
        const KlxRect& r = m_positions[i]->tileRect;
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return m_positions[i];
    }
    return nullptr;
}

// The positions are deleted, so every pointer obtained from GetPosition or GetPositionAt is
// invalid afterwards. current is cleared for that reason, and cursorPrice with it because it
// belongs to the current position.
void CKLXPortfolioModel::RemovePositions() {
    for (int i = 0; i < GetCount(); ++i) delete m_positions[i];
    m_positions.RemoveAll();
    current = nullptr;
    cursorPrice = 0;
}

int CKLXPortfolioModel::SortPositions(int command) {
    // The range test relies on the six sort commands having consecutive ids.
    if (command < KLX_PCMD_SORT_AMOUNT_UP || command > KLX_PCMD_SORT_SYMBOL_DOWN) return 0;
    if (GetCount() < 2) return 0;
    m_sortKey = command;
    // While busy is set DrawPortfolio draws nothing, so a paint cannot walk a half-rewritten list.
    busy = 1;
    std::vector<CKLXPortfolioPos*> list(m_positions.GetData(), m_positions.GetData() + GetCount());
    // Positions that compare equal keep their previous order, so repeating a sort does not shuffle
    // them.
    std::stable_sort(list.begin(), list.end(), [command](const CKLXPortfolioPos* a, const CKLXPortfolioPos* b) {
        return ComparePositions(command, *a, *b) < 0;
    });
    // Only pointers move. current still refers to the same position after the sort, while an index
    // kept from before may not.
    for (int i = 0; i < GetCount(); ++i) m_positions.SetAt(i, list[static_cast<size_t>(i)]);
    busy = 0;
    return GetCount();
}

// The list owns position from here on, so the caller must not delete it. The new entry goes to the
// end; the list is not sorted again. Null is ignored and gives the same 0 as success.
int CKLXPortfolioModel::AddPositionToList(CKLXPortfolioPos* position) {
    if (!position) return 0;
    busy = 1;
    position->ApplyMultiplier();
    m_positions.Add(position);
    CTxt message;
    // The error box runs its own message loop, so paint messages can arrive while it is open; busy
    // is still set then and keeps the positions undrawn.
    if (UpdatePortfolio(&message) < 0) ShowError(message);
    busy = 0;
    return 0;
}

int CKLXPortfolioModel::SetRefMode(int mode) {
    if (mode == refMode) return 0;
    LOGTRACE("Portfolio", 1, "Ref Mode Changed: %d -> %d", refMode, mode);
    // The mode is stored as given; KnownRefMode checks it only when settings are loaded, so
    // callers should pass 1 to 3.
    refMode = mode;
    IniSetInt(kSection, "RefMode", mode);
    return 1;
}

int CKLXPortfolioModel::SetDataSource(int source) {
    if (source == dataSource) return 0;
    CTxt before, after;
    GetDataSourceName(dataSource, &before);
    GetDataSourceName(source, &after);
    // The casts are needed because a CTxt object cannot be passed through a printf-style argument
    // list as a string.
    LOGTRACE("Portfolio", 1, "Source Changed: %s(%d) -> %s(%d)", static_cast<const char*>(before), dataSource,
             static_cast<const char*>(after), source);
    dataSource = source;
    IniSetInt(kSection, "DataSource", source);
    return 1;
}

int CKLXPortfolioModel::GetDataSourceName(int source, CTxt* out) {
    if (!out) return 0;
    switch (source) {
        case KLX_PORTFOLIO_INTERNET:
            *out = "Internet";
            break;
        case KLX_PORTFOLIO_TRADESTATION:
            *out = "Tradestation";
            break;
        case KLX_PORTFOLIO_MULTICHARTS:
            *out = "MultiCharts";
            break;
        default:
            *out = "(Unknown)";
            break;
    }
    return out->GetLength();
}

unsigned CKLXPortfolioModel::DoubleClickCommand() {
    // The default of 1 and any value other than 2, 3 or 4 open the modify command.
    switch (IniGetInt(kSection, "PositionDoubleClick", 1)) {
        case 2:
            return KLX_PCMD_PAGE_GOOGLE;
        case 3:
            return KLX_PCMD_PAGE_YAHOO;
        case 4:
            return KLX_PCMD_PAGE_WSJ;
        default:
            return KLX_PCMD_MODIFY;
    }
}

// Virtual, so a derived class can present the text differently. With the base BoxOwner the box has
// no owner window.
void CKLXPortfolioModel::ShowError(const char* text) { MsgBoxParent(text, 2, BoxOwner()); }
