// The portfolio window's popup menu and its commands: positions through the host, sorting, quote
// pages, the snapshot export and the display settings.
#include "ui/PortfolioModel.h"
#include "Core/Ini.h"
#include "Core/Launch.h"
#include "Core/Log.h"
#include "Core/MsgBox.h"
#include "Core/StrUtil.h"
#include "Core/UrlQuery.h"
#include "ui/ShellOpen.h"
#include <cstring>

namespace {
const char kSection[] = "Portfolio";

// Ties a menu command to its setting in the [Portfolio] section and to the template used until
// that setting exists; "%s" marks where the symbol goes.
struct QuotePage {
    unsigned id;
    const char* key;
    const char* defaultTemplate;
};
// GetMenuItems pairs the rows by index with its own list of four menu texts, so a row added or
// moved here needs the same change there.
const QuotePage kQuotePages[] = {
    {KLX_PCMD_PAGE_GOOGLE, "URLGoogle", "https://www.google.com/finance?q=%s"},
    {KLX_PCMD_PAGE_YAHOO, "URLYahoo", "https://finance.yahoo.com/quote/%s"},
    {KLX_PCMD_PAGE_WSJ, "URLWSJ", "https://www.wsj.com/market-data/quotes/%s"},
    {KLX_PCMD_PAGE_FUNDAMENTALS, "URLFUND", "https://finance.yahoo.com/quote/%s/key-statistics"},
};

bool IsWebAddress(const char* text) {
    return StrCmpNoCase("http://", text, 2) == 0 || StrCmpNoCase("https://", text, 2) == 0;
}

KlxPortfolioMenuItem Item(unsigned id, const std::string& text, bool checked = false) {
    KlxPortfolioMenuItem item;
    item.id = id;
    item.text = text;
    item.checked = checked;
    return item;
}
KlxPortfolioMenuItem Separator() {
    KlxPortfolioMenuItem item;
    item.kind = KlxPortfolioMenuItem::SEPARATOR;
    return item;
}
}  // namespace

// Builds the address of a symbol's page from a template. Returns 0, or -1 with url left empty when
// the template is null or no web address; a null symbol counts as an empty one. With ABC as the
// symbol, a template ending in quote/%s/key-statistics gives quote/ABC/key-statistics.
int BuildQuotePageUrl(const char* pageTemplate, const char* symbol, CTxt& url) {
    url.Empty();
    if (!pageTemplate || !IsWebAddress(pageTemplate)) return -1;
    CTxt encoded;
    AppendQueryValue(symbol ? symbol : "", encoded);
    // The template is no format: only "%s" is replaced, every other '%' stays as written.
    for (const char* p = pageTemplate; *p; ++p) {
        // At the last character p[1] is the terminating zero, so a lone '%' at the end is copied
        // like other text.
        if (p[0] == '%' && p[1] == 's') {
            url += encoded;
            ++p;
        } else {
            url.Add(*p);
        }
    }
    return 0;
}

