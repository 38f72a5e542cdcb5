// The converter's CSV parsers (broker trade file, three delimited trade lists) and the loader of a
// ready work file.
//
// Fields are split at commas outside double quotes and empty fields keep their place, so an empty
// commission or time does not shift the columns after it; the broker file's columns are found by
// their names in the header line.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "positions/QuindleConv.h"

namespace {

const char* FieldAt(const CTxtArray& fields, int i) {
    const char* s = i >= 0 ? fields.GetAtTxt(i) : nullptr;
    return s ? s : "";
}

int FindColumn(const CTxtArray& fields, const char* name) {
    for (int i = 0; i < fields.GetSize(); ++i)
        if (StrCmpNoCase(name, FieldAt(fields, i), 2) == 0) return i;
    return -1;
}

// A money text of the delimited lists: ',' and '$' removed; with brackets a leading '(' makes it
// negative.
double MoneyField(const char* text, bool brackets) {
    CTxt t;
    UnquoteCsvField(text, t);
    t.RemoveCharList(",$");
    const char* s = t;
    if (brackets && *s == '(') return -std::fabs(std::atof(s + 1));
    return std::atof(s);
}

// Why a statement field cannot be read: "price \"abc\" is not a number", "price is empty".
CTxt FieldProblem(const char* name, const char* field, const char* problem = "is not a number") {
    CTxt text, out;
    UnquoteCsvField(field, text);
    if (text.IsEmpty())
        out.Format("%s is empty", name);
    else
        out.Format("%s \"%s\" %s", name, static_cast<const char*>(text), problem);
    return out;
}

int LoadLines(CTxtArray& lines, const char* path, CTxt& msg) {
    const int n = lines.LoadFromFileBuf(path, msg, 0);
    if (n < 0) return -1;
    if (n == 0) {
        msg.Format("File %s empty", path);
        return -2;
    }
    return n;
}

}  // namespace

int CQuindleConv::LoadWorkFile(CTxt& msg) {
    CTxtArray file;
    const int n = LoadLines(file, m_inputPath, msg);
    if (n < 0) return n;
    m_lines.RemoveAll();
    m_lines.AddArray(file);
    return m_lines.GetSize();
}

int CQuindleConv::ParseBrokerCsv(CTxt& msg) {
    CTxtArray file;
    const int n = LoadLines(file, m_inputPath, msg);
    if (n < 0) return n;
    int quantityCol = -1, symbolCol = -1, dateTimeCol = -1, tradeDateCol = -1, tradeTimeCol = -1;
    int priceCol = -1, commissionCol = -1, sideCol = -1;
    bool columnsChecked = false;
    CTxtArray fields;
    CTxt text;
    for (int i = 0; i < n; ++i) {
        if (SplitCsvLine(file.GetAtTxt(i), fields) < 9) continue;
        if (quantityCol < 0) {  // every line is a header until the quantity column is known
            quantityCol = FindColumn(fields, "\"Quantity\"");
            symbolCol = FindColumn(fields, "\"Symbol\"");
            dateTimeCol = FindColumn(fields, "\"Date/Time\"");
            if (dateTimeCol < 0) dateTimeCol = FindColumn(fields, "\"OrderTime\"");
            tradeDateCol = FindColumn(fields, "\"TradeDate\"");
            tradeTimeCol = FindColumn(fields, "\"TradeTime\"");
            priceCol = FindColumn(fields, "\"Price\"");
            if (priceCol < 0) priceCol = FindColumn(fields, "\"TradePrice\"");
            commissionCol = FindColumn(fields, "\"IBCommission\"");
            if (commissionCol < 0) commissionCol = FindColumn(fields, "\"Commission\"");
            sideCol = FindColumn(fields, "\"Buy/Sell\"");
            continue;
        }
        if (!columnsChecked) {
            const struct {
                bool missing;
                const char* text;
                int code;
            } checks[] = {
                {symbolCol < 0, "Column missing: Symbol", -11},
                {dateTimeCol < 0 && tradeDateCol < 0 && tradeTimeCol < 0, "Column missing: Date/Time", -12},
                {priceCol < 0, "Column missing: Price", -13},
                {commissionCol < 0, "Column missing: Commission", -15},
                {sideCol < 0, "Column missing: Buy/Sell", -16},
            };
            for (const auto& c : checks) {
                if (!c.missing) continue;
                msg = c.text;
                return c.code;
            }
            columnsChecked = true;
        }
        ClearTrans();
        UnquoteCsvField(FieldAt(fields, symbolCol), m_symbol);
        const int line = i + 1;
        const char* quantityText = FieldAt(fields, quantityCol);
        if (FindColumn(fields, "\"Quantity\"") == quantityCol) continue;  // the header once more
        if (!ReadCsvNumber(quantityText, m_quantity)) {
            RefuseRow(line, m_symbol, FieldProblem("quantity", quantityText));
            continue;
        }
        if (m_quantity == 0) continue;
        // Shares are whole numbers from here to the position: a fraction would be cut or rounded.
        if (!IsShareQuantity(m_quantity) || m_quantity != std::trunc(m_quantity)) {
            RefuseRow(line, m_symbol, FieldProblem("quantity", quantityText, "is not a whole number of shares"));
            continue;
        }
        m_quantity = std::fabs(m_quantity);
        int date = 0, time = 0;
        if (dateTimeCol >= 0) {
            UnquoteCsvField(FieldAt(fields, dateTimeCol), text);
            CTxt part;
            part.GetField(text, ';', 1);
            date = DateTxtToInt(part);
            const char* semicolon = std::strchr(static_cast<const char*>(text), ';');
            time = semicolon ? std::atoi(semicolon + 1) : 0;
        }
        if (tradeDateCol >= 0) {
            UnquoteCsvField(FieldAt(fields, tradeDateCol), text);
            date = DateTxtToInt(text);
        }
        if (tradeTimeCol >= 0) {
            UnquoteCsvField(FieldAt(fields, tradeTimeCol), text);
            time = std::atoi(text);
        }
        if (!CKLXDateTime::IsDate(static_cast<uint32_t>(date < 0 ? 0 : date)) || time < 0 || time > 240000) {
            RefuseRow(line, m_symbol, "its date or time is not valid");
            continue;
        }
        const char* priceText = FieldAt(fields, priceCol);
        if (!ReadCsvNumber(priceText, m_price)) {
            RefuseRow(line, m_symbol, FieldProblem("price", priceText));
            continue;
        }
        // An empty commission is none charged; any other text must be a number.
        const char* commissionText = FieldAt(fields, commissionCol);
        UnquoteCsvField(commissionText, text);
        if (text.IsFilled() && !ReadCsvNumber(commissionText, m_commission)) {
            RefuseRow(line, m_symbol, FieldProblem("commission", commissionText));
            continue;
        }
        m_commission = std::fabs(m_commission);
        UnquoteCsvField(FieldAt(fields, sideCol), text);
        if (StrCmpNoCase(text, "BUY", 1) == 0) {
            m_action = "BUY ";
        } else {
            m_action = "SELL";
            m_quantity = -m_quantity;
        }
        // Ten-thousandths: price x 10^4 x quantity needs 64 bits.
        const int64_t amount = MulSat(RoundToInt64Dbl(m_price, 10000), static_cast<int64_t>(m_quantity));
        AddTransLine(date, time, 6, amount / 100, nullptr, "CSV");
    }
    return m_lines.GetSize();
}

