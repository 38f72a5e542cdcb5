// The performance analysis export: for every group type one table of the set's groups with their
// main statistics and a TOTAL row, as an HTML page (with an empty companion page that the group
// links point into) or as CSV text.
//
// Symbols, labels and paths come from the user's data: in HTML they are escaped, and in links
// percent-encoded. A CSV value text that holds a comma, a quote or a line break is quoted.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Core/Ini.h"
#include "Core/ProgressFeed.h"
#include "Core/ReplaceFile.h"
#include "positions/PosGroupKeys.h"
#include "positions/PosScratchSet.h"
#include "positions/PosSet.h"
#include "positions/PosSetOutputPath.h"

namespace {

// The first texts of the two forms: an existing file that begins so is an earlier export.
constexpr const char* kHtmlStart = "<B>Performance Analysis in:";
constexpr const char* kCsvStart = "PERFORMANCE ANALYSIS IN ";
constexpr int kValueTextWidth = 20;  // CSV: value texts cut and padded to this width
constexpr double kMinutesPerHour = 60;

// The values of one row. The duration statistic is kept in hours; the column shows minutes, as
// its name says.
struct RowValues {
    double average, median, deviation, probability;
    int hits;
    double winners, losers, durationMinutes, percentOfTotal;
};

RowValues ValuesOf(const CPosStats& stats, int setCount) {
    RowValues v;
    v.average = stats.GetVal(0, PosVal::kAvgTrdAmt);
    v.median = stats.GetVal(0, PosVal::kMedTrdAmt);
    v.deviation = stats.GetVal(0, PosVal::kDevPer);
    v.probability = stats.GetVal(0, PosVal::kProb);
    v.hits = stats.GetPosCount();
    v.winners = stats.GetVal(0, PosVal::kCntGain);
    v.losers = stats.GetVal(0, PosVal::kCntLoss);
    v.durationMinutes = stats.GetVal(0, PosVal::kDurTrdAvg) * kMinutesPerHour;
    v.percentOfTotal = setCount > 0 ? v.hits * 100.0 / setCount : 0;
    return v;
}

void Put(std::FILE* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Put(std::FILE* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
}

// Text for an HTML page.
CTxt Html(const char* text) {
    CTxt t(text ? text : "");
    t.ConvTxt2XML();
    return t;
}

// Text for a link: percent-encoded but for the characters that may stand in a path of a URL as
// they are, backslashes turned into forward slashes.
CTxt UrlPart(const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p == '\\' ? '/' : *p);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return CTxt(out.c_str());
}

// A value text for the CSV: cut and padded to its width, quoted when it holds a comma, a quote or
// a line break (quotes inside doubled).
CTxt CsvValueText(const char* text) {
    CTxt cut;
    cut.Format("%-*.*s", kValueTextWidth, kValueTextWidth, text ? text : "");
    if (cut.FindCharList(",\"\r\n") < 0) return cut;
    std::string quoted = "\"";
    for (const char* p = cut; *p; ++p) {
        if (*p == '"') quoted += '"';
        quoted += *p;
    }
    quoted += '"';
    return CTxt(quoted.c_str());
}

void PutHtmlLinkCell(std::FILE* out, const char* companionPath, const char* anchor, const char* text) {
    Put(out, "<td><a href=\"file://%s#%s\" target=\"_blank\">%s</a></td>\r\n",
        static_cast<const char*>(UrlPart(companionPath)), static_cast<const char*>(UrlPart(anchor)),
        static_cast<const char*>(Html(text)));
}

void PutHtmlValues(std::FILE* out, const RowValues& v) {
    Put(out, "<td align=\"right\">%.2f</td>\r\n", v.average);
    Put(out, "<td align=\"right\">%.2f</td>\r\n", v.median);
    Put(out, "<td align=\"right\">%.1f</td>\r\n", v.deviation);
    Put(out, "<td align=\"right\">%.2f</td>\r\n", v.probability);
    Put(out, "<td align=\"right\">%d</td>\r\n", v.hits);
    Put(out, "<td align=\"right\">%.0f</td>\r\n", v.winners);
    Put(out, "<td align=\"right\">%.0f</td>\r\n", v.losers);
    Put(out, "<td align=\"right\">%.0f</td>\r\n", v.durationMinutes);
    Put(out, "<td align=\"right\">%.1f</td>\r\n", v.percentOfTotal);
}

void PutHtmlHead(std::FILE* out) {
    static const char* const kHead[] = {
        ("<table border=\"2\" width=\"100%\" cellpadding=\"2\" cellspacing=\"0\" style=\"font-family: Arial; "
         "font-size: 10pt\">\r\n"),  // one line of the table, split for width
        "<tr>\r\n",
        "<td width=\"20%\" align=\"left\"><B>Group</B></td>\r\n",
        "<td width=\"70\" align=\"right\"><B>Avg($)</B></td>\r\n",
        "<td width=\"70\" align=\"right\"><B>Median($)</B></td>\r\n",
        "<td width=\"90\" align=\"right\"><B>StdDev(%)</B></td>\r\n",
        "<td align=\"right\"><B>Probability(%)</B></td>\r\n",
        "<td align=\"right\"><B>Hits</B></td>\r\n",
        "<td align=\"right\"><B>Winners</B></td>\r\n",
        "<td align=\"right\"><B>Losers</B></td>\r\n",
        "<td align=\"right\"><B>Duration(Min)</B></td>\r\n",
        "<td align=\"right\"><B>PercentOfTotal(%)</B></td>\r\n",
        "</tr>\r\n",
    };
    for (const char* line : kHead) std::fputs(line, out);
}

// The ten columns of the CSV rows, named as the HTML table names them.
constexpr const char* kCsvColumns =
    "Group,Avg($),Median($),StdDev(%),Probability(%),Hits,Winners,Losers,Duration(Min),PercentOfTotal(%)\r\n";

// The TOTAL row shows the duration without decimals.
void PutCsvRow(std::FILE* out, const char* valueText, const RowValues& v, bool totalRow) {
    Put(out, "%s,%6.2f,%6.2f,%6.1f,%6.2f,%d,%.0f,%.0f,", static_cast<const char*>(CsvValueText(valueText)),
        v.average, v.median, v.deviation, v.probability, v.hits, v.winners, v.losers);
    if (totalRow)
        Put(out, "%.0f,%.1f\r\n", v.durationMinutes, v.percentOfTotal);
    else
        Put(out, "%.1f,%.1f\r\n", v.durationMinutes, v.percentOfTotal);
}

bool OpenFailed(CReplaceFile& file, const char* path, CTxt& error) {
    if (file.Open(path) == 0) return false;
    error.Format("Cannot open %s (%s)", path, file.Reason().c_str());
    return true;
}

}  // namespace

