// The holding matcher: reads the normalised work file transaction by transaction and pairs buys
// with sells of one symbol into closed holdings, in the order of the open-holding slots (the lowest
// free slot is taken first, so the order of opening decides which holding closes first).
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "positions/QuindleConv.h"

namespace {

constexpr int kMatchLength = 6;  // symbol characters that take part in matching

// Symbols that differ only after the sixth character count as the same. Shorter ones were padded
// with blanks by SetPadded, so "AB" and "ABC" remain different.
bool SameSymbol(const CQndHolding& a, const CQndHolding& b) {
    return std::strncmp(a.symbol, b.symbol, kMatchLength) == 0;
}

// Zero shares have neither the same nor the opposite sign as anything.
bool SameSign(int32_t a, int32_t b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }
bool OppositeSign(int32_t a, int32_t b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

// The counters are single bytes; they stop at 255 instead of wrapping round to 0.
void AddJoin(uint8_t& count, int n) { count = static_cast<uint8_t>(count + n > 255 ? 255 : count + n); }

// Money of a work-file field in cents, held within a hundred billion units so that the sums of
// any number of records stay inside 64 bits.
int64_t Cents(const char* text) {
    constexpr double kMaxCents = 1e13;
    const double v = std::atof(text) * 100.0;
    // NaN passes both limit comparisons below and would reach llround, whose result for it is
    // unspecified.
    if (!(v == v)) return 0;
    return std::llround(v > kMaxCents ? kMaxCents : v < -kMaxCents ? -kMaxCents : v);
}

// Share counts stay signed 32-bit numbers: sums are held at the ends of that range.
int32_t ClampShares(int64_t v) {
    // The lower end is -INT32_MAX rather than INT32_MIN, so a held count can change its sign
    // without overflow.
    return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < -INT32_MAX ? -INT32_MAX : v);
}

void SetPadded(char* out, int width, const char* text) {
    // Pads short text with blanks and cuts long text, so fields compare at a fixed width. out
    // needs width + 1 bytes.
    std::snprintf(out, static_cast<size_t>(width) + 1, "%-*.*s", width, width, text);
}

// Reads a record's fields 2..9 into t; false when one of them is empty.
bool ReadHolding(const char* line, CQndHolding& t) {
    CTxt f[10];
    // The array index equals the field number, which leaves the first two elements unused. One
    // empty field rejects the record before t is touched.
    for (int i = 2; i <= 9; ++i) {
        strfldTxt(line, '|', i, 0, f[i]);
        f[i].Trim();
        if (f[i].IsEmpty()) return false;
    }
    t.Clear();
    t.date = std::atoi(f[2]);
    t.time = std::atoi(f[3]);
    SetPadded(t.symbol, 32, f[4]);
    // Both counts start equal; MatchTransaction then uses remaining up as holdings are closed.
    t.shares = t.remaining = ClampShares(std::strtoll(f[5], nullptr, 10));
    t.SetAmount(Cents(f[6]));
    t.price = static_cast<float>(std::atof(f[7]));
    const int64_t commission = Cents(f[8]);
    // The file may give commission with either sign; from here on it is a positive cost.
    t.commission = commission < 0 ? -commission : commission;
    SetPadded(t.tag, 14, f[9]);
    return true;
}

}  // namespace

// Does nothing while no report is open, so callers need no check of their own.
void CQuindleConv::ReportLine(const char* fmt, ...) {
    if (!m_report) return;
    va_list args;
    va_start(args, fmt);
    std::vfprintf(m_report, fmt, args);
    va_end(args);
}

// Closed holdings leave free slots behind, so the size of the vector can exceed this count.
int CQuindleConv::GetOpenHoldingCount() const {
    int n = 0;
    for (const CQndHolding& h : m_holdings)
        if (!h.IsFree()) ++n;
    return n;
}

