#pragma once
// CQuindleConv: the broker-statement converter. Its parsers turn the transaction records of broker
// statements into '|'-separated transaction lines (the work file); Finish then sorts the work file,
// pairs buys with sells of one symbol into closed holdings, writes the report "<input>_Rpt.txt"
// and saves the closed holdings as "<work>_Pos.CSV" and "<work>.qonl".
//
// QuindleConv.cpp: object, types, files, Finish; QuindleCsv.cpp: the CSV parsers and the work-file
// loader; QuindleHtml.cpp: the HTML statements; QuindleNormalise.cpp: the work-file normaliser;
// QuindleMatch.cpp: the holding matcher; QuindleReport.cpp: report rows and tail.
//
// Money is kept as 64-bit integers: hundredths of a currency unit ("cents") in the matcher and the
// report, ten-thousandths inside the CSV parsers. Shares are signed 32-bit integers (short below 0).
// The open-holding and report-row tables grow as needed.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Core/KLXDateTime.h"
#include "Core/PlainNode.h"
#include "Core/Txt.h"
#include "Core/TxtArray.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

constexpr const char* QUINDLE_VERSION = "4.1a";

// Statement types (SetType takes the name or the number).
namespace QuindleType {
enum : int { kNone = 0, kIBCSV = 1, kWRK = 2, kIBDAY = 3, kIB = 4, kIBYR = 5, kCSV1 = 6, kCSV2 = 7, kCSV3 = 8, kLast = 9 };
}

// One transaction or open holding of the matcher (all zero when cleared).
struct CQndHolding {
    char symbol[33];  // blank-padded to 32; a free slot starts with a zero; 6 characters are matched
    int32_t date;     // YYYYMMDD of the holding's first transaction
    int32_t time;     // HHMMSS
    int32_t shares;     // size of the holding, above 0 long
    int32_t remaining;  // shares still open; equal to shares outside a matching step
    float price;        // as read; shown in the open-holding list
    int64_t commission;  // cents, never negative
    char tag[15];        // source tag, blank-padded to 14
    uint8_t joinLong;
    uint8_t joinShort;
    float openAverage;  // filled when closed
    float closeAverage;
    int64_t profit;  // cents
    float profitPercent;
    int64_t amount;  // cents, never negative
    int64_t closeAmount;
    int64_t closeCommission;

    void Clear();
    void SetAmount(int64_t cents) { amount = cents < 0 ? -cents : cents; }
    bool IsFree() const { return symbol[0] == 0; }
    // Profit, averages and percent of closing with amount closeCents and commission closeFee.
    void Close(int64_t closeCents, int64_t closeFee);
};

// One line of the report: a closed holding, or a cash movement (shares 0).
struct CQndRow {
    char name[7];  // first 6 characters of the symbol without trailing blanks, or the cash kind
    int32_t openDate, closeDate, openTime, closeTime;
    int32_t shares;  // 0 marks a cash movement
    int64_t paid, received, profit, commissions;  // cents (a cash movement: its amount in paid)
    float profitPercent;
    uint8_t joinLong, joinShort;
    float openAverage, closeAverage;
    bool isCash;  // a cash movement (a closed holding of 0 shares is still a closed row)
};

class CQuindleConv {
public:
    // Reads [SYS] FutureFactor (default 50, written back).
    CQuindleConv();
    ~CQuindleConv();
    CQuindleConv(const CQuindleConv&) = delete;
    CQuindleConv& operator=(const CQuindleConv&) = delete;

    // The type by name (whole word, any case) or number 1..9; 0, or -1 "Invalid Quindle Type %s".
    int SetType(const char* name, CTxt& msg);
    int GetType() const { return m_type; }
    // Parses one statement file of the type set: the number of transaction lines held (all files so
    // far), or a negative error with msg. The first call empties the lines and the position set.
    int AddFile(const char* path, CTxt& msg);
    // Saves the work file (its result is returned: 0, or negative with msg), then normalises it,
    // matches the holdings, writes the report and saves the positions. A conversion that leaves no
    // position file (nothing parsed, or every holding left open) answers kNoPositions with a message.
    int Finish(CTxt& msg);
    void ClearTrans();

    static constexpr int kNoPositions = -20;

    // --- the steps of Finish (QuindleNormalise.cpp, QuindleMatch.cpp, QuindleReport.cpp)
    int NormaliseWorkFile(CTxt& msg);
    // reportPath null: the input path with "_Rpt" added to the name and the extension txt.
    int MatchHoldings(CTxt& msg, const char* reportPath);
    int WriteTail(CTxt& msg);

    // --- paths and results
    const CTxt& GetInputPath() const { return m_inputPath; }
    const CTxt& GetWorkPath() const { return m_workPath; }
    const CTxt& GetReportPath() const { return m_reportPath; }
    const CTxt& GetAccount() const { return m_account; }
    const CTxtArray& GetLines() const { return m_lines; }
    CPosSet& GetPosSet() { return m_posSet; }
    int GetOpenHoldingCount() const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetErrorCount() const { return m_errors; }
    const CTxtArray& GetRefusedRows() const { return m_refused; }
    float GetFutureFactor() const { return m_futureFactor; }

private:
    // Parsers (QuindleCsv.cpp, QuindleHtml.cpp); each returns the lines held or a negative error.
    int ParseBrokerCsv(CTxt& msg);
    int LoadWorkFile(CTxt& msg);
    int ParseDelimited(CTxt& msg);
    int ParseHtml(CTxt& msg);
    int ParseActivity(CTxt& msg);
    int ParseYearly(CTxt& msg);
    int ParseDaily(CTxt& msg);
    int ParseYearlyPass(const char* passName, int from, CTxt& msg);
    // Starts a transaction from a statement row's symbol, date-time and quantity cells: false (with a
    // log line for a missing symbol or a bad date) when the row is no share trade.
    bool StartHtmlTrade(const CTxt& symbol, const CTxt& dateTime, const CTxt& quantity, uint32_t node, bool dashes);
    void ReadAccount();
    // A statement row that cannot be a transaction (a field that is no number, a fraction of a
    // share, a bad date): logged, counted as an error and named in the report's diagnostics.
    // line: from 1 in the input file.
    void RefuseRow(int line, const char* symbol, const char* reason);
    // Appends the current transaction (action, symbol cut to symbolWidth, quantity, price,
    // commission) as a work-file line with this date and time: the amount in hundredths as whole
    // units and hundredths (its sign dropped), or amountText in its place when given.
    void AddTransLine(int date, int time, int symbolWidth, int64_t amountHundredths, const char* amountText,
                      const char* tag);

