// KLX_BT and KLX_BTMC against fake platform objects: the checks of the platform's members and
// arrays, the errors raised in the platform, the value mapping and the crash line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backtest/KLX_BT.h"
#include "support/Bars.h"
#include "support/BtTestEnv.h"
#include "support/EventRecords.h"
#include "support/FakePlatform.h"
#include "Core/FileBytes.h"

namespace {


// Starts each test with a complete, valid call: one bar and two inputs in the fake platform's
// arrays. A test then breaks one thing and checks the result code, the error raised in the
// platform and the log.
class Entries : public bttest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        bar = bttest::FourBars()[1];
        el.SetBar(bar.Values(2, 0), {10.0f, 0.5f});
    }
    int Call(const char* symbol = "ES", const char* strategy = "S") {
        return KLX_BT(symbol, strategy, "A/B", &el);
    }
    // Gives the text when exactly one error was raised. Otherwise it returns a count such as "(2
    // raised)", which matches no expected message and so shows up in the failed comparison.
    std::string RaisedMessage() const {
        auto raised = el.errors.Raised();
        if (raised.size() == 1) return raised[0].message;
        char count[32];
        snprintf(count, sizeof count, "(%d raised)", static_cast<int>(raised.size()));
        return count;
    }

    fake::Strategy el;
    bttest::TestBar bar;
};

TEST_F(Entries, TableSlotsSitWhereThePlatformHasThem) {
    // Calls through the raw function table, as the platform's callers see it.
    void** table = *reinterpret_cast<void***>(static_cast<ELObject*>(&el));
    using GetPlatformFn = KlxHResult(KLX_COMCALL*)(ELObject*, ELPlatform**);
    using GetSeriesFn = KlxHResult(KLX_COMCALL*)(ELObject*, int32_t, ELSeries**);
    ELPlatform* platform = nullptr;
    EXPECT_EQ(reinterpret_cast<GetPlatformFn>(table[31])(&el, &platform), KLX_S_OK);
    EXPECT_EQ(platform, static_cast<ELPlatform*>(&el.platform));
    ELSeries* down = nullptr;
    EXPECT_EQ(reinterpret_cast<GetSeriesFn>(table[25])(&el, 255, &down), KLX_S_OK);
    EXPECT_EQ(down, static_cast<ELSeries*>(&el.downTicks));
    fake::Array& values = *el.arrays["arrKLXBTVal"];
    void** arrayTable = *reinterpret_cast<void***>(static_cast<ELArray*>(&values));
    using SizeFn = KlxHResult(KLX_COMCALL*)(ELArray*, int32_t, int32_t*);
    int32_t size = 0;
    EXPECT_EQ(reinterpret_cast<SizeFn>(arrayTable[29])(&values, 0, &size), KLX_S_OK);
    EXPECT_EQ(size, 30);
    void** errorTable = *reinterpret_cast<void***>(static_cast<ELRunTimeErrors*>(&el.errors));
    using RaiseFn = KlxHResult(KLX_COMCALL*)(ELRunTimeErrors*, int32_t);
    EXPECT_EQ(reinterpret_cast<RaiseFn>(errorTable[8])(&el.errors, 101), KLX_S_OK);
    EXPECT_EQ(el.errors.raised, std::vector<int>{101});
    // The calls above handed out references that this test does not release, so the counts are set
    // back by hand.
    el.platform.refs = el.downTicks.refs = 1;
}

TEST_F(Entries, MissingPlatformMembersAreRaisedInThePlatform) {
    struct Case {
        bool fake::Strategy::*member;
        int result;
        const char* message;
    } cases[] = {{&fake::Strategy::hasDates, -2, "KLX_BT.DLL Error#2 occured - Date Missing"},
                 {&fake::Strategy::hasUpTicks, -3, "KLX_BT.DLL Error#3 occured - UpTicks missing"},
                 {&fake::Strategy::hasDownTicks, -4, "KLX_BT.DLL Error#4 occured - DownTicks missing"},
                 {&fake::Strategy::hasPlatform, -5, "KLX_BT.DLL Error#5 occured - Platform missing"}};
    // Takes away one member at a time. Each result is the negative of the number in the message,
    // as with -2 and Error#2.
    for (const Case& c : cases) {
        el.errors.registered.clear();
        el.errors.raised.clear();
        el.*c.member = false;
        EXPECT_EQ(Call(), c.result);
        EXPECT_EQ(RaisedMessage(), c.message);
        // Put back so that the next round reaches its own check instead of stopping at this one.
        el.*c.member = true;
    }
    // The lists are cleared at the start of a round, so the record of the last case, code 5, is
    // still here.
    const fake::RaisedError e = el.errors.Raised().at(0);
    EXPECT_EQ(e.shortDescription, "DLL Error");
    EXPECT_EQ(e.product, "Brelvo Backtest Manager");
    EXPECT_EQ(e.longDescription, "Long DLL Error");
    EXPECT_EQ(e.message2, e.message);
    EXPECT_EQ(e.zero, 0);
    EXPECT_EQ(e.code, 5);
    EXPECT_FALSE(e.source.empty());
    // References taken before a check failed must be released on that path too.
    EXPECT_EQ(el.Outstanding(), 0);
    EXPECT_TRUE(LogHas("fnSendBTError: Error 5 (Platform missing, (null))"));
}

