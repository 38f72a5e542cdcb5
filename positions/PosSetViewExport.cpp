// The view builder's exports: what the list shows as a new binary position file (opened in a new
// instance of the program) or as a CSV table, with the month-by-year table after the monthly
// groups.
#include <cstring>
#include <map>

#include "Core/Ini.h"
#include "Core/Launch.h"
#include "Core/MsgBox.h"
#include "Core/ReplaceFile.h"
#include "Core/SafePath.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosRec.h"
#include "positions/PosViewResults.h"
#include "positions/PosViewRun.h"
#include "positions/ZVMHeader.h"

namespace {

// The header texts of a CSV export: blanks trimmed and a leading '+' removed, each followed by ','.
void AppendCsvHeader(const CTxtArray& header, std::string& out) {
    CTxt cell;
    for (int i = 0; i < header.GetSize(); ++i) {
        cell = header.GetAtTxt(i);
        cell.Trim(' ');
        if (cell.GetLength() > 0 && cell[0] == '+') cell.RemoveRange(0, 1);
        out += static_cast<const char*>(cell);
        out += ',';
    }
    out += "\r\n";
}

// A grid row as CSV: each TAB-separated cell followed by ','.
void AppendCsvRow(const char* row, std::string& out) {
    for (const char* p = row; *p; ++p) out += *p == '\t' ? ',' : *p;
    out += ",\r\n";
}

// The month-by-year table of the monthly groups' rows (third cell "month/year", fifth the profit).
void AppendMonthTable(const CTxtArray& rows, double reference, std::string& out) {
    struct Year {
        float months[12] = {};
        float total = 0;
    };
    std::map<int, Year> years;  // 1970 .. 2099, ascending
    for (int r = 0; r < rows.GetSize(); ++r) {
        const char* row = rows.GetAtTxt(r);
        const char* cells[5] = {};
        const char* p = row;
        for (int c = 0; c < 5 && p; ++c) {
            cells[c] = p;
            p = std::strchr(p, '\t');
            if (p) ++p;
        }
        if (!cells[2] || !cells[4]) continue;
        int month = 0, year = 0;
        char slash = 0;
        if (std::sscanf(cells[2], "%d%c%d", &month, &slash, &year) != 3 || slash != '/') continue;
        if (month < 1 || month > 12 || year < 1970 || year > 2099) continue;
        const float pl = static_cast<float>(std::atof(cells[4]));
        Year& y = years[year];
        y.months[month - 1] += pl;
        y.total += pl;
    }
    out += "\r\n\r\n\r\n";
    out += "Year,Jan,Feb,Mar,Apr,May,Jun,Jul,Aug,Sep,Oct,Nov,Dec,Year,\r\n";
    const float r = static_cast<float>(reference);
    char cell[64];
    for (const auto& [year, y] : years) {
        std::snprintf(cell, sizeof cell, "%04d,", year);
        out += cell;
        for (float v : y.months) {
            const float percent = r == 0 ? 0 : v * 100 / r;
            if (percent == 0)
                out += "      ,";
            else {
                std::snprintf(cell, sizeof cell, "%6.2f%%,", static_cast<double>(percent));
                out += cell;
            }
        }
        std::snprintf(cell, sizeof cell, "%6.2f%%,", static_cast<double>(r == 0 ? 0 : y.total * 100 / r));
        out += cell;
        out += "\r\n";
    }
    std::snprintf(cell, sizeof cell, "\r\n(Percentage Reference Capital=%.2f$)\r\n\r\n", static_cast<double>(r));
    out += cell;
}

}  // namespace

int CPosSet::ExportView(ViewRun& run) {
    if (IniGetBool("Vostrel", "NewZV", 1)) {
        IniSetBool("Vostrel", "NewZV", 0);  // one binary export per YES, whether it works or not
        run.binaryExport = true;
        return ExportBinary(run);
    }
    return ExportCSV(run);
}