// Replays the work file in line order, since each trade is matched against the holdings left by
// the lines before it. Returns 0 on success, -1 when a file cannot be opened or read, -2 for a bad
// TYPE line and -3 for a bad ACCT line. Holdings and rows start empty on each call.
int CQuindleConv::MatchHoldings(CTxt& msg, const char* reportPath) {
    m_holdings.clear();
    m_rows.clear();
    if (reportPath) {
        m_reportPath = reportPath;
    } else {
        m_reportPath = m_inputPath;
        m_reportPath.AddToFn("_Rpt", 0);
        m_reportPath.MakeFileExt("txt");
    }
    // A report still open from an earlier call is closed first, or its handle would be lost.
    if (m_report) std::fclose(m_report);
    // Binary mode, because the report lines bring their own "\r\n".
    m_report = std::fopen(m_reportPath, "wb");
    if (!m_report) {
        msg.Format("Cannot open report: %s (%s)", static_cast<const char*>(m_reportPath), std::strerror(errno));
        return -1;
    }
    CTxt loadMsg;
    // A file without lines counts as a failure too.
    if (m_lines.LoadFromFileBuf(m_workPath, loadMsg, 0) <= 0) {
        msg.Format("Cannot read '%s'", static_cast<const char*>(m_workPath));
        ++m_errors;
        return -1;
    }
    int result = 0;
    CTxt first, field;
    CQndHolding t;
    for (int i = 0; i < m_lines.GetSize() && result == 0; ++i) {
        const char* line = m_lines.GetAtTxt(i);
        if (!line || *line == ';' || strfldTxt(line, '|', 1, 0, first) <= 0) continue;
        if (StrCmpNoCase(first, "TYPE", 0) == 0) {
            if (strfldTxt(line, '|', 2, 0, field) <= 0) {
                msg.Format("Cannot read input type in '%s'", line);
                result = -2;
            }
            continue;
        }
        if (StrCmpNoCase(first, "ACCT", 0) == 0) {
            if (strfldTxt(line, '|', 2, 0, m_account) <= 0) {
                msg.Format("Cannot read Account# in '%s'", line);
                result = -3;
            }
            continue;
        }
        if (StrCmpNoCase(first, "ERR", 0) == 0 || StrCmpNoCase(first, "INIT", 0) == 0) continue;
        // A record with an empty field is passed over without a message, and matching goes on.
        if (!ReadHolding(line, t)) continue;

        if (StrCmpNoCase(first, "FLOW", 0) == 0) {
            // Field 4 holds the symbol in trade records but the kind of cash movement here,
            // possibly with a '*' in front.
            strfldTxt(line, '|', 4, 0, field);
            field.Trim();
            const char* kind = field;
            if (*kind == '*') ++kind;
            struct {
                const char* name;
                // A reference to the member total, so the addition below changes the member
                // itself.
                int64_t& total;
            } kinds[] = {{"IN", m_cashIn}, {"OUT", m_cashOut}, {"ADD", m_cashAdd}, {"SUB", m_cashSub}};
            for (auto& k : kinds) {
                if (StrCmpNoCase(k.name, kind, 2) != 0) continue;
                k.total = AddSat(k.total, t.amount);
                break;
            }
            // Outside the loop: a kind that matches none of the four names still gets its row.
            AddCashRow(kind, t.date, t.amount);
        } else if (StrCmpNoCase(first, "SPLT", 0) == 0) {
            CQndHolding* match = nullptr;
            for (CQndHolding& h : m_holdings)
                if (!h.IsFree() && SameSymbol(h, t)) {
                    match = &h;
                    break;
                }
            if (match) {
                // The record gives the number of shares added. For a short holding the step is
                // negated so that the position grows in its own direction: 100 more turn 100 into
                // 200 and -100 into -200.
                const int64_t step = match->shares > 0 ? t.shares : -static_cast<int64_t>(t.shares);
                match->shares = ClampShares(match->shares + step);
                match->remaining = ClampShares(match->remaining + step);
            } else {
                ReportLine("No matching position found for split: %08d|%06d|%-*.*s|%*d\r\n", t.date, t.time,
                           kMatchLength, kMatchLength, t.symbol, 6, t.shares);
            }
        } else if (StrCmpNoCase(first, "PEND", 0) == 0) {
            // The record states the position's share count, which is compared with the sum over
            // all open holdings of the symbol.
            int count = 0;
            int64_t sum = 0;
            for (const CQndHolding& h : m_holdings)
                if (!h.IsFree() && SameSymbol(h, t)) {
                    ++count;
                    sum += h.shares;
                }
            if (count == 0) {
                // Reported only; no holding is opened for it.
                ReportLine("Unexpected new position on %08d/%06d, Symbol %-*.*s, Shares %d\r\n", t.date, t.time,
                           kMatchLength, kMatchLength, t.symbol, t.shares);
            } else if (sum != t.shares) {
                const int32_t d = ClampShares(t.shares - sum);
                ReportLine("Possible Stock Split on %08d/%06d, Symbol: %-*.*s, Shares added/subsctracted: %d\r\n",
                           t.date, t.time, kMatchLength, kMatchLength, t.symbol, d);
                const int32_t each = d / count;
                int seen = 0;
                for (CQndHolding& h : m_holdings) {
                    if (h.IsFree() || !SameSymbol(h, t)) continue;
                    // Integer division leaves a rest, which the last holding takes: 10 shares over
                    // 3 holdings are added as 3, 3 and 4, so the sum matches the record exactly.
                    const int32_t add = ++seen == count ? d - each * (count - 1) : each;
                    h.shares = ClampShares(static_cast<int64_t>(h.shares) + add);
                    h.remaining = ClampShares(static_cast<int64_t>(h.remaining) + add);
                }
            }
        } else {
            if (t.shares < 0)
                ++m_sells;
            else
                ++m_buys;
            MatchTransaction(t);
        }
    }
    // Runs after a TYPE or ACCT error as well, so the rows made up to that line are still written.
    WriteRows(msg);
    return result;
}

