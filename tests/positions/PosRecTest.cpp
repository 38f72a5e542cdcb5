// The position record: its file form, the trade-list line parser, money and percent values, texts
// and the match of two records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Core/Ini.h"
#include "Core/Txt.h"
#include "PosTestSupport.h"
#include "positions/PosRec.h"

namespace {

class PosRecTest : public PosTest {};

// The profit fits the prices: 100 x 2.50 is 250. The texts and the cost basis expected further
// down are worked out from these values.
CPosRec SampleLong() {
    return MakePos({"AAPL", 20240304, 93000, 20240304, 150000, 100, 150.25f, 152.75f, 250, 2, 7, "Brk"});
}

// A short that loses as the price rises: 50 x 0.25 is 12.50. It lasts exactly 24 hours, so its
// duration is shown in days, where the long sample's is shown in hours.
CPosRec SampleShortLoss() {
    return MakePos({"MSFT", 20240304, 100000, 20240305, 100000, -50, 410.5f, 410.75f, -12.5f, 1.5f, 3, "Sh"});
}

// Clear starts from a filled record, so a field it skipped would show. The byte comparison covers
// the whole record size, not just the named fields.
TEST_F(PosRecTest, NewRecordIsAllZeroBytes) {
    CPosRec r = SampleLong();
    r.Clear();
    const CPosRec fresh;
    const unsigned char zero[CPosRec::kRecordSize] = {};
    EXPECT_EQ(std::memcmp(&r, zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(&fresh, zero, sizeof zero), 0);
}

TEST_F(PosRecTest, FileFormIsLittleEndianAtFixedOffsets) {
    CPosRec r;
    r.SetSymbol("AAPL");
    r.entry.SetDT(20240304, 93000);
    r.exit.SetDT(20240304, 150000);
    // The two bytes differ, so a swapped byte order would show: the low byte 0x34 has to come
    // first.
    r.barNumber = 0x1234;
    r.volume = -100;
    r.entryPrice = 1.5f;
    r.exitPrice = 2.0f;
    r.profit = -0.5f;
    r.fee = 0.25f;
    r.SetLabel("Brk");
    r.flags = 12;
    const unsigned char expected[CPosRec::kRecordSize] = {
        'A',  'A',  'P',  'L',  0,  0, 0, 0, 0, 0,  // symbol
        124,  3,    4,    9,    30, 0,              // entry
        124,  3,    4,    15,   0,  0,              // exit
        0x34, 0x12,                                 // bar number
        0x9C, 0xFF, 0xFF, 0xFF,                     // volume -100
        0,    0,    0xC0, 0x3F,                     // 1.5
        0,    0,    0,    0x40,                     // 2.0
        0,    0,    0,    0xBF,                     // -0.5
        0,    0,    0x80, 0x3E,                     // 0.25
        'B',  'r',  'k',  0,    0,  0, 0, 0, 0, 0,  // label
        12,   0};
    unsigned char bytes[CPosRec::kRecordSize];
    r.ToBytes(bytes);
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);

    CPosRec back;
    back.FromBytes(expected);
    // Comparing whole records also checks the unused bytes behind the symbol and the label, which
    // have to come back as zeros.
    EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
}

TEST_F(PosRecTest, FullWidthTextFieldsHaveNoTerminator) {
    CPosRec r;
    // 14 characters are cut to the field's 10, which leaves no room for a terminator. Code that
    // reads symbol or label has to go by SymbolLen and LabelLen, not by a closing zero.
    r.SetSymbol("ABCDEFGHIJKLMN");
    r.SetLabel("0123456789XYZ");
    // Gives the entry nonzero bytes, so a read past the end of the symbol would put extra
    // characters into the row.
    r.entry.SetDT(20240304, 93000);
    EXPECT_EQ(r.SymbolLen(), 10);
    EXPECT_EQ(r.LabelLen(), 10);
    EXPECT_EQ(std::memcmp(r.symbol, "ABCDEFGHIJ", 10), 0);
    CTxt row;
    r.GetTxt(row, 4, 4);  // the symbol stops at its field, not in the entry bytes
    EXPECT_EQ(std::strncmp(row, "ABCDEFGHIJ,3/4/2024,", 20), 0) << static_cast<const char*>(row);
}

// The defaults let a rejected line leave out the fields after parses, as those are compared only
// when a record comes back.
struct ParseCase {
    const char* name;
    const char* line;
    int kind;
    bool parses;
    const char* symbol = "";
    int entryDate = 0, entryTime = 0, exitDate = 0, exitTime = 0;
    int volume = 0;
    float entryPrice = 0, exitPrice = 0, profit = 0, fee = 0;
    const char* label = "";
    int bar = 0;
};

// kListPlain takes rows that begin with the symbol as well as rows with a position number and
// equity before it. Dates may be 20240304 or 03/04/2024, and times 093000 or 09:30:00. In a
// platform row the first field becomes the bar number, the word short makes the volume negative (3
// becomes -3), the label is the exit name, and the profit is the first of the two amounts, not the
// second. Month 13 or hour 25 rejects the line.
const ParseCase kParseCases[] = {
    {"own list row",
     "1,5250.00,AAPL,03/04/2024,09:30:00,03/04/2024,15:00:00,100,150.2500,152.7500,250.00,2.00,Breakout",
     CPosRec::kListPlain, true, "AAPL", 20240304, 93000, 20240304, 150000, 100, 150.25f, 152.75f, 250, 2,
     "Breakout", 0},
    {"own list header",
     "Pos#,Equity,Symbol,EntryDate,EntryTime,ExitDate,ExitTime,Volume,EntryPrice,ExitPrice,Profit/"
     "Loss,Fee,Label",
     CPosRec::kListPlain, false},
    {"position list, label from field 12",
     "MSFT,20240304,093000,20240305,160000,-50,$410.50,$405.25,$262.50,1.50,x,ShortLbl", CPosRec::kListOwn,
     true, "MSFT", 20240304, 93000, 20240305, 160000, -50, 410.5f, 405.25f, 262.5f, 1.5f, "ShortLbl", 0},
    {"loss in parentheses, empty fee drops the label",
     "ESZ19,20191201,100000,20191202,110000,2,3100.25,3110.50,($1025.50),,Lbl", CPosRec::kListPlain, true,
     "ESZ19", 20191201, 100000, 20191202, 110000, 2, 3100.25f, 3110.5f, -1025.5f, 0, "", 0},
    {"dollar amount without parentheses",
     "ESZ19,20191201,100000,20191202,110000,2,3100.25,3110.50,$1025.50,3,Lbl", CPosRec::kListPlain, true,
     "ESZ19", 20191201, 100000, 20191202, 110000, 2, 3100.25f, 3110.5f, 1025.5f, 3, "Lbl", 0},
    {"long symbol keeps 8 characters, label 9",
     "ABCDEFGHIJKL,20240304,093000,20240304,100000,1,10,11,1,0.5,LabelTooLong", CPosRec::kListPlain, true,
     "ABCDEFGH", 20240304, 93000, 20240304, 100000, 1, 10, 11, 1, 0.5f, "LabelTooL", 0},
    {"volume 2.495 rounds to 3", "X,20240304,093000,20240304,100000,2.495,10,11,1,,", CPosRec::kListPlain,
     true, "X", 20240304, 93000, 20240304, 100000, 3, 10, 11, 1, 0, "", 0},
    {"volume 2.48 rounds to 2", "X,20240304,093000,20240304,100000,2.48,10,11,1,,", CPosRec::kListPlain, true,
     "X", 20240304, 93000, 20240304, 100000, 2, 10, 11, 1, 0, "", 0},
    {"platform trade list, short",
     "17,NQ 03-24,Sim101,MyStrat,short,3,17850.25,17800.00,03/04/2024 09:30:00,03/04/2024 "
     "10:45:00,Entry1,Exit1,$3015.00,"
     "$3015.00,$4.50,",
     CPosRec::kListPlatform, true, "NQ 03-24", 20240304, 93000, 20240304, 104500, -3, 17850.25f, 17800, 3015,
     4.5f, "Exit1", 17},
    {"platform trade list, long",
     "18,ES,Sim101,MyStrat,Long,2,5000,5010,03/05/2024 09:30:00,03/05/2024 10:00:00,E,X,$1000.00,$4015.00,,",
     CPosRec::kListPlatform, true, "ES", 20240305, 93000, 20240305, 100000, 2, 5000, 5010, 1000, 0, "X", 18},
    {"bad entry date", "X,20241345,093000,20240304,100000,1,10,11,1,,", CPosRec::kListPlain, false},
    {"bad exit time", "X,20240304,093000,20240304,256000,1,10,11,1,,", CPosRec::kListPlain, false},
};

TEST_F(PosRecTest, ParseLineReadsEveryListKind) {
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.name);
        // A parsed record belongs to the caller, so each one is held here and freed at the end of
        // its round.
        std::unique_ptr<CPosRec> r(CPosRec::ParseLine(c.line, c.kind));
        // An ASSERT, because a wrong answer would leave nothing to compare; it ends the test, and
        // the cases after it do not run.
        ASSERT_EQ(r != nullptr, c.parses);
        if (!r) continue;
        // The string is built from the stored length, since a full field has no terminator.
        EXPECT_EQ(std::string(r->symbol, static_cast<size_t>(r->SymbolLen())), c.symbol);
        EXPECT_EQ(r->entry.GetDate(), c.entryDate);
        EXPECT_EQ(r->entry.GetTime(), c.entryTime);
        EXPECT_EQ(r->exit.GetDate(), c.exitDate);
        EXPECT_EQ(r->exit.GetTime(), c.exitTime);
        EXPECT_EQ(r->volume, c.volume);
        EXPECT_FLOAT_EQ(r->entryPrice, c.entryPrice);
        EXPECT_FLOAT_EQ(r->exitPrice, c.exitPrice);
        EXPECT_FLOAT_EQ(r->profit, c.profit);
        EXPECT_FLOAT_EQ(r->fee, c.fee);
        EXPECT_EQ(std::string(r->label, static_cast<size_t>(r->LabelLen())), c.label);
        EXPECT_EQ(r->barNumber, c.bar);
        EXPECT_EQ(r->flags, 0);
    }
    // A null line is rejected like an unreadable one, with no record returned.
    EXPECT_EQ(CPosRec::ParseLine(nullptr, CPosRec::kListPlain), nullptr);
}