int CPosSet::ExportBinary(ViewRun& run) {
    CTxt path = currentFile, typeName, text;
    if (shownGroupType == 0 || run.kind == ViewRun::kPositions)
        typeName = "New";
    else
        GetGroupTypeName(shownGroupType, typeName);
    // "Long/Short" names a group type too: its separator must not lead into another folder.
    std::string masked;
    MaskPathComponent(typeName, masked);
    path.AddToFn(masked.c_str(), 1);
    // The file is a position file whatever the set was read from (a CSV trade list too): the
    // program started on it opens it by this extension.
    path.MakeFileExt("qonl");
    const CPosStats& st = *run.stats;
    const int count = st.GetPosCount();
    const CPosRec* first = st.GetPos(0);
    const CPosRec* last = st.GetPos(count - 1);
    if (!first || !last) {
        text.Format("ExportQONL: Cannot find positions (%s)", static_cast<const char*>(path));
        run.Fail(text);
        return PosView::kNotFound;
    }
    // Written beside the target and put in its place only when complete, so that no half-written
    // file is ever opened.
    CReplaceFile out;
    if (out.Open(path) < 0) {
        text.Format("ExportQONL: Cannot open %s (%s)", static_cast<const char*>(path), out.Reason().c_str());
        run.Fail(text);
        return PosView::kNotFound;
    }
    CZVMHeader header;
    header.SetVersion(CZVMHeader::kVersionWritten);
    header.SetSetName(setName);
    header.count = count;
    header.firstTrade = first->entry;
    header.lastTrade = last->exit;
    unsigned char block[CZVMHeader::kSize];
    header.ToBytes(block);
    ZVMScramble(block, CZVMHeader::kSize, 1, ZVM_SCRAMBLE_KEY);
    if (!out.Write(block, sizeof block)) return PosView::kNoChart;  // the header: -2 without a message
    for (int i = 0; i < count; ++i) {
        const CPosRec* p = st.GetPos(i);
        if (!p) continue;
        CPosRec copy = *p;
        char label[16];
        std::snprintf(label, sizeof label, "TRD%0*d", 6, i + 1);
        copy.SetLabel(label);
        copy.fee = 0;
        if (copy.WriteZVM(out.Stream(), text) < 0) {
            text.Format("Write error2 (%d,%s)", i + 1, static_cast<const char*>(path));
            run.Fail(text);
            return PosView::kRecordNotWritten;
        }
    }
    if (out.Commit(true) < 0) {
        text.Format("ExportQONL: Cannot write %s (%s)", static_cast<const char*>(path), out.Reason().c_str());
        run.Fail(text);
        return PosView::kRecordNotWritten;
    }
    CTxt program;
    CTxt::GetExeName(program, 7);
    program.MakeFnDOS();
    text.Format("!\"%s\" \"%s\"", static_cast<const char*>(program), static_cast<const char*>(path));
    LaunchProgram(text, 1);
    return 0;
}

int CPosSet::ExportCSV(ViewRun& run) {
    CTxt path, text;
    filePath.GetFileTxt(6, path);
    if (run.statsGrid)
        path += "_STAT.";
    else if (run.kind == ViewRun::kPositions && distributionAmount)
        path += "_DIST_AMT.";
    else if (run.kind == ViewRun::kPositions && distributionPercent)
        path += "_DIST_PER.";
    else
        path += "_POS.";
    path += "csv";
    if (run.kind == ViewRun::kPositions && (distributionAmount || distributionPercent)) m_stats.SortByResult();

    std::string csv;
    AppendCsvHeader(m_gridHeader, csv);
    for (int r = 0; r < m_gridRows.GetSize(); ++r) AppendCsvRow(m_gridRows.GetAtTxt(r), csv);
    if (shownGroupType == PosGroupType::kMonthly && run.kind == ViewRun::kGroupType)
        AppendMonthTable(m_gridRows, m_stats.GetVal(0, PosVal::kEquStart), csv);

    CReplaceFile out;
    if (out.Open(path) < 0 || !out.Write(csv.data(), csv.size()) || out.Commit() < 0) {
        text.Format("Cannot open %s (%s)", static_cast<const char*>(path), out.Reason().c_str());
        run.Fail(text);
        return PosView::kNotFound;
    }
    text.Format("Do you want to view exported file?\r\n(%s)", static_cast<const char*>(path));
    run.Fail(text);
    if (KlxMsgBox(nullptr, text, "Trading Vostrel", KLX_MB_YESNO | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST) == KLX_IDYES)
        LaunchProgram(path, 1);
    return 0;
}
