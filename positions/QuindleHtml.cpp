// The converter's HTML statements: the activity statement (IB), the yearly statement (IBYR) and the
// daily activity statement (IBDAY), read from the flat tag list of the page. Rows are TR tags,
// cells the TD tags up to the row's closing tag; a cell a row does not have reads as empty.
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/SysUtil.h"
#include "positions/QuindleConv.h"

namespace {

// Nodes between a matched tag and its closing tag.
int NodesInside(const RootPlainNode& nodes, uint32_t id) {
    // For an opening tag the list gives the id of its closing tag here. A partner that does not
    // lie behind the tag means there is no closing tag to count up to, and the result is 0.
    const uint32_t partner = nodes.GetNodeParentID(id);
    return partner > id ? static_cast<int>(partner - id) - 1 : 0;
}

// The cells of one row. Statement pages hold millions of tags: rows and cells are read from the
// list's compact tags, so the import makes no node for them.
class CHtmlRow {
public:
    // Keeps a reference to the list, which must outlive the row. Without a closing tag behind tr
    // the loop does not run and the row has no cells. The scan is flat, so TD tags of a table
    // nested in the row are counted as cells too and shift the later indexes.
    CHtmlRow(const RootPlainNode& nodes, uint32_t tr) : m_nodes(nodes) {
        const uint32_t close = nodes.GetNodeParentID(tr);
        for (uint32_t id = tr + 1; id < close; ++id) {
            const char* tag = nodes.GetNodeTag(id);
            if (tag && StrCmpNoCase(tag, "TD", 1) == 0) m_cells.push_back(id);
        }
    }
    // The cell's content without CR, LF, tab and blanks (dashes first replace blanks); empty when
    // the row has no such cell.
    CTxt Text(int cell, bool blanksToDashes = false) const {
        CTxt t;
        // Id 0 stands for "no cell", so t stays empty and a short row needs no check by the
        // caller.
        if (const uint32_t id = Cell(cell)) t = m_nodes.GetNodeContent(id);
        Clean(t, blanksToDashes);
        return t;
    }
    // The id of the cell's tag; 0 when the row has no such cell.
    uint32_t Cell(int cell) const {
        return cell >= 0 && cell < static_cast<int>(m_cells.size()) ? m_cells[static_cast<size_t>(cell)] : 0;
    }
    static void Clean(CTxt& t, bool blanksToDashes) {
        // Has to come before the removal below, which would otherwise delete the blanks that are
        // to become dashes.
        if (blanksToDashes) t.Replace(' ', '-');
        t.RemoveCharList("\r\n\t ");
    }

private:
    const RootPlainNode& m_nodes;
    std::vector<uint32_t> m_cells;
};

// Takes the text by value because the commas are cut out of it. The std::string copy gives
// ParsePriceTxt a writable buffer. An empty cell counts as 0.
double Number(CTxt text) {
    text.RemoveChar(',');
    if (text.IsEmpty()) return 0;
    std::string s(static_cast<const char*>(text));
    return ParsePriceTxt(&s[0]);
}

}  // namespace

// Returns -1 when the page cannot be read, -2 when it cannot be split into tags, and otherwise the
// result of the parser for the statement type: the size of m_lines, or -3 when a section is not
// found. A type other than kIB and kIBYR is read as a daily statement.
int CQuindleConv::ParseHtml(CTxt& msg) {
    CTxt page;
    if (page.LoadFromFile(m_inputPath) < 0) {
        // After a failed load page holds the error text instead of the content.
        msg = page;
        return -1;
    }
    m_nodes.ReleaseAllNodes();
    if (m_nodes.LoadHTM(page, msg) < 0) return -2;
    page.Empty();  // the list holds its own texts
    // A missing account id is just traced and does not stop the import.
    ReadAccount();
    if (m_type == QuindleType::kIB) return ParseActivity(msg);
    if (m_type == QuindleType::kIBYR) return ParseYearly(msg);
    return ParseDaily(msg);
}