TEST_F(Entries, NullTextsAreNotReported) {
    // These codes are also used for the missing date and missing UpTicks, so the empty error list
    // is what tells the cases apart.
    EXPECT_EQ(KLX_BT(nullptr, "S", "A", &el), -2);
    EXPECT_EQ(KLX_BT("ES", nullptr, "A", &el), -3);
    EXPECT_TRUE(el.errors.raised.empty());
}

TEST_F(Entries, ArrayChecks) {
    el.arrays["arrKLXBTVal"]->values.resize(29);
    EXPECT_EQ(Call(), -8);
    EXPECT_EQ(RaisedMessage(), "KLX_BT.DLL Error#8 occured - arrKLXBTVal Size wrong");
    el.errors.raised.clear();
    // Refills the shortened array so that the next failure comes from the input array alone.
    el.SetBar(bar.Values(2, 0), {10.0f, 0.5f});
    EXPECT_EQ(Call(), 0);  // 30 elements pass
    EXPECT_TRUE(el.errors.raised.empty());

    el.arrays["arrKLXBTInp"]->dimensions = 2;
    EXPECT_EQ(Call(), -7);
    EXPECT_EQ(RaisedMessage(), "KLX_BT.DLL Error#7 occured - arrKLXBTInp dimensions wrong");
    el.errors.raised.clear();
    el.arrays.erase("arrKLXBTInp");
    EXPECT_EQ(Call(), -6);
    EXPECT_EQ(RaisedMessage(), "KLX_BT.DLL Error#6 occured - arrKLXBTInp missing");
    EXPECT_EQ(el.arrayNames.back(), "arrKLXBTInp");  // looked up by name on every call
    EXPECT_EQ(el.Outstanding(), 0);
}

TEST_F(Entries, InputLimit) {
    // 99 inputs are the most accepted. The first argument of Values is the input count the bar
    // reports, so it has to change along with the array.
    std::vector<float> inputs(99, 1.0f);
    el.SetBar(bar.Values(99, 0), inputs);
    EXPECT_EQ(Call(), 0);
    el.arrays["arrKLXBTInp"]->values.resize(100);
    el.SetBar(bar.Values(100, 0), std::vector<float>(100, 2.0f));
    // Uses another symbol, so the missing NQ folder proves that a refused call recorded nothing;
    // ES already passed above.
    EXPECT_EQ(Call("NQ"), -2);
    EXPECT_TRUE(LogHas("Maximum Input Limit exceeded (Max 99 Inputs)"));
    el.SetBar(bar.Values(-3, 0), {});
    EXPECT_EQ(Call("NQ"), -2);
    EXPECT_FALSE(std::filesystem::exists(root + "/S/NQ"));
    EXPECT_TRUE(el.errors.raised.empty());
}

TEST_F(Entries, ValuesReachTheRecorderAndTheSymbolIsCleaned) {
    el.platform.number = 42;
    for (auto b : bttest::FourBars()) {
        el.SetBar(b.Values(2, 0), {10.0f, 0.5f});
        ASSERT_EQ(KLX_BT("ES:U4/X\\Y", "S", "A/B", &el), 0);
    }
    // Characters not fit for a file name become a tilde and their hexadecimal code: colon 3A,
    // slash 2F, backslash 5C.
    const std::string folder = root + "/S/ES~3AU4~2FX~5CY/005Min";
    const std::string def = ReadFileBytes(folder + "/005Min_20240102_103000.vntr1");
    EXPECT_EQ(
        def.find("A/B\r\n2\r\nES~3AU4~2FX~5CY\r\nS\r\n20240102,103000\r\n42\r\n2.50\r\n0.25000\r\n50.00\r\n"),
        0u);
    const auto ev = bttest::ParseEvents(ReadFileBytes(folder + "/000001/TS000001.vntr2"), 2);
    ASSERT_EQ(ev.size(), 2u);
    // The platform's number, 42, is multiplied in unsigned arithmetic, which wraps at 32 bits, and
    // then combined with 94000. The result is above the signed range, so the cast is needed to
    // compare it with the stored field.
    EXPECT_EQ(ev[0].check, static_cast<int32_t>((42u * 2654435761u) ^ 94000u));
}