TEST_F(PosRecTest, PercentValues) {
    CPosRec r = MakePos({"AAPL", 20240304, 93000, 20240304, 150000, 10, 100, 101, 10, 10, 0, ""});
    EXPECT_TRUE(Near(r.GetPLPercent(nullptr), 0.95));  // price form: 1% less the 0.05 allowance
    EXPECT_TRUE(Near(r.GetReturnPercent(), 1.0));      // 10 on 10 x 100
    // Passing this pointer switches GetPLPercent from the price form to the value form, which sets
    // the profit against the position's value.
    int valueForm = 1;
    EXPECT_TRUE(Near(r.GetPLPercent(&valueForm), 1.0));  // 10 of 10 x 101 - 10

    // The symbol's factor multiplies the value but not the profit: 10 x 101 x 2 is 2020, less the
    // profit of 10 gives the 2010 below.
    IniWriteString("SymBigPoints", "AAPL", "2");
    EXPECT_TRUE(Near(r.GetPLPercent(&valueForm), 10 * 100.0 / 2010));

    CPosRec shortPos = r;
    shortPos.volume = -10;
    // From 100 down to 99 is a gain of 1% for a short, less the same 0.05 allowance.
    shortPos.exitPrice = 99;
    EXPECT_TRUE(Near(shortPos.GetPLPercent(nullptr), 0.95));  // the move counts against a short
}

