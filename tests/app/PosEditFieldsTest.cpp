// The position editor without its window: the fields as the user types them, what they write into
// a position, the grid's row texts, the commission and size of a selection, and the reload that
// follows the editor.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "Core/Ini.h"
#include "app/quonel/PosEditFields.h"
#include "app/quonel/PosEditReload.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

namespace {

// The date-times are decimal numbers of the form YYYYMMDDhhmmss, which SetDT takes in two halves:
// 20240102100000 gives the date 20240102 and the time 100000. A negative volume makes a short. The
// record comes from new, so the caller hands it to CPosSet::AddPos or holds it in a unique_ptr.
CPosRec* NewPos(const char* symbol, int64_t entry, int64_t exit, int volume, float entryPrice, float exitPrice,
                float profit, float fee) {
    auto* p = new CPosRec();
    p->SetSymbol(symbol);
    p->entry.SetDT(static_cast<uint32_t>(entry / 1000000), static_cast<uint32_t>(entry % 1000000));
    p->exit.SetDT(static_cast<uint32_t>(exit / 1000000), static_cast<uint32_t>(exit % 1000000));
    p->volume = volume;
    p->entryPrice = entryPrice;
    p->exitPrice = exitPrice;
    p->profit = profit;
    p->fee = fee;
    return p;
}

// Builds the string from pointer and length, so it does not depend on a terminating zero in the
// symbol array.
std::string Symbol(const CPosRec& p) { return std::string(p.symbol, static_cast<size_t>(p.SymbolLen())); }

// Fields of a new position as a user fills them in.
CPosEditFields Typed(const char* symbol, const char* direction, const char* volume, const char* entryTime,
                     const char* entryPrice, const char* exitTime, const char* exitPrice) {
    CPosEditFields f;
    f.symbol = symbol;
    f.direction = direction;
    f.volume = volume;
    // Both pickers hold midnight, so the hour a test finds in the position must come from the time
    // text. A time text with a date of its own overrides these dates.
    f.entryDate.SetDT(20240315, 0);
    f.exitDate.SetDT(20240315, 0);
    f.entryTime = entryTime;
    f.entryPrice = entryPrice;
    f.exitTime = exitTime;
    f.exitPrice = exitPrice;
    // Profit and commission carry the dollar sign that Show writes, so Read has to parse past it.
    f.profit = "12.50$";
    f.commission = "2.25$";
    return f;
}

}  // namespace

TEST(PosEditFields, PricesAndVolumesReadAsTyped) {
    struct PriceCase {
        const char* text;
        float price;
    };
    // The digits after an apostrophe are 32nds: 112'16 is 112 + 16/32 = 112.5 and 0'8 is 8/32 =
    // 0.25. With nothing after it, as in 99', the whole number stands alone. Text without a number
    // reads as 0.
    const PriceCase prices[] = {
        {"112'16", 112.5f}, {"112.25", 112.25f}, {"0'8", 0.25f}, {"99'", 99.0f},
        {"1.23456", 1.23456f}, {"abc", 0.0f}, {"", 0.0f}, {"12.50$", 12.5f},
    };
    for (const PriceCase& c : prices) EXPECT_FLOAT_EQ(PosEditPrice(c.text), c.price) << c.text;

    struct VolumeCase {
        const char* text;
        const char* direction;
        int32_t volume;
    };
    // The direction alone sets the sign, so a typed minus is dropped: "-20" with Long gives 20.
    // "short" counts in lower case too, and an empty direction is taken as long. A number too
    // large for 32 bits is held at INT32_MAX before the sign is applied, which is why the short
    // gives -INT32_MAX and not INT32_MIN.
    const VolumeCase volumes[] = {
        {"1,500", "Short", -1500}, {"1,500", "Long", 1500},  {"-20", "Long", 20},
        {"-20", "Short", -20},     {"abc", "Long", 0},       {"1,000,000", "short", -1000000},
        {"99999999999", "Short", -INT32_MAX}, {"7", "", 7},
    };
    for (const VolumeCase& c : volumes) EXPECT_EQ(PosEditVolume(c.text, c.direction), c.volume) << c.text;
}

