#pragma once
// CKLXPortfolioModel: everything of the portfolio window that is not a window - the list of open
// positions with its sort orders, the portfolio file with its backup, mirror and snapshot, the
// settings of section "Portfolio", the popup menu's items and its commands through the host
// interface. CKLXPortfolio (ui/Portfolio.h) adds the window that paints and handles the mouse.
//
// Files are kept under KlxPortfolioRoot() (ui/PortfolioFolders.h); every file the window writes is
// replaced only by a complete new one. Interface thread only.
#include "Core/PtrArray.h"
#include "Core/Txt.h"
#include "ui/PortfolioHost.h"
#include "ui/PortfolioPos.h"
#include <string>
#include <vector>

// Popup-menu commands of the portfolio window.
enum KlxPortfolioCommand : int {
    KLX_PCMD_CLOSE = 64001,
    KLX_PCMD_MODIFY = 64002,
    KLX_PCMD_ADD = 64003,
    KLX_PCMD_SORT_AMOUNT_UP = 64004,
    KLX_PCMD_SORT_PERCENT_UP = 64005,
    KLX_PCMD_SORT_SYMBOL_UP = 64006,
    KLX_PCMD_SORT_AMOUNT_DOWN = 64007,
    KLX_PCMD_SORT_PERCENT_DOWN = 64008,
    KLX_PCMD_SORT_SYMBOL_DOWN = 64009,
    KLX_PCMD_PAGE_GOOGLE = 64010,
    KLX_PCMD_PAGE_YAHOO = 64011,
    KLX_PCMD_PAGE_WSJ = 64012,
    KLX_PCMD_PAGE_FUNDAMENTALS = 64013,
    KLX_PCMD_EXPORT = 64014,
    KLX_PCMD_SOURCE_INTERNET = 64015,
    KLX_PCMD_SOURCE_TRADESTATION = 64016,
    KLX_PCMD_SOURCE_MULTICHARTS = 64017,
    KLX_PCMD_GLOBAL_PERCENT = 64018,
    KLX_PCMD_GLOBAL_AMOUNT = 64019,
    KLX_PCMD_LOCAL_PERCENT = 64020,
    KLX_PCMD_DETAILS = 64022,
    KLX_PCMD_SCALE = 64023,
};
constexpr unsigned KLX_PORTFOLIO_FIRST_COMMAND = 64001;
constexpr unsigned KLX_PORTFOLIO_LAST_COMMAND = 64099;

// Data sources the host is to take prices from (DataSource setting).
constexpr int KLX_PORTFOLIO_INTERNET = 1;
constexpr int KLX_PORTFOLIO_TRADESTATION = 2;
constexpr int KLX_PORTFOLIO_MULTICHARTS = 3;

// One entry of the popup menu, in menu order.
struct KlxPortfolioMenuItem {
    enum Kind { ITEM, SEPARATOR, SUBMENU_BEGIN, SUBMENU_END };
    Kind kind = ITEM;
    unsigned id = 0;
    std::string text;  // items and submenus
    bool checked = false;
};

// The page address of symbol from a quote-page template: every "%s" becomes the percent-encoded
// symbol, the rest stays as written. 0, or -1 (url empty) when the template is no http or https
// address, so a setting can never make the shell start a program.
int BuildQuotePageUrl(const char* pageTemplate, const char* symbol, CTxt& url);

class CKLXPortfolioModel {
public:
    CKLXPortfolioModel();  // drawing defaults, settings, the mirror's folder
    virtual ~CKLXPortfolioModel();
    CKLXPortfolioModel(const CKLXPortfolioModel&) = delete;
    CKLXPortfolioModel& operator=(const CKLXPortfolioModel&) = delete;

    // --- positions (owned)
    int GetCount() const { return m_positions.GetSize(); }
    CKLXPortfolioPos* GetPosition(int i) const { return m_positions.GetAt(i); }
    // The first position whose tile (from the last paint) holds the point; right and bottom edges
    // are outside. Null when none.
    CKLXPortfolioPos* GetPositionAt(int x, int y) const;
    void RemovePositions();
    // Sorts by command (64004..64009), which becomes the sort key. The count; 0 when there are
    // fewer than two positions or the command is no sort (nothing changes then).
    int SortPositions(int command);
    int GetSortKey() const { return m_sortKey; }
    // Takes position, applies its multiplier, appends it and saves; a failed save is shown in an
    // error box (the position stays). 0.
    int AddPositionToList(CKLXPortfolioPos* position);

    // --- files (results and messages as the line-file writer's: 0 "Saved ..."; -1 "Cannot open";
    // -2 "Cannot write")
    // Backup copy of the portfolio file, mirror file, then the portfolio file itself.
    int UpdatePortfolio(CTxt* message);
    int WriteMirror(CTxt* message);
    int SavePositions(const char* path, CTxt* message);
    // <root>/<name>_Snapshot.csv; on success message is the file's path.
    int ExportSnapshot(CTxt* message);
    CTxt BackupPath() const;  // <root>/Backup/<name>-<YYYYMMDD_HHMMSS>.txt for now

    // --- settings
    // 0 when unchanged; else logs the change, stores it, writes RefMode / DataSource and gives 1.
    int SetRefMode(int mode);
    int SetDataSource(int source);
    static int GetDataSourceName(int source, CTxt* out);
    // Writes the window's colour, pen and font defaults and loads the drawing tables.
    static void InitIniPortfolio();
    // The command a double click sends (PositionDoubleClick).
    static unsigned DoubleClickCommand();

    // --- popup menu and commands (for the current position, which may be null)
    std::vector<KlxPortfolioMenuItem> GetMenuItems() const;
    // Runs a command 64001..64099; true when it was one of the window's (others do nothing).
    bool RunCommand(unsigned id);

    CTxt portfolioFile;  // set by the host
    CTxt notice;         // drawn at the bottom right; empty: the built-in line
    CKLXPortfolioHost* host = nullptr;  // not owned
    CKLXPortfolioPos* current = nullptr;  // under the mouse or last clicked
    double cursorPrice = 0;  // at the mouse inside the current tile; 0: none
    int dataSource = KLX_PORTFOLIO_INTERNET;
    int refMode = 1;
    int showDetails = 1;  // tooltips (ShowTT)
    double neutralBand = 0.1;  // percent around the entry drawn as neither gain nor loss
    int busy = 0, closing = 0;  // nothing is painted while set
    double percentTarget = 3, percentStop = 2;  // read for hosts; the window does not use them
    CTxt mirrorFile, backupFolder, quotesFolder;

protected:
    // The window boxes are owned by and captioned with (the parent window); null without one.
    virtual void* BoxOwner() const { return nullptr; }
    virtual void ShowError(const char* text);

private:
    void OpenQuotePage(unsigned id);
    void RunExport();

    CTypedPtrArray<SPtrArray, CKLXPortfolioPos*> m_positions;
    int m_sortKey = KLX_PCMD_SORT_PERCENT_DOWN;
};