// Takes the first non-empty TD after the label cell, in whatever row it stands, so blank spacer
// cells between label and value do no harm. Ids count from 1, hence the inclusive upper bound.
// m_account keeps its old value when nothing is found.
void CQuindleConv::ReadAccount() {
    if (const uint32_t label = m_nodes.FindContentTagID("TD", "AccountID")) {
        for (uint32_t id = label + 1; id <= static_cast<uint32_t>(m_nodes.GetNumNode()); ++id) {
            const char* tag = m_nodes.GetNodeTag(id);
            if (!tag || StrCmpNoCase(tag, "TD", 1) != 0) continue;
            CTxt t(m_nodes.GetNodeContent(id));
            CHtmlRow::Clean(t, false);
            if (t.IsEmpty()) continue;
            m_account = t;
            return;
        }
    }
    LOGTRACE("QndConv", 1, "Did not find Account ID");
}

namespace {

// The date and time cell "yyyy-mm-dd, hh:mm:ss" (blanks removed) into dt; false when not valid.
bool ReadDateTime(const CTxt& text, CKLXDateTime& dt, bool trimDashes) {
    const char* s = text;
    const char* comma = std::strchr(s, ',');
    std::string date(s, comma ? static_cast<size_t>(comma - s) : std::strlen(s));
    CTxt time(comma ? comma + 1 : "");
    // When blanks were turned into dashes, "2024-03-15, 09:30:00" arrives as
    // "2024-03-15,-09:30:00"; the dash in front of the time has to go before it can be read.
    if (trimDashes) time.Trim('-');
    // On failure dt may be left half filled, so a caller has to drop the row when the result is
    // false.
    dt.Reset();
    if (dt.SetDTDash(date.c_str(), 1) != 1) return false;
    if (dt.SetTime(time) < 0) return false;
    return dt.IsValid() == 1;
}

}  // namespace

// Rows of a statement section: the ids of the TR tags after 'from' up to 'to' (exclusive ids),
// each with enough nodes inside.
template <typename RowFn>
static void ForEachRow(const RootPlainNode& nodes, uint32_t from, uint32_t to, int minInside, RowFn fn) {
    for (uint32_t id = from + 1; id < to; ++id) {
        const char* tag = nodes.GetNodeTag(id);
        // The minimum counts nodes of every kind inside the row, not cells, so short rows such as
        // headings are passed over before any cell is collected.
        if (!tag || StrCmpNoCase(tag, "TR", 1) != 0 || NodesInside(nodes, id) < minInside) continue;
        fn(id);
    }
}

// The common start of a trade row: clears the previous transaction and then fills symbol, date,
// quantity and action. Price, amount and commission are left to the caller, because their columns
// differ between the statements. On false the caller must skip the row, as the members are then
// only partly filled.
bool CQuindleConv::StartHtmlTrade(const CTxt& symbol, const CTxt& dateTime, const CTxt& quantity, uint32_t node,
                                  bool dashes) {
    ClearTrans();
    m_symbol = symbol;
    if (m_symbol.IsEmpty()) {
        LOGTRACE("QndConv", 1, "Missing symbol in Node %u", node);
        return false;
    }
    m_dateTimeText = dateTime;
    if (!ReadDateTime(m_dateTimeText, m_dateTime, dashes)) {
        LOGTRACE("QndConv", 1, "Invalid date %u (%s)", node, static_cast<const char*>(m_dateTimeText));
        return false;
    }
    m_quantity = Number(quantity);
    // Keeps the later casts of the quantity to int32_t and int64_t within range.
    if (!IsShareQuantity(m_quantity)) return false;
    // The sign of the quantity decides the side. "BUY " is padded to the four characters of
    // "SELL".
    m_action = m_quantity < 0 ? "SELL" : "BUY ";
    return true;
}