    // Matcher (QuindleMatch.cpp).
    void MatchTransaction(CQndHolding& t);
    void JoinHolding(CQndHolding& holding, const CQndHolding& t);
    int OpenHolding(const CQndHolding& t);
    void CloseHolding(int slot, const CQndHolding& t, int64_t amount, int64_t commission);
    int AddRow(const CQndHolding& closed, const CQndHolding& t);
    int AddCashRow(const char* kind, int32_t date, int64_t amount);
    int WriteRows(CTxt& msg);
    void ReportLine(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    int m_type = QuindleType::kNone;
    int m_lineCount = 0;  // transaction lines at Finish
    CTxt m_inputPath{"Input.htm"};
    CTxt m_workPath{"Quindle.WRK"};
    CTxt m_reportPath;
    RootPlainNode m_nodes;
    float m_futureFactor = 50.0f;
    int m_files = 0;

    // The current transaction.
    CTxt m_symbol;
    CTxt m_dateTimeText;
    const char* m_action = "BUY ";
    char m_code = '?';
    double m_quantity = 0, m_price = 0, m_commission = 0, m_amount = 0;
    CKLXDateTime m_dateTime;

    CTxt m_lastFutures;
    CTxt m_account;
    int m_layout = 1;  // 3 during the futures pass of the yearly statement

    // The daily statement's futures rows.
    CPosRec m_futuresPos;
    double m_savedValue = 0, m_savedCommission = 0, m_multiplier = 0;

    CTxtArray m_lines;
    CTxtArray m_refused;  // what RefuseRow names, for the report and Finish's message
    CPosSet m_posSet;

    // Matcher state of one conversion.
    std::vector<CQndHolding> m_holdings;
    std::vector<CQndRow> m_rows;
    FILE* m_report = nullptr;

    // Counters and totals (0 when the converter is built).
    int m_errors = 0;
    int m_buys = 0, m_sells = 0;
    int m_longRows = 0, m_shortRows = 0;
    int m_joinsLong = 0, m_joinsShort = 0;
    int m_rowJoinsLong = 0, m_rowJoinsShort = 0;
    int m_trades = 0, m_winners = 0;
    int64_t m_totalShares = 0;
    int64_t m_fees = 0;  // cents
    double m_paid = 0, m_received = 0, m_profit = 0, m_gains = 0, m_losses = 0;  // currency units
    int64_t m_cashIn = 0, m_cashOut = 0, m_cashAdd = 0, m_cashSub = 0;           // cents
};

// --- shared formatting (QuindleFormat.cpp)
// "%02d/%02d/%04d" (month, day, year) of YYYYMMDD into out (11 bytes).
void DateToMDY(int yyyymmdd, char* out);
// "%04d/%02d/%02d" into out (11 bytes); "0000/00/00" and -1 below 19000000, else 0.
int DateToYMD(int yyyymmdd, char* out);
// Exactly |width| characters and a zero into out (|width| + 1 bytes): the value in hundredths
// right-aligned, ',' between thousands unless width is negative, '-' for a negative value. A number
// that does not fit fills the width with '*'. Returns the characters used by the number.
int FormatCents(int64_t cents, int width, char* out);
// Blanks trimmed, double quotes and thousands commas removed, then atof.
double ParseCsvNumber(const char* text);
// The number a statement field holds (blanks, double quotes and thousands commas aside) into
// value; false (value untouched) when the field is empty or is not a finite number as a whole
// ("abc", "3|7.50", "nan", "inf").
bool ReadCsvNumber(const char* text, double& value);
// v x scale rounded half away from zero with the 0.51 offset, as a 64-bit integer.
int64_t RoundToInt64Dbl(double v, int scale);
// a x b and a + b, held within +-INT64_MAX instead of overflowing (so that they can be negated).
int64_t MulSat(int64_t a, int64_t b);
int64_t AddSat(int64_t a, int64_t b);
// Whether a quantity read from a statement can be a number of shares (below a billion in size).
bool IsShareQuantity(double q);
// a x num / den rounded to the nearest integer, halves away from zero (0 for den 0).
int64_t MulDivRound(int64_t a, int64_t num, int64_t den);
// a x num / den truncated towards zero (0 for den 0).
int64_t MulDivTrunc(int64_t a, int64_t num, int64_t den);
// The fields of one CSV line: commas inside double quotes do not split, empty fields count; each
// field as written (quotes kept), blanks trimmed.
int SplitCsvLine(const char* line, CTxtArray& fields);
// A field's text with blanks trimmed and double quotes removed.
void UnquoteCsvField(const char* field, CTxt& out);