int CPosSet::ExportGroupTable(std::FILE* out, std::FILE* companion, const char* companionPath, int type) {
    const bool html = companion != nullptr;
    CTxt typeName;
    GetGroupTypeName(type, typeName);
    const int setCount = GetPosCount();
    if (html) {
        PutHtmlHead(out);
    } else {
        Put(out, "\r\n============= %s ===============\r\n\r\n", static_cast<const char*>(typeName));
        std::fputs(kCsvColumns, out);
    }
    int running = 0;
    CTxt anchor;
    for (int i = 0; i < GetGroupCount(); ++i) {
        const CPosGroup* g = GetGroup(i);
        if (g->type != type) continue;
        ++running;
        const bool filled = g->stats.GetPosCount() > 0;
        if (!html) {
            if (filled)
                PutCsvRow(out, g->valueText, ValuesOf(g->stats, setCount), false);
            else
                Put(out, "%s,\r\n", static_cast<const char*>(CsvValueText(g->valueText)));
            continue;
        }
        std::fputs("<tr>\r\n", out);
        if (filled) {
            anchor.Format("%s_Row%03d", static_cast<const char*>(typeName), running);
            PutHtmlLinkCell(out, companionPath, anchor, g->valueText);
            PutHtmlValues(out, ValuesOf(g->stats, setCount));
        } else {
            Put(out, "<td>%s</td>\r\n", static_cast<const char*>(Html(g->valueText)));
            for (int c = 0; c < 9; ++c) std::fputs("<td align=\"right\">&nbsp;</td>\r\n", out);
        }
        std::fputs("</tr>\r\n", out);
    }

    RowValues total = ValuesOf(GetStats(), setCount);
    total.hits = setCount;
    total.percentOfTotal = 100;
    if (!html) {
        if (setCount > 0) PutCsvRow(out, "TOTAL", total, true);
        return 0;
    }
    if (setCount > 0) {
        std::fputs("<tr>\r\n", out);
        PutHtmlLinkCell(out, companionPath, "TOTAL", "TOTAL");
        PutHtmlValues(out, total);
        std::fputs("</tr>", out);
    }
    // Closed also without a TOTAL row, so that the next table is not nested in this one.
    std::fputs("</table>\r\n<br><br>\r\n", out);
    return 0;
}