// Narrows the page step by step: the transactions heading, the stocks heading behind it, then the
// range of rows. Each step that finds nothing ends with -3 and a message. The result is otherwise
// the size of m_lines.
int CQuindleConv::ParseActivity(CTxt& msg) {
    uint32_t trans = m_nodes.FindContentTagID("TD", "TRANSACTIONS");
    if (!trans) trans = m_nodes.FindContentTagID("P", "TRANSACTIONS");
    if (!trans) {
        msg = "Did not find any Transactions";
        return -3;
    }
    // Searching from the transactions heading onwards skips a "Stocks" cell that stands earlier on
    // the page.
    const int after = static_cast<int>(trans);
    uint32_t stocks = m_nodes.FindContentTagID("TD", "Stocks", after);
    if (!stocks) stocks = m_nodes.FindContentTagID("TH", "Stocks", after);
    if (!stocks) {
        msg = "Did not find any Stock Transactions";
        return -3;
    }
    uint32_t from = stocks, to = 0;
    const uint32_t table = m_nodes.FindTagID("TABLE", static_cast<int>(from));
    // A table with a closing tag gives exact bounds. Otherwise the rows run from the stocks
    // heading to the next section text found, "Cash Activity" before "Interest Paid".
    if (table && m_nodes.GetNodeParentID(table) > table) {
        from = table;
        to = m_nodes.GetNodeParentID(table);
    } else {
        uint32_t bound = m_nodes.FindContentID("Cash Activity", static_cast<int>(from));
        if (!bound) bound = m_nodes.FindContentID("Interest Paid", static_cast<int>(from));
        if (!bound) {
            msg = "Did not find any Stock Transactions Table";
            return -3;
        }
        to = bound;
    }
    ForEachRow(m_nodes, from, to, 20, [&](uint32_t tr) {
        const CHtmlRow row(m_nodes, tr);
        if (!StartHtmlTrade(row.Text(0), row.Text(1), row.Text(3), tr, false)) return;
        m_price = Number(row.Text(4));
        m_amount = std::fabs(Number(row.Text(5)));
        m_commission = std::fabs(Number(row.Text(6)));
        // Commission raises the cost of a buy and lowers the proceeds of a sale: 1000.00 with a
        // commission of 1.50 becomes 1001.50 or 998.50.
        m_amount += m_quantity < 0 ? -m_commission : m_commission;
        CTxt amount;
        amount.Format("%10.2f", m_amount);
        // The amount goes in as text here and the numeric argument is 0; ParseYearlyPass does the
        // reverse and passes cents with a null text.
        AddTransLine(m_dateTime.GetDate(), m_dateTime.GetTime(), 6, 0, amount, "IB-HTM");
    });
    return m_lines.GetSize();
}

// Runs over the page twice from the same heading, first for stocks and then for futures. m_layout
// tells ParseYearlyPass which kind it is reading.
int CQuindleConv::ParseYearly(CTxt& msg) {
    uint32_t trans = m_nodes.FindContentTagID("TD", "TRANSACTIONS");
    if (!trans) trans = m_nodes.FindContentTagID("P", "TRANSACTIONS");
    if (!trans) {
        msg = "Did not find any Transactions";
        return -3;
    }
    const int from = static_cast<int>(trans);
    m_layout = 1;
    int r = ParseYearlyPass("Stocks", from, msg);
    if (r < 0) return r;
    m_layout = 3;
    r = ParseYearlyPass("Futures", from, msg);
    // Set back before the result is looked at, so a failed futures pass does not leave the futures
    // layout behind.
    m_layout = 1;
    return r < 0 ? r : m_lines.GetSize();
}

int CQuindleConv::ParseYearlyPass(const char* passName, int from, CTxt& msg) {
    uint32_t head = m_nodes.FindContentTagID("TD", passName, from);
    if (!head) head = m_nodes.FindContentTagID("TH", passName, from);
    if (!head) {
        LOGTRACE("QndConv", 1, "Did not find any %s Transactions", passName);
        // A missing section is no error: a statement with stocks alone, or futures alone, still
        // imports.
        return 0;
    }
    const uint32_t table = m_nodes.FindTagID("TABLE", static_cast<int>(head));
    if (!table || m_nodes.GetNodeParentID(table) <= table) {
        msg = "Did not find any Stock Transactions Table";
        return -3;
    }
    // Read once before the rows; it decides whether the contract factor is applied.
    const bool futures = m_layout == 3;
    ForEachRow(m_nodes, table, m_nodes.GetNodeParentID(table), 18, [&](uint32_t tr) {
        const CHtmlRow row(m_nodes, tr);
        if (!StartHtmlTrade(row.Text(0), row.Text(1), row.Text(3), tr, false)) return;
        const bool buy = m_quantity > 0;
        // This layout has separate price columns, cell 4 for buys and cell 5 for sales.
        m_price = Number(row.Text(buy ? 4 : 5));
        m_commission = std::fabs(Number(row.Text(7)));
        // The price becomes whole cents before the multiplication, so the product is in cents:
        // 12.34 for 100 shares is 1234 * 100 = 123400. MulSat holds an extreme product at the
        // 64-bit limit.
        int64_t amount = MulSat(RoundToInt64Dbl(m_price, 100), static_cast<int64_t>(m_quantity));
        if (futures) {
            if (StrCmpNoCase(m_symbol, m_lastFutures, 1) != 0) {
                // The roots below are compared case-sensitively, so the symbol has to be in
                // capitals first.
                m_symbol.MakeUpper();
                m_lastFutures = m_symbol;
                const struct {
                    const char* root;
                    float factor;
                } roots[] = {{"ES", 50}, {"ER", 100}, {"NQ", 20}, {"YM", 5}};
                for (const auto& root : roots)
                    if (std::strncmp(m_symbol, root.root, 2) == 0) m_futureFactor = root.factor;
            }
            // The first two letters of the symbol chose the factor. One ES contract at 4500.25 is
            // 450025 cents, times 50 gives 22501250.
            amount = MulSat(amount, static_cast<int64_t>(m_futureFactor));
        }
        const int64_t commission = RoundToInt64Dbl(m_commission, 100);
        amount = AddSat(amount, m_quantity < 0 ? -commission : commission);
        AddTransLine(m_dateTime.GetDate(), m_dateTime.GetTime(), 6, amount, nullptr, "IB-YEAR");
    });
    return 0;
}