TEST(PosEditFields, TimeTextSetsTheTimeOrWithADateBoth) {
    CKLXDateTime picker;
    // Times are the number hhmmss without a leading zero, so 93000 is 09:30:00.
    picker.SetDT(20240315, 93000);
    struct Case {
        const char* text;
        int64_t when;
    };
    // The two kinds of bad text end differently. "xx" keeps the picker's date but sets midnight,
    // while a broken date-time is dropped as a whole: the 10:00 typed in "3/xx/2024 10:00" is lost
    // and the picker's 09:30 stays.
    const Case cases[] = {
        {"14:45:10", 20240315144510},
        {"3/18/2024 10:05:00", 20240318100500},  // a full date-time overrides the picker
        {"", 20240315093000},           // nothing typed: the picker's time
        {"xx", 20240315000000},         // not a time: 00:00:00
        {"3/xx/2024 10:00", 20240315093000},  // not a date-time: the picker's
    };
    for (const Case& c : cases) EXPECT_EQ(PosEditDateTime(picker, c.text).GetDT(), c.when) << c.text;
}

TEST(PosEditFields, ReadAddsANewPositionFromTheFields) {
    AppIniSandbox sandbox;
    CPosSet set;
    CTxt message;
    CPosRec* written = nullptr;
    CPosEditFields f = Typed("  es/m24 ", "Short", "1,500", "9:30:00", "112'16", "15:00:00", "113'8");
    // A null position means "add a new one"; the last argument receives the record that was
    // written.
    ASSERT_EQ(f.Read(set, nullptr, message, &written), 0);
    ASSERT_EQ(set.GetPosCount(), 1);
    const CPosRec& p = *set.GetPos(0);
    // The returned pointer is the record inside the set, not a copy, so later checks through it
    // look at what the set holds.
    EXPECT_EQ(written, &p);
    EXPECT_EQ(Symbol(p), "ES_M24");  // trimmed, upper case, '/' masked
    EXPECT_EQ(p.volume, -1500);
    EXPECT_EQ(p.entry.GetDT(), 20240315093000);
    EXPECT_EQ(p.exit.GetDT(), 20240315150000);
    EXPECT_FLOAT_EQ(p.entryPrice, 112.5f);
    EXPECT_FLOAT_EQ(p.exitPrice, 113.25f);
    EXPECT_FLOAT_EQ(p.profit, 12.5f);
    EXPECT_FLOAT_EQ(p.fee, 2.25f);
    // The editor has no field for the bar number or the label, so a new position must leave Read
    // with both at zero.
    EXPECT_EQ(p.barNumber, 0);
    EXPECT_EQ(p.LabelLen(), 0);

    // Symbols keep letters, digits and the characters ":$@." and are cut to ten characters.
    CPosEditFields g = Typed("@es:1.$x~yz", "Long", "1", "10:00", "1", "11:00", "2");
    ASSERT_EQ(g.Read(set, nullptr, message, &written), 0);
    EXPECT_EQ(Symbol(*written), "@ES:1.$X~Y");
}

TEST(PosEditFields, ReadSwapsAnEntryAfterTheExit) {
    AppIniSandbox sandbox;
    CPosSet set;
    CTxt message;
    CPosRec* written = nullptr;
    // One second apart: the comparison goes down to the second.
    CPosEditFields f = Typed("AAPL", "Long", "10", "3/15/2024 15:00:01", "100", "3/15/2024 15:00:00", "101");
    ASSERT_EQ(f.Read(set, nullptr, message, &written), 0);
    // Date and time change places as one value. Both texts carry their own date here, so the
    // pickers play no part in the comparison.
    EXPECT_EQ(written->entry.GetDT(), 20240315150000);
    EXPECT_EQ(written->exit.GetDT(), 20240315150001);
    EXPECT_FLOAT_EQ(written->entryPrice, 100.0f);  // the prices stay where they were typed
}

