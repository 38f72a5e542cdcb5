// CDataValueTable::SaveToFile: the table as a fixed-width comma-separated text file.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Core/DataValueTable.h"
#include "Core/FileUtil.h"

namespace {

void AppendF(std::string& line, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Formats twice: a pass without a buffer gives the length, a second writes into the grown string,
// so no fixed limit cuts a long cell. The first pass uses up args, hence the copy for the second.
// An empty or failed format leaves line as it was.
void AppendF(std::string& line, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    if (n > 0) {
        size_t at = line.size();
        // One byte more than the text, because vsnprintf also writes a terminating zero; the
        // second resize drops it.
        line.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(&line[at], static_cast<size_t>(n) + 1, fmt, again);
        line.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

// Pads and cuts to exactly width, left-aligned: width 5 makes "AB" into "AB   ," and "ABCDEFG"
// into "ABCDE,". Null counts as empty text.
void AppendText(std::string& line, int width, const char* text) {
    AppendF(line, "%-*.*s,", width, width, text ? text : "");
}

// One cell by the field's type; a missing cell or one without a value is blanks of the width.
void AppendCell(std::string& line, const CDataValue* cell, int type, int width, int precision) {
    CTxt txt;
    // A case returns once it has written its cell; a break means no value and leads to the blanks
    // at the end. Numbers are right-aligned and, unlike text, not cut when wider than the column.
    switch (cell ? type : DVT_NONE) {
        case DVT_TXT:
            cell->GetValTxt(txt);
            AppendText(line, width, txt);
            return;
        case DVT_INT: {
            int v = 0;
            if (cell->GetIntVal(&v) == 1) {
                AppendF(line, "%*d,", width, v);
                return;
            }
            break;
        }
        case DVT_FLT: {
            float v = cell->GetFloatVal();
            if (v != EMPTY_VALUE) {
                AppendF(line, "%*.*f,", width, precision, static_cast<double>(v));
                return;
            }
            break;
        }
        case DVT_DBL: {
            double v = cell->GetDoubleVal();
            if (v != static_cast<double>(EMPTY_VALUE)) {
                AppendF(line, "%*.*f,", width, precision, v);
                return;
            }
            break;
        }
        case DVT_DT:
            // For a date, precision is handed to GetDateTxt instead of counting decimals; outside
            // 1 to 20 it becomes 9, so 0 gives 9.
            if (cell->GetDateTxt(txt, precision >= 1 && precision <= 20 ? precision : 9) >= 0) {
                AppendText(line, width, txt);
                return;
            }
            break;
        default:
            break;
    }
    AppendText(line, width, "");
}

}  // namespace

// Returns 0 when written, 1 when there are no sets (the file is not touched), and -1 with the
// reason in msg.
int CDataValueTable::SaveToFile(const char* path, CTxt& msg) const {
    if (GetNumSet() == 0) return 1;
    if (!path || !*path) {
        msg.Format("Cannot open %s (%s)", "", "no file name");
        return -1;
    }
    // Has to be asked before fopen, which creates the file. One with content gets only rows added;
    // a missing or empty one is started anew with the header.
    bool append = FileSize(path) > 0;
    if (!append) MakeDirs(path, 1);
    FILE* f = std::fopen(path, append ? "ab" : "wb");
    if (!f) {
        msg.Format("Cannot open %s (%s)", path, std::strerror(errno));
        return -1;
    }

    struct Field {
        CTxt name;
        int type = 0, width = 0, precision = 0;
    };
    int numFld = GetNumFld();
    std::vector<Field> fields(static_cast<size_t>(numFld));
    for (int i = 0; i < numFld; ++i) {
        Field& fd = fields[static_cast<size_t>(i)];
        GetFldInfo(i, &fd.name, &fd.type, &fd.width, &fd.precision);
        // The header is cut to the width like other text, so a column of width 4 named with 6
        // characters becomes 6 wide, for its rows too.
        if (fd.width < fd.name.GetLength()) fd.width = fd.name.GetLength();
    }

    std::string text;
    if (!append) {
        for (const Field& fd : fields) AppendText(text, fd.width, fd.name);
        text += "\r\n";
    }
    for (int s = 0; s < GetNumSet(); ++s) {
        const CDataValueSet* set = GetSet(s);
        for (int i = 0; i < numFld; ++i) {
            const Field& fd = fields[static_cast<size_t>(i)];
            // A null set still gives a full row of blank cells.
            const CDataValue* cell = set ? set->GetVal(static_cast<unsigned long>(i)) : nullptr;
            AppendCell(text, cell, fd.type, fd.width, fd.precision);
        }
        text += "\r\n";
    }

    bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Kept at once, since fclose may change errno. Buffered data may reach the disk only in
    // fclose, so its failure counts too, but an earlier write error keeps its own code.
    int err = errno;
    if (std::fclose(f) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) {
        msg.Format("Cannot write %s (%s)", path, std::strerror(err));
        return -1;
    }
    return 0;
}
