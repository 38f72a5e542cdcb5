// Broker trades pasted on the Windows clipboard, imported into a position set.
#include "Core/WinPrelude.h"
#include "QuindleTestSupport.h"
#include "support/ClipboardText.h"

TEST_F(QuindleTest, ClipboardImportFromTheWindowsClipboard) {
    // With a shift of zero, the entry and exit times expected below are the pasted ones unchanged.
    IniSetInt("Vostrel", "TimeShift", 0);
    CurrentFolder here(folder.Path());
    CPosSet set;
    CTxt error;

    PutOnClipboard(nullptr);
    EXPECT_EQ(-1, set.ImportIBClipboard(error));
    EXPECT_STREQ(error, "Not enough trades in found (0)");

    // A converter that closes nothing fails the import instead of reporting success.
    PutOnClipboard("U1\tBOT\t2\tES Future\t1830.25\t0\t-\tFeb 03 09:31:00\t-\t-\t-\t-\t4.50\r\n");
    EXPECT_EQ(CQuindleConv::kNoPositions, set.ImportIBClipboard(error));
    // Finding the text at position 0 makes this a prefix check, so the rest of the message may
    // vary.
    EXPECT_EQ(std::string(error).rfind("IB Load error(-20,", 0), 0u) << error;

    // The sale of 2 offsets the purchase of 2, so both rows together make one closed position.
    PutOnClipboard(
        "U1\tBOT\t2\tES Future\t1830.25\t0\t-\tFeb 03 09:31:00\t-\t-\t-\t-\t4.50\r\n"
        "U1\tSLD\t2\tES Future\t1832.50\t0\t-\tFeb 03 10:15:30\t-\t-\t-\t-\t4.50\r\n");
    ASSERT_EQ(1, set.ImportIBClipboard(error)) << error;
    const CPosRec& p = *set.GetPos(0);
    EXPECT_EQ(SymbolOf(p), "ES");
    // The pasted rows give month and day but no year, so 2014 has to come from outside the text.
    EXPECT_EQ(p.entry.GetDT(), 20140203093100);
    EXPECT_EQ(p.exit.GetDT(), 20140203101530);
    EXPECT_EQ(p.volume, 100) << "two contracts of 50";
    EXPECT_FLOAT_EQ(p.entryPrice, 1830.25f);
    EXPECT_FLOAT_EQ(p.exitPrice, 1832.5f);
    EXPECT_FLOAT_EQ(p.profit, 216.0f);  // 2.25 points x 100 less 9.00 commissions
    // Both rows carry a commission of 4.50, and the position takes the sum.
    EXPECT_FLOAT_EQ(p.fee, 9.0f);
    EXPECT_TRUE(std::filesystem::exists(folder.File("IB_20140514_100000_Rpt.txt")));
}