// Returns the menu as a flat list in display order; the items between SUBMENU_BEGIN and
// SUBMENU_END form the submenu. The list is built anew on each call, so texts and check marks
// follow the current position and settings.
std::vector<KlxPortfolioMenuItem> CKLXPortfolioModel::GetMenuItems() const {
    std::vector<KlxPortfolioMenuItem> items;
    items.push_back(Item(KLX_PCMD_ADD, "Add new Position"));
    // Close and modify pass current on to the host as it is, so they are offered only when there
    // is a position.
    if (current) {
        CTxt size, text;
        current->GetText(&size, KLX_PTXT_MENU, 0);
        text.Format("Modify Position: %s", static_cast<const char*>(size));
        items.push_back(Item(KLX_PCMD_MODIFY, static_cast<const char*>(text)));
        text.Format("Close Position: %s", static_cast<const char*>(size));
        items.push_back(Item(KLX_PCMD_CLOSE, static_cast<const char*>(text)));
        items.push_back(Separator());
        const char* sym = current->symbol;
        static const char* const kPageTexts[] = {"Chart & News for %s (Google)", "Chart & News for %s (Yahoo)",
                                                 "Chart & News for %s (WSJ)", "Fundamentals for %s"};
        for (int i = 0; i < 4; ++i) {
            text.Format(kPageTexts[i], sym);
            items.push_back(Item(kQuotePages[i].id, static_cast<const char*>(text)));
        }
    }
    items.push_back(Separator());
    // The text names what a click will do, not the present state: with details shown it reads
    // Hide.
    items.push_back(Item(KLX_PCMD_DETAILS, showDetails ? "Hide Position Details" : "Show Position Details"));
    items.push_back(Item(KLX_PCMD_SCALE, IniGetBool(kSection, "ShowScale", 1) ? "Hide Scale" : "Show Scale"));
    items.push_back(Separator());
    KlxPortfolioMenuItem sortMenu;
    sortMenu.kind = KlxPortfolioMenuItem::SUBMENU_BEGIN;
    sortMenu.text = "Sort by";
    items.push_back(sortMenu);
    items.push_back(Item(KLX_PCMD_SORT_AMOUNT_UP, "Profit Amount($) - Ascending"));
    items.push_back(Item(KLX_PCMD_SORT_PERCENT_UP, "Profit Percent(%) - Ascending"));
    items.push_back(Item(KLX_PCMD_SORT_SYMBOL_UP, "Symbol - Ascending"));
    items.push_back(Separator());
    items.push_back(Item(KLX_PCMD_SORT_AMOUNT_DOWN, "Profit Amount($) - Descending"));
    items.push_back(Item(KLX_PCMD_SORT_PERCENT_DOWN, "Profit Percent(%) - Descending"));
    items.push_back(Item(KLX_PCMD_SORT_SYMBOL_DOWN, "Symbol - Descending"));
    KlxPortfolioMenuItem sortEnd;
    sortEnd.kind = KlxPortfolioMenuItem::SUBMENU_END;
    items.push_back(sortEnd);
    items.push_back(Separator());
    items.push_back(Item(KLX_PCMD_EXPORT, "Export current Positions to Spreadsheet"));
    items.push_back(Separator());
    items.push_back(Item(KLX_PCMD_SOURCE_INTERNET, "Data Source - Internet", dataSource == KLX_PORTFOLIO_INTERNET));
    items.push_back(
        Item(KLX_PCMD_SOURCE_TRADESTATION, "Data Source - TradeStation", dataSource == KLX_PORTFOLIO_TRADESTATION));
    items.push_back(
        Item(KLX_PCMD_SOURCE_MULTICHARTS, "Data Source - MultiCharts", dataSource == KLX_PORTFOLIO_MULTICHARTS));
    items.push_back(Separator());
    items.push_back(Item(KLX_PCMD_GLOBAL_PERCENT, "Display Global (%)", refMode == 1));
    items.push_back(Item(KLX_PCMD_GLOBAL_AMOUNT, "Display Global ($)", refMode == 2));
    items.push_back(Item(KLX_PCMD_LOCAL_PERCENT, "Display Local (%)", refMode == 3));
    return items;
}

