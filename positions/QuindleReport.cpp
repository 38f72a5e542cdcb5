// The converter's report: one line and one position per closed holding, then the holdings left
// open, the trade and account summary and the diagnostics of the work file.
#include <cstdio>
#include <cstring>

#include "Core/StrUtil.h"
#include "positions/PosRec.h"
#include "positions/QuindleConv.h"

namespace {

// Used as both field width and precision, so a column keeps its size: shorter text is padded and
// longer text is cut.
constexpr int kAmountWidth = 15;
constexpr int kFeeWidth = 6;

// Gives 0.0 when there are no trades, so callers need no check against dividing by zero.
double PerTrade(double v, int n) { return n > 0 ? v / n : 0.0; }

}  // namespace

// Walks m_rows once: each row that is not cash is added to the running totals, becomes a position
// and gets a report line. The totals are not reset here, so a second call would count the rows
// twice. WriteTail prints these totals and closes the report, so this must run first.
int CQuindleConv::WriteRows(CTxt&) {
    int closedRows = 0;
    char openDate[11], closeDate[11], paid[32], received[32], profit[32], percent[32];
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const CQndRow& r = m_rows[i];
        if (r.isCash) continue;  // its amount went to the cash total of its kind when it was read
        ++closedRows;
        const bool isLong = r.shares > 0;
        if (isLong)
            ++m_longRows;
        else
            ++m_shortRows;
        m_rowJoinsLong += r.joinLong;
        m_rowJoinsShort += r.joinShort;
        // Widened before the minus sign, so the lowest 32-bit value does not overflow. Shorts add
        // to the total instead of cancelling longs: rows of 200 and -300 shares give 500.
        m_totalShares += r.shares < 0 ? -static_cast<int64_t>(r.shares) : r.shares;
        // Fees stay in cents until WriteTail scales them, while the sums below are turned into
        // dollars row by row: 12345 adds 123.45.
        m_fees = AddSat(m_fees, r.commissions);
        ++m_trades;
        if (r.profit > 0) ++m_winners;
        m_paid += r.paid * 0.01;
        m_received += r.received * 0.01;
        m_profit += r.profit * 0.01;
        // A row that breaks even lands in the losses, where it adds nothing, and is not a winner.
        if (r.profit > 0)
            m_gains += r.profit * 0.01;
        else
            m_losses += r.profit * 0.01;

        CPosRec* p = new CPosRec;
        p->SetSymbol(r.name);
        p->entry.SetDT(static_cast<uint32_t>(r.openDate), static_cast<uint32_t>(r.openTime));
        p->exit.SetDT(static_cast<uint32_t>(r.closeDate), static_cast<uint32_t>(r.closeTime));
        p->volume = r.shares;
        p->entryPrice = r.openAverage;
        p->exitPrice = r.closeAverage;
        p->profit = static_cast<float>(r.profit * 0.01);
        p->fee = static_cast<float>(r.commissions * 0.01);
        char label[24];
        // The number is the row's place in m_rows, with cash rows counted: if the second of three
        // rows is cash, the labels are QND#1 and QND#3.
        std::snprintf(label, sizeof label, "QND#%d", static_cast<int>(i) + 1);
        p->SetLabel(label);
        m_posSet.AddPos(p);

        DateToYMD(r.openDate, openDate);
        DateToYMD(r.closeDate, closeDate);
        FormatCents(r.paid, kAmountWidth, paid);
        FormatCents(r.received, kAmountWidth, received);
        FormatCents(r.profit, kAmountWidth, profit);
        std::snprintf(percent, sizeof percent, "%7.2f", static_cast<double>(r.profitPercent));
        // Each * takes an int argument ahead of its value, so a column's widths and value must be
        // changed together. The symbol is cut to six characters here only; the position was given
        // the whole name.
        ReportLine("%*.*s%c%*d%c%-*.*s%c%-11.11s%c%-11.11s%c%*.*s%c%*.*s%c%*.*s%c%s\r\n", 4, 4,
                   isLong ? "Long" : "Shrt", '\t', 6, r.shares, '\t', 6, 6, r.name, '\t', openDate, '\t', closeDate,
                   '\t', kAmountWidth, kAmountWidth, paid, '\t', kAmountWidth, kAmountWidth, received, '\t',
                   kAmountWidth, kAmountWidth, profit, '\t', percent);
    }
    // Also reached when every row is cash, so the number of transactions shown can be above zero.
    if (closedRows == 0) {
        char from[11], to[11];
        DateToMDY(0, from);
        DateToMDY(0, to);
        ReportLine("No Closing Positions found in %d transactions with Date Range: %s to %s\r\n",
                   static_cast<int>(m_rows.size()), from, to);
    }
    return closedRows;
}