TEST(PosEditFields, AMissingSymbolChangesNothing) {
    AppIniSandbox sandbox;
    CPosSet set;
    // The one position already in the set shows both kinds of damage: an added record would change
    // the count, an overwritten one its volume of 5.
    set.AddPos(NewPos("MSFT", 20240102100000, 20240102110000, 5, 10, 11, 5, 0));
    CTxt message;
    for (const char* symbol : {"", "    "}) {
        CPosEditFields f = Typed(symbol, "Short", "3", "10:00", "1", "11:00", "2");
        EXPECT_EQ(f.Read(set, nullptr, message), -1);
        EXPECT_STREQ(static_cast<const char*>(message), "Symbol missing");
        // The same refusal with an existing position as the target. The symbol has to be checked
        // before the first field is written, or the volume would already be -3 when Read returns
        // -1.
        EXPECT_EQ(f.Read(set, set.GetPos(0), message), -1);
    }
    ASSERT_EQ(set.GetPosCount(), 1);
    EXPECT_EQ(set.GetPos(0)->volume, 5);
}

TEST(PosEditFields, ShownPositionReadsBackUnchangedAndSorted) {
    AppIniSandbox sandbox;
    CPosSet set;
    set.AddPos(NewPos("IBM", 20240105100000, 20240105120000, -300, 150.125f, 148.5f, 487.5f, 3.5f));
    set.AddPos(NewPos("IBM", 20240103093000, 20240103160000, 100, 145.0f, 146.0f, 100.0f, 1.0f));
    // The positions were added latest first. Sorting by time puts 3 January at index 0 and 5
    // January at index 1, where the next line picks it up.
    set.SortPos();
    CPosRec* later = set.GetPos(1);
    ASSERT_EQ(later->volume, -300);
    // A copy of the whole record, so the comparison after Read also covers members for which the
    // editor has no field.
    const CPosRec before = *later;

    CPosEditFields f;
    // Show splits the signed volume in two: -300 becomes "Short" and "300". Read joins them again,
    // so the two fields must stay in step.
    ASSERT_EQ(f.Show(later), 0);
    EXPECT_STREQ(static_cast<const char*>(f.symbol), "IBM");
    EXPECT_STREQ(static_cast<const char*>(f.direction), "Short");
    EXPECT_STREQ(static_cast<const char*>(f.volume), "300");
    // The time text includes the date. Read therefore takes the date from this text and not from
    // entryDate.
    EXPECT_STREQ(static_cast<const char*>(f.entryTime), "1/5/2024 10:00:00");
    EXPECT_STREQ(static_cast<const char*>(f.entryPrice), "150.12500");
    EXPECT_STREQ(static_cast<const char*>(f.exitPrice), "148.50000");
    EXPECT_STREQ(static_cast<const char*>(f.profit), "487.50$");
    EXPECT_STREQ(static_cast<const char*>(f.commission), "3.50$");
    EXPECT_STREQ(static_cast<const char*>(f.pointFactor), "1");
    EXPECT_EQ(f.entryDate.GetDT(), 20240105100000);

    CTxt message;
    // Nothing was typed in between, so this is a pure round trip. The prices survive it bit for
    // bit because 150.125 and 148.5 are exact in a float and fit into the five decimals shown.
    ASSERT_EQ(f.Read(set, later, message), 0);
    EXPECT_EQ(0, std::memcmp(&before, later, sizeof before));

    // Moved before the other position, it is sorted to the front.
    f.entryTime = "1/2/2024 10:00:00";
    f.exitTime = "1/2/2024 12:00:00";
    ASSERT_EQ(f.Read(set, later, message), 0);
    // Compares addresses: Read sorts the set itself, and the record changes its place in the order
    // without being reallocated, so the pointer held by the caller stays good.
    EXPECT_EQ(set.GetPos(0), later);
}

