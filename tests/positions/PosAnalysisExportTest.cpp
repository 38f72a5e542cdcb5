// The performance analysis export: HTML and CSV against kept files, the empty set, the file names
// and the files that cannot be written.
//
// The kept files hold "<FOLDER>" where the test's folder stands. KLX_WRITE_GOLDEN=1 in the
// environment writes them anew from the export (then look at the difference before keeping it).
#include <cstdlib>

#include "PosFilesTestSupport.h"
#include "Core/FileBytes.h"

namespace {

// A symbol and a label that HTML and CSV must carry safely.
// Durations of whole minutes whose averages are whole minutes too: no value ends on a half.
const PosSpec kThree[] = {
    {"A<&\"B", 20140106, 93000, 20140106, 101400, 1, 100, 110, 10, 1, 1, "L&1"},
    {"ES", 20140107, 110000, 20140108, 120000, -2, 1830, 1845, -30, 2, 2, "x"},
    {"A<&\"B", 20140203, 94000, 20140203, 95000, 1, 100, 120, 20, 1, 3, "L&1"},
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class PosAnalysisExport : public PosFilesTest {
protected:
    void ExpectGolden(const std::string& written, const char* golden) {
        const std::string got = ReplaceAll(ReadFileBytes(written), folder.File(""), "<FOLDER>/");
        const std::string path = PosDataFile(golden);
        const char* write = std::getenv("KLX_WRITE_GOLDEN");
        if (write && std::string(write) == "1") WriteFileBytes(path, got);
        EXPECT_EQ(got, ReadFileBytes(path)) << golden;
    }
};

}  // namespace

TEST_F(PosAnalysisExport, HtmlPageWithEscapedTextsAndAnEmptyCompanion) {
    CPosSet set;
    FillSet(set, {kThree[0], kThree[1], kThree[2]});
    set.filePath = "C:/Data/My Set #1.qonl";
    const std::string page = folder.File("Analysis.htm");
    CTxt result;
    ASSERT_EQ(set.ExportAnalysis(result, page.c_str(), 1), 0) << result;
    EXPECT_STREQ(result, page.c_str());
    ExpectGolden(page, "Analysis.htm");
    EXPECT_EQ(ReadFileBytes(folder.File("Analysis_Trd.htm")), "");

    // Again: both files replaced, the companion still empty.
    WriteFileBytes(folder.File("Analysis_Trd.htm"), "old");
    ASSERT_EQ(set.ExportAnalysis(result, page.c_str(), 1), 0) << result;
    ExpectGolden(page, "Analysis.htm");
    EXPECT_EQ(ReadFileBytes(folder.File("Analysis_Trd.htm")), "");
}

TEST_F(PosAnalysisExport, CsvTextWithTenColumnsEverywhere) {
    CPosSet set;
    FillSet(set, {kThree[0], kThree[1], kThree[2]});
    set.filePath = "C:/Data/My Set #1.qonl";
    set.GetGroup(0)->valueText = "A value text longer than twenty characters";
    const std::string csv = folder.File("Analysis.csv");
    CTxt result;
    ASSERT_EQ(set.ExportAnalysis(result, csv.c_str(), 0), 0) << result;
    ExpectGolden(csv, "Analysis.csv");
    EXPECT_FALSE(std::filesystem::exists(folder.File("Analysis_Trd.htm")));
}

TEST_F(PosAnalysisExport, EmptySetClosesEveryTable) {
    CPosSet set;
    FillSet(set, {});
    set.filePath = folder.File("Empty.qonl").c_str();
    CTxt result;
    ASSERT_EQ(set.ExportAnalysis(result, nullptr, 1), 0) << result;
    EXPECT_STREQ(result, folder.File("Empty.htm").c_str());
    const std::string page = ReadFileBytes(folder.File("Empty.htm"));
    EXPECT_EQ(Count(page, "<table "), 13u);
    EXPECT_EQ(Count(page, "</table>"), 13u);
    EXPECT_EQ(Count(page, "<tr>"), 13u + 9u) << "header rows and the nine duration rows";
    EXPECT_EQ(Count(page, "&nbsp;"), 9u * 9u);
    EXPECT_EQ(Count(page, "TOTAL"), 0u);

    ASSERT_EQ(set.ExportAnalysis(result, nullptr, 0), 0) << result;
    const std::string csv = ReadFileBytes(folder.File("Empty.csv"));
    EXPECT_EQ(Count(csv, "============= "), 13u);
    EXPECT_EQ(Count(csv, "<15 Min             ,\r\n"), 1u);
    EXPECT_EQ(Count(csv, "TOTAL"), 0u);
}

TEST_F(PosAnalysisExport, NeverOverwritesTheFileTheSetCameFrom) {
    const std::string list = folder.File("List.csv");
    const std::string text =
        "Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,Exitprice,PL,Fee,\r\n"
        "ES,01/06/2014,09:30:00,01/06/2014,10:00:00,1,1830,1832,100,2,\r\n";
    WriteFileBytes(list, text);
    CPosSet set;
    CTxt result;
    ASSERT_GE(set.Open(list.c_str(), result, 0), 0) << result;
    ASSERT_EQ(set.GetPosCount(), 1);

    ASSERT_EQ(set.ExportAnalysis(result, nullptr, 0), 0) << result;
    EXPECT_STREQ(result, folder.File("List-Analysis.csv").c_str());
    EXPECT_EQ(ReadFileBytes(list), text);

    EXPECT_EQ(set.ExportAnalysis(result, list.c_str(), 0), -1);
    EXPECT_EQ(std::string(result), "Cannot write " + list + ": the positions were read from it");
    EXPECT_EQ(ReadFileBytes(list), text);
}

// A trade list beside the set that the program did not write (no set of this run was read from it)
// is no place for the CSV export: the export takes a name of its own.
TEST_F(PosAnalysisExport, ExistingFilesItDidNotWriteKeepTheirPlace) {
    CPosSet set;
    FillSet(set, {kThree[0]});
    set.filePath = folder.File("List.qonl").c_str();
    const std::string list = folder.File("List.csv");
    WriteFileBytes(list, "user's trade list");
    CTxt result;
    ASSERT_EQ(set.ExportAnalysis(result, nullptr, 0), 0) << result;
    EXPECT_STREQ(result, folder.File("List-Analysis.csv").c_str());
    EXPECT_EQ(ReadFileBytes(list), "user's trade list");
    // An earlier export is replaced.
    ASSERT_EQ(set.ExportAnalysis(result, nullptr, 0), 0) << result;
    EXPECT_STREQ(result, folder.File("List-Analysis.csv").c_str());
}

TEST_F(PosAnalysisExport, FilesThatCannotBeCreated) {
    CPosSet set;
    FillSet(set, {kThree[0]});
    set.filePath = folder.File("Set.qonl").c_str();
    const std::string missing = folder.File("no-such-folder/Out.htm");
    CTxt result;
    EXPECT_EQ(set.ExportAnalysis(result, missing.c_str(), 1), -2) << "the companion comes first";
    EXPECT_EQ(std::string(result).rfind("Cannot open " + folder.File("no-such-folder/Out_Trd.htm") + " (", 0),
              0u)
        << result;
    EXPECT_EQ(set.ExportAnalysis(result, folder.File("no-such-folder/Out.csv").c_str(), 0), -1);
    EXPECT_EQ(std::string(result).rfind("Cannot open ", 0), 0u) << result;
}