// Writes the closing sections and then closes the report. The pointer is null afterwards, so a
// second call returns at once.
int CQuindleConv::WriteTail(CTxt&) {
    if (!m_report) return 0;
    const int open = GetOpenHoldingCount();
    if (open > 0) {
        ReportLine("\r\nOpen or unmatched Positions:\r\n");
        ReportLine("[   Seq/Max]:DATE    |TIME  |%*.*s|%*.*s|%*.*s|%*.*s|%*.*s|%-*.*s|\r\n", 6, 6, "SYMBOL", 6, 6,
                   "SHARES", kAmountWidth, kAmountWidth, "NET PROCEEDS", 8, 8, "PRICE", kFeeWidth, kFeeWidth, "FEE",
                   14, 14, "ROUTE");
        char amount[32], fee[32];
        for (size_t i = 0; i < m_holdings.size(); ++i) {
            const CQndHolding& h = m_holdings[i];
            if (h.IsFree()) continue;
            FormatCents(h.amount, kAmountWidth, amount);
            FormatCents(h.commission, kFeeWidth, fee);
            // Seq is the slot's place in m_holdings, not a running count, so free slots leave
            // gaps. The time is padded with zeros: 93005 prints as 093005.
            ReportLine("[%7d/%2d]:%08d|%06d|%-*.*s|%*d|%*.*s|%*.4f|%*.*s|%-*.*s|\r\n", static_cast<int>(i) + 1, open,
                       h.date, h.time, 6, 6, h.symbol, 6, h.remaining, kAmountWidth, kAmountWidth, amount, 8,
                       static_cast<double>(h.price), kFeeWidth, kFeeWidth, fee, 14, 14, h.tag);
        }
        ReportLine("Note:\r\n");
        ReportLine("Unmatched open positions can be due to orders which have been phoned in\r\n");
        ReportLine("or missing or incomplete input files\r\n\r\n");
    }
    if (m_lineCount > 0) {
        CTxt errors;
        if (m_errors > 0)
            errors.Format("%d Error(s) occurred - see %s\r\n", m_errors, static_cast<const char*>(m_reportPath));
        ReportLine("Processed %d Transactions from %d Lines in %d Files%s\r\n%s", static_cast<int>(m_rows.size()),
                   m_lineCount, m_files, "", static_cast<const char*>(errors));
    }
    ReportLine("\r\n");

    // WriteRows passes over cash rows, so they are counted here; a file with cash movements but no
    // orders still gets its summary.
    int cashRows = 0;
    for (const CQndRow& r : m_rows) cashRows += r.isCash ? 1 : 0;
    const int orders = m_buys + m_sells;
    if (orders > 0 || cashRows > 0) {
        ReportLine("TRADE ANALYSIS\r\n\r\n");
        const int n = m_trades;
        // The winners and fees lines divide by n directly and rely on this check.
        if (n > 0) {
            ReportLine("Total Trades     :\t%9d\r\n", n);
            ReportLine("Avg Trade Size   :\t%9.2f $ (%.0f Shares, %.3f Orders)\r\n", PerTrade(m_paid, n),
                       PerTrade(static_cast<double>(m_totalShares), n), PerTrade(orders, n));
            // With 4 trades, 2000 paid and a profit of 50, this prints 12.50 $ and 2.50%.
            ReportLine("Avg Trade PL     :\t%9.2f $ (%.2f%%)\r\n", PerTrade(m_profit, n),
                       m_paid != 0 ? m_profit / m_paid * 100.0 : 0.0);
            ReportLine("Total Profit/Loss:\t%9.2f $\r\n", m_profit);
            ReportLine("Total Paid       :\t%9.2f $\r\n", m_paid);
            ReportLine("Total Received   :\t%9.2f $\r\n", m_received);
            ReportLine("Total Gains      :\t%9.2f $ (%.2f%% WInners)\r\n", m_gains, m_winners * 100.0 / n);
            ReportLine("Total Losses     :\t%9.2f $\r\n", m_losses);
            ReportLine("Total Fees       :\t%9.2f $(%.2f$ per trade)\r\n", m_fees * 0.01, m_fees * 0.01 / n);
        }
        const int joinedLong = m_joinsLong + m_rowJoinsLong, joinedShort = m_joinsShort + m_rowJoinsShort;
        ReportLine("\r\n");
        ReportLine("Total Long Pos.  :\t%9d (%d Joined)\r\n", m_longRows, joinedLong);
        ReportLine("Total Short Pos. :\t%9d (%d Joined)\r\n", m_shortRows, joinedShort);
        ReportLine("Total Positions  :\t%9d (%d Joined)\r\n", m_longRows + m_shortRows, joinedLong + joinedShort);
        ReportLine("Total Shares     :\t%9lld\r\n", static_cast<long long>(m_totalShares));
        ReportLine("Total Orders     :\t%9d (Buy %d, Sell %d)\r\n", orders, m_buys, m_sells);
        ReportLine("\r\nACCOUNT ACTIVITIES\r\n\r\n");
        char v[32];
        // Each label is itself the format string, so it must hold exactly one %s.
        const struct {
            const char* label;
            int64_t value;
        } cash[] = {{"Total Cash In    :\t%s\r\n", m_cashIn},
                    {"Total Cash Out   :\t%s\r\n", m_cashOut},
                    {"Total Credit     :\t%s\r\n", m_cashAdd},
                    {"Total Debit      :\t%s\r\n", m_cashSub},
                    {"Total Movements  :\t%s\r\n", AddSat(AddSat(m_cashIn, m_cashOut), AddSat(m_cashAdd, m_cashSub))}};
        for (const auto& c : cash) {
            FormatCents(c.value, kAmountWidth, v);
            ReportLine(c.label, v);
        }
    }
    ReportLine("\r\nDIAGNOSTICS AND MESSAGES\r\n\r\n");
    // One pass over the lines for each kind, ERR1 to ERR6, groups the messages by kind and keeps
    // their order within a kind.
    for (char k = '1'; k <= '6'; ++k) {
        const char prefix[5] = {'E', 'R', 'R', k, 0};
        int shown = 0;
        for (int i = 0; i < m_lines.GetSize(); ++i) {
            const char* line = m_lines.GetAtTxt(i);
            if (!line || StrCmpNoCase(prefix, line, 2) != 0) continue;
            // Skips the four-character kind and the character after it: "ERR2|text" prints "text".
            // A line with nothing more prints blank but still counts as shown.
            ReportLine("%s\r\n", std::strlen(line) > 5 ? line + 5 : "");
            ++shown;
        }
        if (shown > 0) ReportLine("\r\n");
    }
    std::fclose(m_report);
    m_report = nullptr;
    return 0;
}