TEST_F(PosRecTest, PercentOfAZeroBaseIsZero) {
    // The profit of 25 is not zero, so the zeros expected below come from the handling of the base
    // and not from an empty result.
    CPosRec r = MakePos({"IMP", 20240304, 93000, 20240304, 150000, 10, 0, 0, 25, 0, 0, ""});
    int valueForm = 1;
    for (float v : {r.GetPLPercent(nullptr), r.GetPLPercent(&valueForm), r.GetReturnPercent()})
        EXPECT_EQ(v, 0);
    // Now the price is set and the volume is zero, the other way for the base of the return to
    // vanish.
    r.volume = 0;
    r.entryPrice = 10;
    EXPECT_EQ(r.GetReturnPercent(), 0);
}

TEST_F(PosRecTest, CostBasisUsesFuturesPointValueOfTheRoot) {
    // The '@' marks a future and is not part of the settings key: @ES is looked up as ES. The
    // basis is volume x price x factor, here 2 x 4000 x 1.
    CPosRec es = MakePos({"@ES", 20240304, 93000, 20240304, 150000, 2, 4000, 4010, 1000, 4, 0, ""});
    EXPECT_FLOAT_EQ(es.GetCostBasis(), 8000);  // factor 1 when the key is missing ...
    CTxt stored;
    IniReadTxt("FutuesBigPoints", "ES", "", stored);
    EXPECT_STREQ(stored, "1.0000");  // ... and written back
    // The section name has to be spelled exactly as the record code spells it, or the factor
    // written here would not be found.
    IniWriteString("FutuesBigPoints", "ES", "50");
    EXPECT_FLOAT_EQ(es.GetCostBasis(), 400000);
    es.volume = -2;
    // 2 x 4010 x 50: the basis stays positive although the volume is negative.
    EXPECT_FLOAT_EQ(es.GetCostBasis(), 401000);  // a short on the exit price

    // The same factor is stored for AAPL to show that it is passed over: 100 x 150.25 gives 15025,
    // not 50 times that.
    IniWriteString("FutuesBigPoints", "AAPL", "50");
    CPosRec stock = SampleLong();
    EXPECT_FLOAT_EQ(stock.GetCostBasis(), 15025);  // no '@': no factor
}