TEST(PosEditFields, ShowingNoPositionClearsAndAnInvalidDateKeepsItsField) {
    CPosEditFields f = Typed("X", "Long", "1", "10:00", "1", "11:00", "2");
    // A null position returns -1 but still empties the fields, so values of the position shown
    // before cannot stay on screen.
    EXPECT_EQ(f.Show(nullptr), -1);
    for (const CTxt* t : {&f.symbol, &f.direction, &f.volume, &f.entryTime, &f.entryPrice, &f.exitTime, &f.exitPrice,
                          &f.profit, &f.commission, &f.pointFactor})
        EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(f.entryDate.IsEmpty());
    EXPECT_TRUE(f.exitDate.IsEmpty());

    AppIniSandbox sandbox;
    CPosRec open;  // no exit yet
    open.SetSymbol("QQQ");
    open.entry.SetDT(20240201, 93100);
    // Seeds the exit fields with values that Show would replace if the exit were valid. The entry
    // fields are empty at this point and must be filled.
    f.exitTime = "kept";
    f.exitDate.SetDT(20240202, 0);
    ASSERT_EQ(f.Show(&open), 0);
    EXPECT_STREQ(static_cast<const char*>(f.entryTime), "2/1/2024 09:31:00");
    EXPECT_STREQ(static_cast<const char*>(f.exitTime), "kept");
    EXPECT_EQ(f.exitDate.GetDate(), 20240202);
    // Only the date and time of the missing exit are skipped; its price is written like any other,
    // here as zero.
    EXPECT_STREQ(static_cast<const char*>(f.exitPrice), "0.00000");
}

TEST(PosEditFields, RecomputedProfitUsesSignedVolumePointsAndCommission) {
    struct Case {
        const char* direction;
        const char* volume;
        const char* entry;
        const char* exit;
        const char* factor;
        const char* commission;
        const char* profit;
    };
    // Profit is (exit - entry) * signed volume * factor - commission. For the short, 101'16 is
    // 101.5, so 1.5 * -2 * 50 = -150, less 4 gives -154.00$. In the last row the factor 0 removes
    // the loss of 3 points and only the commission of 1 is left.
    const Case cases[] = {
        {"Short", "2", "100", "101'16", "50", "4.00$", "-154.00$"},
        {"Long", "1,000", "10.5", "10.75", "1", "0", "250.00$"},
        {"Long", "3", "10", "9", "", "1", "-1.00$"},  // an empty factor counts as 0
    };
    for (const Case& c : cases) {
        // Symbol and dates stay empty, as the recomputation needs neither.
        CPosEditFields f;
        f.direction = c.direction;
        f.volume = c.volume;
        f.entryPrice = c.entry;
        f.exitPrice = c.exit;
        f.pointFactor = c.factor;
        f.commission = c.commission;
        EXPECT_STREQ(static_cast<const char*>(f.RecomputedProfit()), c.profit) << c.volume;
    }
}

TEST(PosEditFields, GridRowTexts) {
    AppIniSandbox sandbox;
    // The point value is stored under "ES", without the '@' that the position's symbol carries.
    IniWriteString("FutuesBigPoints", "ES", "50");
    std::unique_ptr<CPosRec> futures(NewPos("@ES", 20240315093000, 20240315160000, -3, 5100.25f, 5090.5f, 1462.5f, 7.5f));
    CTxt cells[kPosEditColumns];
    // The row index counts from 0 and the first cell from 1, so 4 is shown as "5". The last cell
    // is entry price * size * point value without the sign of the volume: 5100.25 * 3 * 50 =
    // 765037.50.
    PosEditGridRow(*futures, 4, cells);
    const char* want[kPosEditColumns] = {"5",         "@ES",        "Short",       "3",        "03/15/2024 09:30:00",
                                         "5100.25000", "03/15/2024 16:00:00", "5090.50000", "1462.50$", "7.50$",
                                         "765037.50$"};
    for (int c = 0; c < kPosEditColumns; ++c) EXPECT_STREQ(static_cast<const char*>(cells[c]), want[c]) << c;

    // A symbol without '@' has point value 1.
    std::unique_ptr<CPosRec> stock(NewPos("ES", 20240315093000, 20240315160000, 10, 2.5f, 3, 5, 0));
    PosEditGridRow(*stock, 0, cells);
    EXPECT_STREQ(static_cast<const char*>(cells[10]), "25.00$");
    EXPECT_STREQ(static_cast<const char*>(cells[2]), "Long");
}