// Tries three things in turn: join a holding of the same side and day, close holdings in slot
// order, and open a new holding with what is left. t is used up on the way, so the caller must not
// rely on its counts and amounts afterwards.
void CQuindleConv::MatchTransaction(CQndHolding& t) {
    // Slots are collected first and closed later, so a same-day holding in a later slot can still
    // take the whole transaction before anything is closed.
    std::vector<int> candidates;
    for (size_t i = 0; i < m_holdings.size(); ++i) {
        CQndHolding& l = m_holdings[i];
        if (l.IsFree() || !SameSymbol(l, t)) continue;
        if (SameSign(l.shares, t.shares) && l.date == t.date) {
            JoinHolding(l, t);
            return;
        }
        if (!candidates.empty() || OppositeSign(l.shares, t.shares)) candidates.push_back(static_cast<int>(i));
    }
    for (int slot : candidates) {
        if (t.remaining == 0) break;
        // Closing a holding never adds slots, so the reference stays valid.
        CQndHolding& l = m_holdings[static_cast<size_t>(slot)];
        // Copies, because both counts are still needed after the members have been changed.
        const int64_t sT = t.remaining, sL = l.remaining;
        if (std::llabs(sT) < std::llabs(sL)) {
            // Partial close: the part of l that t closes is split off and closed with all of t.
            CQndHolding part = l;
            part.shares = part.remaining = ClampShares(-sT);
            // Splits the amount in proportion. Selling 40 of 100 shares that cost 100000 cents
            // gives the part 40000, and 60 shares with 60000 stay open.
            part.amount = std::llabs(MulDivRound(l.amount, sT, sL));
            // Cut instead of rounded, so the odd cent stays with the open rest: one share of three
            // with 100 cents of commission takes 33 and leaves 67.
            part.commission = std::llabs(MulDivTrunc(l.commission, sT, sL));
            part.joinLong = t.joinLong;
            part.joinShort = t.joinShort;
            part.Close(t.amount, t.commission);
            // Has to follow Close, which works out the profit the row is built from.
            AddRow(part, t);
            l.shares = l.remaining = ClampShares(sL + sT);
            // Subtracting the part, rather than working out the rest by its own ratio, makes both
            // add up to the old total exactly.
            l.commission -= part.commission;
            l.amount -= part.amount;
            t.remaining = 0;
            break;
        }
        // When both counts are equal, all of t closes this holding and no split is needed.
        int64_t amount = t.amount, commission = t.commission;
        if (std::llabs(sT) != std::llabs(sL)) {
            // t is larger, so the holding gets its proportion: of a sale of 150 for 150000 cents,
            // 100 held shares take 100000.
            amount = std::llabs(MulDivRound(t.amount, sL, sT));
            commission = std::llabs(MulDivTrunc(t.commission, sL, sT));
        }
        CloseHolding(slot, t, amount, commission);
        // The signs are opposite, so adding reduces t: -150 + 100 leaves -50 for the next
        // candidate.
        t.shares = t.remaining = ClampShares(sT + sL);
        t.amount -= amount;
        t.commission -= commission;
    }
    // What the candidates could not absorb starts a new holding on t's side; selling 150 against
    // 100 held leaves a short holding of 50.
    if (t.remaining != 0) OpenHolding(t);
}