TEST_F(PosRecTest, TextsByMode) {
    CTxt t;
    const CPosRec win = SampleLong();
    // The percentage is the price form: 2.50 on 150.25 is 1.66%, less 0.05 gives 1.61. The last
    // argument sets the decimals of the prices only; the profit keeps two.
    win.GetTxt(t, 1, 4);
    EXPECT_STREQ(t,
                 "PL=250.00$ 1.61%, Sym=AAPL, Vol=100 Long, Entry=20240304 09:30:00(150.2500), "
                 "Exit=20240304 15:00:00(152.7500), Dur=5.50 Hrs, Bar#=7(Brk)");
    win.GetTxt(t, 4, 4);
    EXPECT_STREQ(t, "AAPL,3/4/2024,09:30:00,3/4/2024,15:00:00,  100, 150.2500, 152.7500,   250.00,    7");
    // Prices stay padded to the same width when decimals are dropped, so the columns still line
    // up.
    win.GetTxt(t, 4, 0);  // at least 2 decimals
    EXPECT_STREQ(t, "AAPL,3/4/2024,09:30:00,3/4/2024,15:00:00,  100,   150.25,   152.75,   250.00,    7");

    const CPosRec loss = SampleShortLoss();
    loss.GetTxt(t, 2, 2);
    EXPECT_STREQ(t,
                 "PL=(12.50$) -0.11%\r\nSym=MSFT\r\nPos=50 Short\r\nEntry=20240304 10:00:00(410.50)\r\n"
                 "Exit=20240305 10:00:00(410.75)\r\nDur=1.000 Days\r\nBar#=3(Sh)");
    // The tip writes numbers in its own way: a loss keeps its minus sign inside the parentheses, a
    // short its negative volume, and prices have five decimals.
    loss.GetTipTxt(t);
    EXPECT_STREQ(t,
                 "MSFT - -50 Short\r\n20240304 10:00:00 @ 410.50000\r\n20240305 10:00:00 @ 410.75000\r\n"
                 "PL=(-12.50)$ -0.11%\r\nBar#3");
    win.GetTipTxt(t);
    EXPECT_STREQ(t,
                 "AAPL - 100 Long\r\n20240304 09:30:00 @ 150.25000\r\n20240304 15:00:00 @ 152.75000\r\n"
                 "PL=250.00$ 1.61%\r\nBar#7");

    // Filled first, because an empty text could not show whether mode 3 leaves the caller's text
    // alone or clears it.
    t = "unchanged";
    win.GetTxt(t, 3, 4);
    EXPECT_STREQ(t, "unchanged");
}

TEST_F(PosRecTest, FlagText) {
    CPosRec r;
    CTxt t;
    const struct {
        uint8_t flags;
        const char* text;
    } cases[] = {{0, ""}, {4, "E?,"}, {8, "X?,"}, {12, "E?,X?,"}, {3, ""}};
    for (const auto& c : cases) {
        r.flags = c.flags;
        r.GetFlagTxt(t);
        EXPECT_STREQ(t, c.text) << int(c.flags);
    }
}

TEST_F(PosRecTest, MatchCodes) {
    const CPosRec a = SampleLong();
    CPosRec b = a;
    CTxt codes;
    EXPECT_EQ(a.GetMatchCodes(&b, codes), 100);
    EXPECT_STREQ(codes, "");

    // One second is enough to count as a different exit; each difference takes 10 off the 100 and
    // adds a letter.
    b.exit.ShiftTime(1);
    EXPECT_EQ(a.GetMatchCodes(&b, codes), 90);
    EXPECT_STREQ(codes, "x");

    CPosRec c = a, d = a;
    // Both prices round to 10.00 and so match, while the pair near 4 differs by the same 0.003 and
    // does not.
    c.entryPrice = 10.004f;
    d.entryPrice = 10.001f;  // same cents
    codes = "";
    EXPECT_EQ(c.GetMatchCodes(&d, codes), 100);
    c.entryPrice = 4.004f;
    d.entryPrice = 4.001f;  // below 5: exact
    EXPECT_EQ(c.GetMatchCodes(&d, codes), 90);
    EXPECT_STREQ(codes, "E");

    CPosRec e = a;
    e.entry.ShiftTime(60);
    e.exit.ShiftTime(60);
    e.entryPrice += 1;
    e.exitPrice += 1;
    e.volume = 5;
    // Emptied before the call, so the text compared below cannot hold letters from an earlier
    // match.
    codes = "";
    // Five differences of 10 each leave 50, and the five letters stand in a fixed order.
    EXPECT_EQ(a.GetMatchCodes(&e, codes), 50);
    EXPECT_STREQ(codes, "SxEXV");
}

}  // namespace