int CQuindleConv::ParseDelimited(CTxt& msg) {
    CTxtArray file;
    const int n = LoadLines(file, m_inputPath, msg);
    if (n < 0) return n;
    CTxtArray fields;
    CTxt text;
    for (int i = 0; i < n; ++i) {
        SplitCsvLine(file.GetAtTxt(i), fields);
        auto field = [&](int number) -> const char* {  // fields numbered from 1
            UnquoteCsvField(FieldAt(fields, number - 1), text);
            return text;
        };
        ClearTrans();
        double amount = 0;
        int date = 0;
        if (m_type == QuindleType::kCSV1) {
            m_quantity = std::atof(field(1));
            m_symbol = field(2);
            date = DateTxtToInt(field(3));
            m_price = std::atof(field(6));
            amount = std::atof(field(7));
            m_commission = std::atof(field(8));
            if (amount < m_price * m_quantity) {
                m_action = "SELL";
                m_quantity = -m_quantity;
            }
        } else if (m_type == QuindleType::kCSV2) {
            m_quantity = std::atof(field(3));
            CTxt side(field(2));
            side.MakeUpper();
            if (side.GetLength() == 0 || side[0] != 'B') {
                m_action = "SELL";
                m_quantity = -m_quantity;
            }
            m_symbol = field(4);
            m_symbol.MakeUpper();
            date = DateTxtToInt(field(1));
            m_price = MoneyField(FieldAt(fields, 5), false);
            amount = std::fabs(MoneyField(FieldAt(fields, 6), false));
            m_commission = MoneyField(FieldAt(fields, 7), false);
        } else {
            m_quantity = std::atof(field(5));
            if (m_quantity < 0) m_action = "SELL";
            m_symbol = field(2);
            date = DateTxtToInt(field(1));
            m_price = std::atof(field(7));
            amount = MoneyField(FieldAt(fields, 14), true);
            m_commission = MoneyField(FieldAt(fields, 10), true) + MoneyField(FieldAt(fields, 12), true);
        }
        if (m_quantity == 0) continue;  // header lines read as 0 too
        if (!IsShareQuantity(m_quantity)) {
            LOGTRACE("QndConv", 1, "Invalid quantity in line %d of %s", i + 1, static_cast<const char*>(m_inputPath));
            continue;
        }
        if (!CKLXDateTime::IsDate(static_cast<uint32_t>(date < 0 ? 0 : date))) {
            LOGTRACE("QndConv", 1, "Invalid date in line %d of %s", i + 1, static_cast<const char*>(m_inputPath));
            continue;
        }
        m_commission = std::fabs(m_commission);
        const int64_t c = RoundToInt64Dbl(m_commission, 10000);
        const int64_t a = MulSat(RoundToInt64Dbl(amount, 100), 100);
        int64_t total = a;
        if (m_type == QuindleType::kCSV1) total = m_quantity >= 0 ? AddSat(a, c) : -AddSat(a, c);
        // The time field numbers the lines, so that the lines of one date keep the file's order.
        AddTransLine(date, 100001 + i, 6, total / 100, nullptr, "CSV");
    }
    return 0;
}
