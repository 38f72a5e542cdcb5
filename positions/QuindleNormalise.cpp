// The work-file normaliser: keeps the records the matcher reads, sorts them by date, time and
// symbol, and rewrites the work file with the account first and the diagnostics last.
#include <cstring>
#include <string>
#include <vector>

#include "Core/SortRecords.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "positions/QuindleConv.h"

namespace {

constexpr int kRecordWidth = 100;  // records are blank-padded (or cut) to this width
constexpr int kRecordSize = kRecordWidth + 1;
constexpr int kKeyOffset = 5;   // date, time and symbol follow the 4-character action and its '|'
constexpr int kKeyLength = 22;  // "YYYYMMDD|HHMMSS|SYMBOL"

int CompareWorkRecords(const void* a, const void* b) {
    const char* x = static_cast<const char*>(a);
    const char* y = static_cast<const char*>(b);
    const int byKey = std::memcmp(x + kKeyOffset, y + kKeyOffset, kKeyLength);
    if (byKey != 0) return byKey;
    return std::memcmp(x, y, kRecordWidth);  // same date, time and symbol: "BUY " before "SELL"
}

}  // namespace

int CQuindleConv::NormaliseWorkFile(CTxt& msg) {
    CTxtArray file;
    CTxt loadMsg;
    const int n = file.LoadFromFileBuf(m_workPath, loadMsg, 0);
    if (n <= 0) {
        ++m_errors;
        if (n < 0)
            msg = loadMsg;
        else
            msg.Format("No data in '%s'", static_cast<const char*>(m_workPath));
        return -1;
    }
    std::vector<char> records;
    records.reserve(static_cast<size_t>(n + 1) * kRecordSize);
    int stored = 0;
    CTxtArray errLines;
    CTxt first, account;
    auto store = [&](const char* line) {
        char rec[kRecordSize];
        std::snprintf(rec, sizeof rec, "%-*.*s", kRecordWidth, kRecordWidth, line);
        records.insert(records.end(), rec, rec + kRecordSize);
        ++stored;
    };
    for (int i = 0; i < n; ++i) {
        const char* line = file.GetAtTxt(i);
        // Comments are the matcher's to skip; taken as records they would stop the sort.
        if (!line || *line == ';' || strfldTxt(line, '|', 1, 0, first) <= 0) continue;
        if (StrCmpNoCase(first, "TYPE", 1) == 0) {
            store(line);
        } else if (StrCmpNoCase(first, "ACCT", 0) == 0) {
            strfldTxt(line, '|', 2, 0, account);
            account.TrimRight();
            if (account.IsEmpty()) {
                msg.Format("Cannot read Account# in '%s'", line);
                return -3;
            }
        } else if (StrCmpNoCase(first, "ERR", 0) == 0) {
            errLines.Add(line);
        } else if (StrCmpNoCase(first, "INIT", 0) == 0) {
            if (strfldCount(line, '|') != 6) {
                msg.Format("Incorrect fields in '%s'", line);
                return -4;
            }
            store(line);
        } else {
            if (strfldCount(line, '|') < 9) {
                msg.Format("Incorrect fields in '%s'", line);
                return -4;
            }
            store(line);
        }
    }
    if (stored == 0 && errLines.GetSize() == 0) msg.Format("No data in '%s'", static_cast<const char*>(m_workPath));
    if (stored > 1) SortRecords(records.data(), stored, kRecordSize, CompareWorkRecords);

    CTxtArray out;
    CTxt text;
    if (account.IsFilled()) {
        text.Format("ACCT|%s|", static_cast<const char*>(account));
        out.Add(text);
    }
    int written = 0;
    CTxt second;
    for (int i = 0; i < stored; ++i) {
        const char* rec = &records[static_cast<size_t>(i) * kRecordSize];
        if (strfldTxt(rec, '|', 2, 0, second) <= 0) continue;
        out.Add(rec);
        ++written;
    }
    out.AddArray(errLines);
    CTxt saveMsg;
    if (out.SaveToFile(m_workPath, saveMsg, 0, 0) < 0) {
        msg.Format("Cannot open '%s' (%s)", static_cast<const char*>(m_workPath), static_cast<const char*>(saveMsg));
        return -8;
    }
    return written;
}