// The caller has checked symbol, side and date. Just the counts and money are summed; the holding
// keeps its own opening time and price.
void CQuindleConv::JoinHolding(CQndHolding& holding, const CQndHolding& t) {
    holding.shares = ClampShares(static_cast<int64_t>(holding.shares) + t.shares);
    holding.remaining = ClampShares(static_cast<int64_t>(holding.remaining) + t.remaining);
    holding.commission = AddSat(holding.commission, t.commission);
    holding.amount = AddSat(holding.amount, t.amount);
    if (holding.shares > 0) {
        ++m_joinsLong;
        AddJoin(holding.joinLong, 1);
    } else {
        ++m_joinsShort;
        AddJoin(holding.joinShort, 1);
    }
}

// Takes the lowest free slot and grows the vector only when there is none. Growing may move the
// elements, so no reference into m_holdings may be held across a call.
int CQuindleConv::OpenHolding(const CQndHolding& t) {
    size_t slot = 0;
    while (slot < m_holdings.size() && !m_holdings[slot].IsFree()) ++slot;
    if (slot == m_holdings.size()) m_holdings.emplace_back();
    CQndHolding& h = m_holdings[slot];
    h = t;
    // t may have been partly used for closing, so the holding starts with the shares that are
    // left.
    h.shares = h.remaining;
    return static_cast<int>(slot);
}

// l is closed with the share of t's money that MatchTransaction worked out for it, and t itself
// supplies the closing date and time.
void CQuindleConv::CloseHolding(int slot, const CQndHolding& t, int64_t amount, int64_t commission) {
    CQndHolding& l = m_holdings[static_cast<size_t>(slot)];
    l.Close(amount, commission);
    AddRow(l, t);
    // Comes after AddRow, which takes the name of the row from this symbol.
    l.symbol[0] = 0;  // the slot is free again
}

// Expects closed to have gone through Close, as profit and averages are read from it. Returns the
// number of rows including the new one.
int CQuindleConv::AddRow(const CQndHolding& closed, const CQndHolding& t) {
    CQndRow r{};
    std::snprintf(r.name, sizeof r.name, "%.6s", closed.symbol);
    // Removes the blanks SetPadded had added, so "AB    " is shown as "AB".
    for (int i = static_cast<int>(std::strlen(r.name)) - 1; i >= 0 && r.name[i] == ' '; --i) r.name[i] = 0;
    r.openDate = closed.date;
    r.openTime = closed.time;
    r.closeDate = t.date;
    r.closeTime = t.time;
    r.shares = closed.remaining;
    // For a long holding the opening amount was paid and the profit comes on top as received. A
    // short one is the mirror image: 1000.00 received at opening with a profit of 100.00 means
    // 900.00 paid.
    if (closed.remaining > 0) {
        r.paid = closed.amount;
        r.received = AddSat(closed.amount, closed.profit);
    } else {
        r.paid = AddSat(closed.amount, -closed.profit);
        r.received = closed.amount;
    }
    r.profit = closed.profit;
    // Commission of both the opening and the closing side.
    r.commissions = AddSat(closed.commission, closed.closeCommission);
    r.profitPercent = closed.profitPercent;
    r.joinLong = closed.joinLong;
    AddJoin(r.joinLong, t.joinLong);
    r.joinShort = closed.joinShort;
    AddJoin(r.joinShort, t.joinShort);
    r.openAverage = std::fabs(closed.openAverage);
    r.closeAverage = std::fabs(closed.closeAverage);
    m_rows.push_back(r);
    return static_cast<int>(m_rows.size());
}

// The amount goes into paid for each kind of movement, and isCash tells these rows from holdings.
// Open and close date are the same, and the other fields stay zero.
int CQuindleConv::AddCashRow(const char* kind, int32_t date, int64_t amount) {
    CQndRow r{};
    std::snprintf(r.name, sizeof r.name, "%.6s", kind);
    r.openDate = r.closeDate = date;
    r.paid = amount;
    r.isCash = true;
    m_rows.push_back(r);
    return static_cast<int>(m_rows.size());
}