TEST_F(Entries, PlatformFailureAndBadValuesEndInTheCrashLine) {
    el.arrays["arrKLXBTVal"]->failReadAt = 5;
    EXPECT_EQ(Call(), -1);
    // Reading broke off before the bar's number and date were known, so the line shows zeros. In
    // the next case the values are in and the inputs fail, so the line names bar 2 and its time.
    EXPECT_TRUE(LogHas("CRASH ERROR1 Stage=205, Bar #     0, Date=00000000, Time000000"));
    EXPECT_EQ(el.Outstanding(), 0);

    el.arrays["arrKLXBTVal"]->failReadAt = -1;
    el.arrays["arrKLXBTInp"]->failReadAt = 1;
    EXPECT_EQ(Call(), -1);
    EXPECT_TRUE(LogHas("CRASH ERROR1 Stage=502, Bar #     2, Date=20240102, Time094000")) << LogText();

    el.arrays["arrKLXBTInp"]->failReadAt = -1;
    KlxVariant& text = el.arrays["arrKLXBTVal"]->values[20];  // the bar's high as a text
    text.vt = KLX_VT_BSTR;
    // A text that holds a number is converted and accepted. The test owns the string and frees it
    // itself.
    text.bstrVal = KlxBstrAlloc("4803.5");
    EXPECT_EQ(Call(), 0);
    KlxBstrFree(text.bstrVal);
    text.bstrVal = KlxBstrAlloc("high");
    EXPECT_EQ(Call(), -1);  // no number: a type mismatch
    EXPECT_TRUE(LogHas("platform status 0x80020005"));
    KlxBstrFree(text.bstrVal);
    // Back to a float, so that nothing takes the freed string for a live one.
    text.vt = KLX_VT_R4;
    EXPECT_EQ(KLX_BT("ES", "S", "A", nullptr), -1);
}

TEST_F(Entries, MultiChartsEntryTakesValuesThroughPointers) {
    el.hasDates = el.hasUpTicks = el.hasDownTicks = el.hasPlatform = false;  // never asked for
    el.platform.number = 42;
    for (auto b : bttest::FourBars()) {
        std::vector<float> v = b.Values(2, 0);
        float* p[27];
        // The pointers lead into v, which lives until the end of the round and so outlasts the
        // call.
        for (int i = 0; i < 27; ++i) p[i] = &v[static_cast<size_t>(i)];
        ASSERT_EQ(KLX_BTMC("ES:U4", "S", "A/B", &el, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8],
                           p[9], p[10], p[11], p[12], p[13], p[14], p[15], p[16], p[17], p[18], p[19], p[20],
                           p[21], p[22], p[23], p[24], p[25], p[26]),
                  0);
    }
    EXPECT_TRUE(el.errors.raised.empty());
    EXPECT_TRUE(el.dataIndexes.empty());
    const std::string folder = root + "/S/ES~3AU4/005Min";
    // This entry does not ask for the platform, so the file holds 0 although the fake would answer
    // 42.
    EXPECT_NE(ReadFileBytes(folder + "/005Min_20240102_103000.vntr1").find("20240102,103000\r\n0\r\n"),
              std::string::npos);
    EXPECT_EQ(bttest::ParseEvents(ReadFileBytes(folder + "/000001/MC000001.vntr2"), 2).size(), 2u);
    EXPECT_EQ(BtPlatformTag(), 'M');

    float v = 0;
    // The last pointer but one is null. The call has to end in the crash line and -1 instead of
    // bringing the process down.
    EXPECT_EQ(KLX_BTMC("ES", "S", "A", &el, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v,
                       &v, &v, &v, &v, &v, &v, &v, &v, &v, nullptr, &v),
              -1);
    EXPECT_TRUE(LogHas("CRASH ERROR1 Stage=102"));
    // The bar's values come through pointers here, but the inputs are still looked up by name, so
    // a missing array is raised as before.
    el.arrays.erase("arrKLXBTInp");
    EXPECT_EQ(KLX_BTMC("ES", "S", "A", &el, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v,
                       &v, &v, &v, &v, &v, &v, &v, &v, &v, &v, &v),
              -6);
    EXPECT_EQ(RaisedMessage(), "KLX_BT.DLL Error#6 occured - arrKLXBTInp missing");
}

}  // namespace