// Answers whether the id is one of the menu's, not whether the command worked: a missing host or a
// failed save is reported to the user and still gives true.
bool CKLXPortfolioModel::RunCommand(unsigned id) {
    switch (id) {
        case KLX_PCMD_CLOSE:
            if (!host) {
                ShowError("Missing Position interface function!");
                break;
            }
            host->ClosePosition(current);
            break;
        case KLX_PCMD_MODIFY:
            if (!host) {
                ShowError("Missing Position interface function!");
                break;
            }
            if (host->ModifyPosition(current) >= 0) {
                CTxt message;
                if (UpdatePortfolio(&message) < 0) ShowError(message);
            }
            break;
        case KLX_PCMD_ADD: {
            if (!host) {
                ShowError("Missing Add Position function!");
                break;
            }
            // The host gets a new position to fill in; when it answers below 0 the object is
            // deleted here, otherwise the pointer goes to AddPositionToList instead.
            auto* position = new CKLXPortfolioPos;
            if (host->AddPosition(position) >= 0)
                AddPositionToList(position);
            else
                delete position;
            break;
        }
        case KLX_PCMD_SORT_AMOUNT_UP:
        case KLX_PCMD_SORT_PERCENT_UP:
        case KLX_PCMD_SORT_SYMBOL_UP:
        case KLX_PCMD_SORT_AMOUNT_DOWN:
        case KLX_PCMD_SORT_PERCENT_DOWN:
        case KLX_PCMD_SORT_SYMBOL_DOWN:
            // The menu ids themselves serve as sort orders, so renumbering them changes what
            // SortPositions receives.
            SortPositions(static_cast<int>(id));
            break;
        case KLX_PCMD_PAGE_GOOGLE:
        case KLX_PCMD_PAGE_YAHOO:
        case KLX_PCMD_PAGE_WSJ:
        case KLX_PCMD_PAGE_FUNDAMENTALS:
            OpenQuotePage(id);
            break;
        case KLX_PCMD_EXPORT:
            RunExport();
            break;
        case KLX_PCMD_SOURCE_INTERNET:
        case KLX_PCMD_SOURCE_TRADESTATION:
        case KLX_PCMD_SOURCE_MULTICHARTS:
            // Depends on the three source ids being consecutive in this order: the first gives 1,
            // the next 2, the last 3.
            SetDataSource(static_cast<int>(id - KLX_PCMD_SOURCE_INTERNET) + 1);
            break;
        case KLX_PCMD_GLOBAL_PERCENT:
        case KLX_PCMD_GLOBAL_AMOUNT:
        case KLX_PCMD_LOCAL_PERCENT:
            // Same arithmetic for 1 to 3, the values that GetMenuItems compares refMode with for
            // its check marks.
            SetRefMode(static_cast<int>(id - KLX_PCMD_GLOBAL_PERCENT) + 1);
            break;
        case KLX_PCMD_DETAILS:
            showDetails = showDetails ? 0 : 1;
            IniSetBool(kSection, "ShowTT", showDetails);
            break;
        case KLX_PCMD_SCALE:
            // No member is changed here: the stored setting itself is flipped. The default must
            // equal the one GetMenuItems reads; with no setting yet, 1 is assumed and 0 written.
            IniSetBool(kSection, "ShowScale", IniGetBool(kSection, "ShowScale", 1) ? 0 : 1);
            break;
        default:
            // Ids within the command range but without a case are still claimed; ids outside it
            // are left to the caller.
            return id >= KLX_PORTFOLIO_FIRST_COMMAND && id <= KLX_PORTFOLIO_LAST_COMMAND;
    }
    return true;
}

void CKLXPortfolioModel::OpenQuotePage(unsigned id) {
    if (!current) return;
    for (const QuotePage& page : kQuotePages) {
        if (page.id != id) continue;
        CTxt pageTemplate, url;
        IniReadTxt(kSection, page.key, page.defaultTemplate, pageTemplate);
        // Writing the template back leaves the key in the settings after the first use, so the
        // entry named in the error text below is there to edit.
        IniWriteString(kSection, page.key, pageTemplate);
        if (BuildQuotePageUrl(pageTemplate, current->symbol, url) < 0) {
            CTxt text;
            text.Format("The quote page of %s is no web address (http:// or https://):\r\n%s\r\nSee [%s] %s.",
                        static_cast<const char*>(current->symbol), static_cast<const char*>(pageTemplate), kSection,
                        page.key);
            ShowError(text);
            return;
        }
        const int opened = KlxShellOpen(url);
        LOGTRACE("Portfolio", 1, "Open(%d): %s", opened, static_cast<const char*>(url));
        // Failures come as negative codes, shown without the sign: -5 reads as error 5.
        if (opened < 0) {
            CTxt text;
            text.Format("Cannot open %s (error %d)", static_cast<const char*>(url), -opened);
            ShowError(text);
        }
        return;
    }
}

void CKLXPortfolioModel::RunExport() {
    CTxt message;
    if (ExportSnapshot(&message) < 0) {
        ShowError(message);
        return;
    }
    CTxt question;
    // On success ExportSnapshot has replaced message with the path of the file, so the question
    // shows the path and the same text goes to the viewer.
    question.Format("%s\r\n\r\nView exported file?\r\n", static_cast<const char*>(message));
    if (MsgBoxParent(question, 4, BoxOwner()) == KLX_IDYES) ViewCSV(message, 1, 'X');
}
