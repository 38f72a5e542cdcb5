// The broker-statement converter: statement types, files, the transaction lines and Finish.
#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "positions/QuindleConv.h"

namespace {

// Drives a conversion from the statement type to the saved positions. The type must be set first,
// because it picks the parser for each file; the parsers fill the current transaction's fields and
// turn them into text lines in one array that the files share. Finish comes last: it saves those
// lines, runs the normalise, match and report steps in that order, and stores the closed positions
// in two formats.
struct TypeName {
    const char* name;
    int type;
};
const TypeName kTypeNames[] = {
    {"IBCSV", QuindleType::kIBCSV}, {"WRK", QuindleType::kWRK},   {"IBDAY", QuindleType::kIBDAY},
    {"IB", QuindleType::kIB},       {"IBYR", QuindleType::kIBYR}, {"CSV1", QuindleType::kCSV1},
    {"CSV2", QuindleType::kCSV2},   {"CSV3", QuindleType::kCSV3},
};

// Null, empty text, signs and blanks are refused, so "+7" is not taken for a type number.
bool IsWholeNumber(const char* s) {
    if (!s || !*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

}  // namespace

// Zeroing the bytes works because the members are plain data; a member with a constructor would
// break it. The zero in symbol[0] also marks the slot free.
void CQndHolding::Clear() { std::memset(this, 0, sizeof *this); }

void CQndHolding::Close(int64_t closeCents, int64_t closeFee) {
    closeAmount = closeCents < 0 ? -closeCents : closeCents;
    closeCommission = closeFee < 0 ? -closeFee : closeFee;
    const int64_t s = remaining;
    const int64_t fees = AddSat(commission, closeCommission);
    // The sign of remaining decides the direction: a long holding earns closing minus opening
    // amount, a short one the reverse, both less the two commissions. Long 100 shares, opened at
    // 500000 cents and closed at 550000 with 200 in fees, give a profit of 49800.
    if (s > 0)
        profit = AddSat(AddSat(closeAmount, -amount), -fees);
    else
        profit = AddSat(AddSat(amount, -closeAmount), -fees);
    // The factor 100 turns cents into currency units: 500000 cents over 100 shares is an average
    // of 50.00.
    const double units = static_cast<double>(s < 0 ? -s : s) * 100.0;
    // A holding without shares or without an opening amount has no average or percent.
    openAverage = units > 0 ? static_cast<float>(static_cast<double>(amount) / units) : 0.0f;
    closeAverage = units > 0 ? static_cast<float>(static_cast<double>(closeAmount) / units) : 0.0f;
    profitPercent = amount != 0 ? static_cast<float>(static_cast<double>(profit) / static_cast<double>(amount) * 100.0)
                                : 0.0f;
}

CQuindleConv::CQuindleConv() {
    m_futureFactor = IniGetFloat("SYS", "FutureFactor", 50.0f);
    m_futuresPos.Clear();
    ClearTrans();
}

CQuindleConv::~CQuindleConv() {
    if (m_report) std::fclose(m_report);
}

// The CSV parsers call this for each row they read, so that an empty commission stays 0 instead of
// keeping the last row's, and only a sale has to change the action.
void CQuindleConv::ClearTrans() {
    m_symbol.Empty();
    m_dateTimeText.Empty();
    m_action = "BUY ";
    m_code = '?';
    m_quantity = m_price = m_commission = m_amount = 0;
    m_dateTime.Reset();
}

int CQuindleConv::SetType(const char* name, CTxt& msg) {
    const char* n = name ? name : "";
    for (const TypeName& t : kTypeNames) {
        if (StrCmpNoCase(n, t.name, 1) == 0) {
            m_type = t.type;
            return 0;
        }
    }
    // Names are tried first, then numbers: "7" selects kCSV2, while "0" and "12" are refused and
    // leave the type as it was.
    if (IsWholeNumber(n)) {
        const int v = std::atoi(n);
        if (v >= 1 && v <= QuindleType::kLast) {
            m_type = v;
            return 0;
        }
    }
    msg.Format("Invalid Quindle Type %s", n);
    return -1;
}

int CQuindleConv::AddFile(const char* path, CTxt& msg) {
    if (m_files == 0) {
        m_lines.RemoveAll();
        m_refused.RemoveAll();
        m_posSet.Reset();
    }
    // Counted before parsing, so a first file that fails still counts and the next one does not
    // empty the lines again.
    ++m_files;
    m_inputPath = path ? path : "";
    m_inputPath.MakeFn();
    // The work path follows the latest input, so several files end up in one work file named after
    // the last.
    m_workPath = m_inputPath;
    m_workPath.MakeFileExt("WRK");
    switch (m_type) {
    case QuindleType::kIBCSV:
        return ParseBrokerCsv(msg);
    case QuindleType::kWRK:
        return LoadWorkFile(msg);
    case QuindleType::kCSV1:
    case QuindleType::kCSV2:
    case QuindleType::kCSV3:
        return ParseDelimited(msg);
    case QuindleType::kIB:
    case QuindleType::kIBYR:
    case QuindleType::kIBDAY:
        return ParseHtml(msg);
    default:
        return m_lines.GetSize();  // type 9 (and none) has no parser
    }
}

void CQuindleConv::AddTransLine(int date, int time, int symbolWidth, int64_t amountHundredths,
                                const char* amountText, const char* tag) {
    CTxt amount;
    if (amountText) {
        amount = amountText;
    } else {
        // The sign goes first, since a negative remainder would put a second minus after the
        // point; 123456 becomes 1234.56.
        const int64_t a = amountHundredths < 0 ? -amountHundredths : amountHundredths;
        amount.Format("%8" PRId64 ".%02" PRId64, a / 100, a % 100);
    }
    // '|' separates the work file's fields: one inside a statement's text would shift every field after it.
    std::string symbol(static_cast<const char*>(m_symbol));
    std::replace(symbol.begin(), symbol.end(), '|', '_');
    std::string amountField(static_cast<const char*>(amount));
    std::replace(amountField.begin(), amountField.end(), '|', '_');
    CTxt line;
    // symbolWidth is passed twice, to pad and to cut: at width 6 a short symbol gets trailing
    // blanks and a longer one loses its tail. The quantity keeps its sign.
    line.Format("%-4.4s|%08d|%06d|%-*.*s|%6.0f|%s|%8.4f|%6.2f|%s", m_action, date, time, symbolWidth, symbolWidth,
                symbol.c_str(), m_quantity, amountField.c_str(), m_price, m_commission, tag);
    m_lines.Add(line);
}

void CQuindleConv::RefuseRow(int line, const char* symbol, const char* reason) {
    CTxt text;
    text.Format("Line %d (%s) of %s refused: %s", line, symbol && *symbol ? symbol : "no symbol",
                static_cast<const char*>(m_inputPath), reason);
    LOGTRACE("QndConv", 1, "%s", static_cast<const char*>(text));
    m_refused.Add(text);
    ++m_errors;
}

int CQuindleConv::Finish(CTxt& msg) {
    // Counted before the ERR1 lines join the array, so the messages count transactions only.
    m_lineCount = m_lines.GetSize();
    // The refused rows travel with the work file as diagnostics, which the report prints.
    for (int i = 0; i < m_refused.GetSize(); ++i) {
        CTxt err;
        err.Format("ERR1|%s", m_refused.GetAtTxt(i));
        m_lines.Add(err);
    }
    m_workPath.MakeFn();
    CTxt saveMsg;
    const int saved = m_lines.SaveToFile(m_workPath, saveMsg, 0, 0);
    msg.Format("Created %d Transactions in: %s", m_lineCount, static_cast<const char*>(m_workPath));
    if (saved < 0) msg = saveMsg;

    // The steps run one after the other whatever they answer; their messages go to the log.
    CTxt stepMsg;
    int r = NormaliseWorkFile(stepMsg);
    if (r < 0) LOGTRACE("QndConv", 1, "Normalise(%d): %s", r, static_cast<const char*>(stepMsg));
    stepMsg.Empty();
    r = MatchHoldings(stepMsg, nullptr);
    if (r < 0 || stepMsg.IsFilled())
        LOGTRACE("QndConv", 1, "Match(%d): %s", r, static_cast<const char*>(stepMsg));
    stepMsg.Empty();
    WriteTail(stepMsg);
    // A failed save is answered only here, after the report steps have run, and no position file
    // is written.
    if (saved < 0) return saved;
    CTxt refused;
    // The message gives the number of refused rows but quotes only the first.
    if (m_refused.GetSize() > 0)
        refused.Format("\r\n%d row(s) refused, see %s\r\n%s", m_refused.GetSize(),
                       static_cast<const char*>(m_reportPath), m_refused.GetAtTxt(0));

    if (m_posSet.GetPosCount() == 0) {
        // Nothing to load: the importer would otherwise look for a position file that was never written.
        if (m_lineCount == 0)
            msg.Format("No transactions found in %s", static_cast<const char*>(m_inputPath));
        else
            msg.Format("No closed positions in %d transactions (%d holdings left open), see %s", m_lineCount,
                       GetOpenHoldingCount(), static_cast<const char*>(m_reportPath));
        msg += refused;
        return kNoPositions;
    }
    m_posSet.SortPos();
    m_posSet.GetStats().Derive();
    CTxt csvPath(m_workPath);
    csvPath.AddToFn("_Pos", 0);
    csvPath.MakeFileExt("CSV");
    // filePath is set to each target before its save and so ends as the qonl path.
    m_posSet.filePath = csvPath;
    CTxt csvMsg;
    // A CSV that cannot be saved is only logged, whereas a failed qonl save below becomes the
    // result.
    if (m_posSet.SavePosCSV(csvPath, csvMsg) < 0) LOGTRACE("QndConv", 1, "%s", static_cast<const char*>(csvMsg));
    CTxt qonl(m_workPath);
    qonl.MakeFileExt("qonl");
    m_posSet.filePath = qonl;
    // zvmMsg goes in holding the qonl path, and its text replaces msg only when the save fails.
    CTxt zvmMsg(qonl);
    const int z = m_posSet.SaveZVM(zvmMsg, 1, 0);
    if (z < 0) {
        msg = zvmMsg;
        return z;
    }
    msg += refused;
    return saved;
}