int CPosSet::ExportAnalysis(CTxt& errorAndResult, const char* path, int html) {
    IniGetBool("Vostrel", "UsePosPercent",
               1);  // the export does not depend on it; the read documents the key
    const bool asHtml = html != 0;

    // What the export writes first.
    const char* mainStart = asHtml ? kHtmlStart : kCsvStart;
    const auto companionOf = [](const char* main) {
        CTxt companion;
        CTxt(main).GetFileTxt(6, companion);
        companion += "_Trd.htm";
        return companion;
    };
    const auto kept = [&](const char* candidate, CTxt& why) {
        return IsKeptFromOutput(*this, candidate, mainStart, why) ||
               (asHtml && IsPosSetSource(*this, companionOf(candidate), why));
    };
    CTxt mainPath(path ? path : "");
    if (mainPath.IsEmpty()) {
        filePath.GetFileTxt(6, mainPath);
        mainPath += asHtml ? ".htm" : ".csv";
        // "<name>.csv" is often the trade list the set came from: the export then takes a name of its own.
        if (!ChooseOutputPath(mainPath, "Analysis", kept, errorAndResult)) return PosExport::kMainFile;
    }
    CTxt companionPath;
    if (asHtml) companionPath = companionOf(mainPath);
    if (IsKeptFromOutput(*this, mainPath, mainStart, errorAndResult)) return PosExport::kMainFile;
    if (asHtml && IsPosSetSource(*this, companionPath, errorAndResult)) return PosExport::kCompanion;

    // The companion page is created first and stays empty; files are replaced only when complete.
    CReplaceFile companion, main;
    if (asHtml && OpenFailed(companion, companionPath, errorAndResult)) return PosExport::kCompanion;
    if (OpenFailed(main, mainPath, errorAndResult)) return PosExport::kMainFile;
    std::FILE* out = main.Stream();

    if (asHtml) {
        Put(out, "%s<br>\r\n\r\n", kHtmlStart);
        Put(out, "<a href=\"%s\">%s<br></a></B>\r\n", static_cast<const char*>(UrlPart(filePath)),
            static_cast<const char*>(Html(filePath)));
    } else {
        Put(out, "%s%s\r\n", kCsvStart, static_cast<const char*>(filePath));
    }
    CTxt typeName, progress;
    for (int type = PosGroupType::kFirst; type <= PosGroupType::kLast; ++type) {
        GetGroupTypeName(type, typeName);
        progress.Format("Loading Group %s", static_cast<const char*>(typeName));
        TirvaloUpdate(progress, type - 1, PosGroupType::kLast);
        ExportGroupTable(out, asHtml ? companion.Stream() : nullptr, companionPath, type);
    }
    TirvaloClose();
    if (asHtml && companion.Commit() < 0) {
        errorAndResult.Format("Cannot open %s (%s)", static_cast<const char*>(companionPath),
                              companion.Reason().c_str());
        return PosExport::kCompanion;
    }
    if (main.Commit() < 0) {
        errorAndResult.Format("Cannot write %s (%s)", static_cast<const char*>(mainPath),
                              main.Reason().c_str());
        return PosExport::kMainFile;
    }
    errorAndResult = static_cast<const char*>(mainPath);
    return 0;
}
