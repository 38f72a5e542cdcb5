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

// A money field of the delimited lists as a whole number into value: '$' and thousands commas
// aside; with brackets "(...)" makes it negative. False when it does not read.
bool ReadMoneyField(const char* text, bool brackets, double& value) {
    CTxt t;
    UnquoteCsvField(text, t);
    t.RemoveChar('$');
    const bool negative = brackets && t.GetLength() > 1 && t[0] == '(' && t[t.GetLength() - 1] == ')';
    if (negative) t.RemoveCharList("()");
    if (!ReadCsvNumber(t, value)) return false;
    if (negative) value = -std::fabs(value);
    return true;
}

bool IsEmptyField(const char* text) {
    CTxt t;
    UnquoteCsvField(text, t);
    return t.IsEmpty();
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
        double amount = 0, fee = 0;
        int date = 0;
        // The fields of a trade as (text, where the number goes, may be empty) by list type; every
        // line is tried, and a header's quantity is no number.
        const char* quantityText = "";
        struct Number {
            const char* name;
            const char* text;
            double* value;
            bool optional;
        } numbers[3];
        bool brackets = false;
        if (m_type == QuindleType::kCSV1) {
            quantityText = FieldAt(fields, 0);
            m_symbol = field(2);
            date = DateTxtToInt(field(3));
            numbers[0] = {"price", FieldAt(fields, 5), &m_price, false};
            numbers[1] = {"amount", FieldAt(fields, 6), &amount, false};
            numbers[2] = {"commission", FieldAt(fields, 7), &m_commission, true};
        } else if (m_type == QuindleType::kCSV2) {
            quantityText = FieldAt(fields, 2);
            m_symbol = field(4);
            m_symbol.MakeUpper();
            date = DateTxtToInt(field(1));
            numbers[0] = {"price", FieldAt(fields, 5), &m_price, false};
            numbers[1] = {"amount", FieldAt(fields, 6), &amount, false};
            numbers[2] = {"commission", FieldAt(fields, 7), &m_commission, true};
        } else {
            quantityText = FieldAt(fields, 4);
            m_symbol = field(2);
            date = DateTxtToInt(field(1));
            brackets = true;
            numbers[0] = {"price", FieldAt(fields, 6), &m_price, false};
            numbers[1] = {"amount", FieldAt(fields, 14), &amount, false};
            numbers[2] = {"commission", FieldAt(fields, 10), &m_commission, true};
        }
        if (!ReadCsvNumber(quantityText, m_quantity)) {
            // A header's quantity has no digit; any other text is a row that does not read.
            if (std::strpbrk(quantityText, "0123456789")) RefuseRow(i + 1, m_symbol, FieldProblem("quantity", quantityText));
            continue;
        }
        if (m_quantity == 0) continue;
        if (!IsShareQuantity(m_quantity) || m_quantity != std::trunc(m_quantity)) {
            RefuseRow(i + 1, m_symbol, FieldProblem("quantity", quantityText, "is not a whole number of shares"));
            continue;
        }
        bool unread = false;
        for (const Number& n : numbers) {
            if (n.optional && IsEmptyField(n.text)) continue;
            if (ReadMoneyField(n.text, brackets, *n.value)) continue;
            RefuseRow(i + 1, m_symbol, FieldProblem(n.name, n.text));
            unread = true;
            break;
        }
        if (m_type == QuindleType::kCSV3 && !unread && !IsEmptyField(FieldAt(fields, 12)) &&
            !ReadMoneyField(FieldAt(fields, 12), true, fee)) {
            RefuseRow(i + 1, m_symbol, FieldProblem("fee", FieldAt(fields, 12)));
            unread = true;
        }
        if (unread) continue;
        if (m_type == QuindleType::kCSV1) {
            if (amount < m_price * m_quantity) {
                m_action = "SELL";
                m_quantity = -m_quantity;
            }
        } else if (m_type == QuindleType::kCSV2) {
            CTxt side(field(2));
            side.MakeUpper();
            if (side.GetLength() == 0 || side[0] != 'B') {
                m_action = "SELL";
                m_quantity = -m_quantity;
            }
            amount = std::fabs(amount);
        } else {
            if (m_quantity < 0) m_action = "SELL";
            m_commission += fee;
        }
        if (!CKLXDateTime::IsDate(static_cast<uint32_t>(date < 0 ? 0 : date))) {
            RefuseRow(i + 1, m_symbol, "its date is not valid");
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