// Stock and futures rows share one table body here, with the "Futures" cell as the divider: stock
// rows lie between the two headings, futures rows between the second heading and the end of the
// body. Both headings are therefore required.
int CQuindleConv::ParseDaily(CTxt& msg) {
    const uint32_t trans = m_nodes.FindContentTagID("/span", "<TRANSACTIONS(");
    if (!trans) {
        msg = "Did not find any Transactions";
        return -3;
    }
    const uint32_t stocks = m_nodes.FindContentTagID("TD", "Stocks", static_cast<int>(trans));
    if (!stocks) {
        msg = "Did not find any Stock Transactions";
        return -3;
    }
    // The body's opening tag is looked for just in front of the stocks heading: for heading id 100
    // the window is 94 to 99. Near the top of the page its start is held at 0.
    const int stocksPos = static_cast<int>(stocks) - 1;
    const uint32_t body = m_nodes.FindTagID("tbody", stocksPos > 5 ? stocksPos - 5 : 0, stocksPos);
    const uint32_t bodyEnd = m_nodes.GetNodeParentID(body);
    if (!body || bodyEnd <= body) {
        msg = "Did not find any Transactions Body";
        return -3;
    }
    const uint32_t futuresHead = m_nodes.FindContentTagID("TD", "Futures", static_cast<int>(stocks));
    if (!futuresHead) {
        msg = "Did not find Futures Transactions Section";
        return -3;
    }
    // The first cell may hold nested tags: its own text decoded, else the text after the next
    // closing span inside the cell.
    auto firstCell = [&](const CHtmlRow& row, bool dashes) {
        const uint32_t cell = row.Cell(0);
        CTxt t;
        // An empty symbol makes StartHtmlTrade refuse the row.
        if (!cell) return t;
        t = m_nodes.GetNodeContent(cell);
        if (NodesInside(m_nodes, cell) > 0) {
            t.ConvHTM2TXT();
            CHtmlRow::Clean(t, dashes);
            if (t.IsEmpty()) {
                // The search ends before the cell's closing tag, so a span of the next cell cannot
                // supply the symbol.
                const uint32_t span =
                    m_nodes.FindTagID("/span", static_cast<int>(cell), static_cast<int>(m_nodes.GetNodeParentID(cell)) - 1);
                if (span) t = m_nodes.GetNodeContent(span);
            }
        }
        CHtmlRow::Clean(t, dashes);
        return t;
    };
    // Reads what stock and futures rows have in common. Amount and commission stay with the
    // callers, since their columns differ.
    auto readRow = [&](const CHtmlRow& row, uint32_t tr, bool dashes) {
        if (!StartHtmlTrade(firstCell(row, dashes), row.Text(1, dashes), row.Text(3, dashes), tr, dashes))
            return false;
        m_price = Number(row.Text(4, dashes));
        const CTxt code = row.Text(11, dashes);
        // Just the first letter counts, in either case. '?' matches neither 'O' nor 'C', so such a
        // futures row gets its line without touching the remembered position.
        m_code = code.IsFilled() ? static_cast<char>(std::toupper(static_cast<unsigned char>(code[0]))) : '?';
        return true;
    };

    ForEachRow(m_nodes, stocks, futuresHead, 20, [&](uint32_t tr) {
        const CHtmlRow row(m_nodes, tr);
        if (!readRow(row, tr, false)) return;
        m_amount = std::fabs(Number(row.Text(6)));
        m_commission = std::fabs(Number(row.Text(7)));
        m_amount += m_quantity < 0 ? -m_commission : m_commission;
        CTxt amount;
        amount.Format("%10.2f", m_amount);
        AddTransLine(m_dateTime.GetDate(), m_dateTime.GetTime(), 6, 0, amount, "IB-DAILY");
    });

    ForEachRow(m_nodes, futuresHead, bodyEnd, 20, [&](uint32_t tr) {
        const CHtmlRow row(m_nodes, tr);
        // Dashes keep the words of a futures name apart: "ES 15MAR24" becomes "ES-15MAR24" instead
        // of running together.
        if (!readRow(row, tr, true)) return;
        const bool buy = m_quantity >= 0;
        m_commission = std::fabs(Number(row.Text(7, true)));
        m_amount = std::fabs(Number(row.Text(8, true)));
        double realised = Number(row.Text(10, true));
        // Amounts in ten-thousandths.
        const int64_t commission = RoundToInt64Dbl(m_commission, 10000);
        int64_t amount = RoundToInt64Dbl(m_amount, 10000);
        const int64_t price = RoundToInt64Dbl(m_price, 10000);
        // An opening row stores multiplier, realised value, commission and position for the
        // closing row that follows. There is room for one open position, so the next 'O' replaces
        // it; the order of the rows matters.
        if (m_code == 'O') {
            // Takes the commission back out of the amount, leaving price times multiplier. A buy
            // for 225002.50 with commission 2.50 at price 4500 gives 225000 / 4500 = 50. Two
            // contracts would give 100, so the multiplier covers the whole quantity.
            const int64_t net = AddSat(amount, buy ? -commission : commission);
            if (price != 0) {
                m_multiplier = static_cast<double>(net) / static_cast<double>(price);
            } else {
                m_multiplier = 0;  // a price of 0 gives no contract multiplier
                LOGTRACE("QndConv", 1, "Price 0 in Node %u: no contract multiplier", tr);
            }
            m_savedValue = realised;
            m_savedCommission = m_commission;
            m_futuresPos.Clear();
            m_futuresPos.SetSymbol(m_symbol);
            m_futuresPos.entry = m_dateTime;
            m_futuresPos.volume = static_cast<int32_t>(m_quantity);
            m_futuresPos.entryPrice = static_cast<float>(m_price);
            m_futuresPos.fee = static_cast<float>(m_commission);
            m_futuresPos.SetLabel(m_futuresPos.volume < 1 ? "SE" : "LE");
        } else if (m_code == 'C') {
            // Money in currency units throughout (the commissions are not mixed with the scaled amounts).
            realised = realised + m_savedValue - (m_savedCommission + m_commission);
            // llround is undefined for values outside 64 bits, so a huge multiplier, or NaN, is
            // replaced by 0 first.
            const double multiplier = std::fabs(m_multiplier) < 9e18 ? m_multiplier : 0.0;
            // The closing amount is rebuilt from the stored multiplier: 50 at price 4510 is
            // 225500.00, and a sale with commission 2.50 leaves 225497.50.
            amount = AddSat(MulSat(std::llround(multiplier), price), buy ? commission : -commission);
            m_futuresPos.exit = m_dateTime;
            m_futuresPos.exitPrice = static_cast<float>(m_price);
            m_futuresPos.profit = static_cast<float>(realised);
            // Added to the fee the opening row had set, so the position carries the commissions of
            // both sides.
            m_futuresPos.fee += static_cast<float>(m_commission);
        }
        CTxt tag;
        tag.Format("%.2f$,IB-DAILY", realised);
        // Dividing by 100 turns ten-thousandths into the cents that the yearly statement passes as
        // well.
        AddTransLine(m_dateTime.GetDate(), m_dateTime.GetTime(), 10, amount / 100, nullptr, tag);
        // The set gets its own copy, because m_futuresPos is filled again by the next opening row.
        if (m_code == 'C') m_posSet.AddPos(new CPosRec(m_futuresPos));
    });
    return m_lines.GetSize();
}