TEST(PosEditFields, SizeFactorScalesOnlyWithinRange) {
    struct Case {
        float factor;
        int result;
        std::vector<int> volumes;  // after the call
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The volumes start as 3, -3 and 0. A factor of 1.5 gives 4.5 and -4.5, rounded to 5 and -5.
    // With 0.1 the 3 would become 0.3 and round to 0, so the call is refused. The volume that is 0
    // from the start does not trigger this refusal, as the successful rows show.
    const Case cases[] = {
        {1.5f, 0, {5, -5, 0}},  // 4.5 rounds away from zero
        {2.0f, 0, {6, -6, 0}},
        {0.5f, 0, {2, -2, 0}},  // 1.5 rounds to 2
        {0.0f, PosEditSize::kBadFactor, {3, -3, 0}},
        {-2.0f, PosEditSize::kBadFactor, {3, -3, 0}},  // would flip every side
        {nan, PosEditSize::kBadFactor, {3, -3, 0}},
        {inf, PosEditSize::kBadFactor, {3, -3, 0}},
        {1e9f, PosEditSize::kOutOfRange, {3, -3, 0}},
        {0.1f, PosEditSize::kRoundsToZero, {3, -3, 0}},  // a short of 0 would turn long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        CPosRec a, b, empty;
        a.volume = 3;
        a.profit = 10;
        b.volume = -3;
        b.profit = -4;
        CTxt message;
        // The scaling is all or nothing: when one volume fails the check, all three keep their
        // values. The factor must therefore be tested against the whole selection before the first
        // record is changed.
        EXPECT_EQ(PosEditScaleSizes({&a, &b, &empty}, c.factor, message), c.result);
        EXPECT_EQ(std::vector<int>({a.volume, b.volume, empty.volume}), c.volumes);
        if (c.result == 0) {
            // Profit follows the exact factor and not the rounded size: at 1.5 it goes from 10 to
            // 15, although the volume went from 3 to 5.
            EXPECT_FLOAT_EQ(a.profit, 10 * c.factor);
            EXPECT_FLOAT_EQ(b.profit, -4 * c.factor);
        } else {
            EXPECT_FLOAT_EQ(a.profit, 10);
            EXPECT_FALSE(message.IsEmpty());
        }
    }
    CPosRec big;
    // This is 1073741824, the smallest volume that doubling takes past the limit: twice that is
    // 2147483648, one more than INT32_MAX.
    big.volume = INT32_MAX / 2 + 1;
    CTxt message;
    EXPECT_EQ(PosEditScaleSizes({&big}, 2.0f, message), PosEditSize::kOutOfRange);
    EXPECT_EQ(big.volume, INT32_MAX / 2 + 1);

    CPosRec x, y;
    // Sets the same commission on each position; it is not divided among them.
    PosEditSetCommission({&x, &y}, 4.95f);
    EXPECT_FLOAT_EQ(x.fee, 4.95f);
    EXPECT_FLOAT_EQ(y.fee, 4.95f);
}

// After the editor the set goes back to what a file holds; which file depends on what was written.
class PosEditReloadTest : public ::testing::Test {
protected:
    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order of their declaration.
    AppIniSandbox sandbox;
    std::string csv = sandbox.File("Trades.csv");
    std::string qonl = sandbox.File("Trades.qonl");

    // A position list of two positions, and the set imported from it.
    void Import(CPosSet& set) {
        // A separate set writes the CSV, so the set under test knows its positions only through
        // the import and has the CSV as its file.
        CPosSet source;
        source.AddPos(NewPos("AAPL", 20240102100000, 20240102150000, 100, 180, 182, 200, 1));
        source.AddPos(NewPos("MSFT", 20240103100000, 20240103150000, -50, 370, 368, 100, 1));
        source.SortPos();
        CTxt error;
        // A failed ASSERT leaves only this helper, not the test that called it. It also needs a
        // function that returns void, so Import cannot hand back a result.
        ASSERT_EQ(source.SavePosCSV(csv.c_str(), error), 0) << static_cast<const char*>(error);
        ASSERT_EQ(set.Open(csv.c_str(), error, 0), 0) << static_cast<const char*>(error);
        ASSERT_EQ(set.GetPosCount(), 2);
    }
    static void Edit(CPosSet& set) {
        // One changed volume and one deleted position, so a test can tell a reload that restores
        // only part of the set from a full one.
        set.GetPos(0)->volume = 7;
        set.DeletePos(set.GetPos(1));
        set.SortPos();
    }
};

TEST_F(PosEditReloadTest, ImportedSetCommittedReloadsTheWrittenFile) {
    CPosSet set;
    Import(set);
    Edit(set);
    CTxt message;
    ASSERT_EQ(set.SaveZVM(message, 0, 0), 0) << static_cast<const char*>(message);
    // The name is copied right after the save, since it is what tells PosEditReload that the
    // editor committed something.
    const CTxt written = set.SavedFileName();
    set.GetPos(0)->volume = 99;  // changed after the commit: dropped
    CTxt error;
    // The result is the number of positions loaded. One is left because Edit deleted the other
    // before the save.
    EXPECT_EQ(PosEditReload(set, written, error), 1) << static_cast<const char*>(error);
    ASSERT_EQ(set.GetPosCount(), 1);
    EXPECT_EQ(set.GetPos(0)->volume, 7);
    // The set now belongs to the position file and no longer to the CSV it was imported from.
    EXPECT_NE(std::string(set.currentFile).find("Trades.qonl"), std::string::npos);
}

TEST_F(PosEditReloadTest, ImportedSetNotCommittedIsImportedAgainNotFromAnOldPositionFile) {
    CPosSet set;
    Import(set);
    // An older position file of the same name from another session.
    CPosSet old;
    // A single position with another symbol, so a reload from the wrong file would show in the
    // count as well as in the symbol.
    old.AddPos(NewPos("OLD", 20200102100000, 20200102150000, 1, 1, 2, 1, 0));
    old.filePath = qonl.c_str();
    CTxt message;
    ASSERT_EQ(old.SaveZVM(message, 0, 0), 0) << static_cast<const char*>(message);

    Edit(set);
    CTxt error;
    // An empty file name means nothing was committed. The reload then has to go back to the CSV,
    // even though a position file lies beside it under the name this set would save to.
    EXPECT_GE(PosEditReload(set, "", error), 0) << static_cast<const char*>(error);
    ASSERT_EQ(set.GetPosCount(), 2);
    EXPECT_EQ(Symbol(*set.GetPos(0)), "AAPL");
    EXPECT_EQ(set.GetPos(0)->volume, 100);
}

TEST_F(PosEditReloadTest, OwnPositionFileNotCommittedDropsTheChanges) {
    CPosSet set;
    Import(set);
    CTxt message;
    ASSERT_EQ(set.SaveZVM(message, 0, 0), 0);
    CTxt error;
    // Loading the saved file makes it the set's own, so the reload has to read the position file
    // here and not the CSV, which still exists.
    ASSERT_EQ(set.LoadZVM(qonl.c_str(), error, 0, 0), 2) << static_cast<const char*>(error);
    Edit(set);
    // Null for the written file has the same meaning as the empty name: no commit.
    EXPECT_EQ(PosEditReload(set, nullptr, error), 2) << static_cast<const char*>(error);
    EXPECT_EQ(set.GetPos(0)->volume, 100);
}

TEST_F(PosEditReloadTest, SetWithoutAFileKeepsItsPositions) {
    CPosSet set;
    set.AddPos(NewPos("NEW", 20240102100000, 20240102150000, 3, 1, 2, 3, 0));
    CTxt error;
    // There is no file to go back to, so the reload must not empty the set. It reports the one
    // position still in memory.
    EXPECT_EQ(PosEditReload(set, nullptr, error), 1);
    EXPECT_EQ(set.GetPos(0)->volume, 3);
}
