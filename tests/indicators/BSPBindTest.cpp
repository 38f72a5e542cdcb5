// KLX_BSP against fake platform objects: instances by id, the bindings and their errors, new passes
// over the bars, re-created studies and the handle for KLX_BSPCalc.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <string>

#include "support/FakeStudy.h"
#include "support/FnTestEnv.h"

namespace {

using fntest::Study;

// Calls KLX_BSP the way the platform does, then checks the return code, the text left in the
// buffer, the handle the study received and the number of references still held.
class BSPBind : public fntest::LibraryTest {
protected:
    // KLX_BSP with the prefix "Pre" in a buffer the size the platform gives; the buffer's text after.
    int Bind(Study& s, const char* name = "Name", int key1 = 1, int key2 = 2, const char* prefix = "Pre") {
        // Refilled on every call, so text found afterwards cannot stem from an earlier error.
        snprintf(buffer, sizeof buffer, "%s", prefix);
        return KLX_BSP(name, key1, key2, buffer, &s, 0);
    }
    char buffer[256];
    // The studies outlive the library's references: the platform keeps its objects while they are held.
    Study study, other, same;
    // A list, because the library is given the address of each study and emplace_back must not
    // move the earlier ones.
    std::list<Study> studies;
};

TEST_F(BSPBind, BindsOnceAndHandsTheStudyItsHandle) {
    study.SetParameters(14, 20, 2);
    ASSERT_EQ(Bind(study), 0);
    EXPECT_STREQ(buffer, "Pre") << "no error text on success";
    // Handles count from 1 while GetAt counts from 0, so handle 1 is the instance at index 0.
    EXPECT_EQ(study.Handle(), 1.0f);
    CBSP* bsp = FnObjects().bspMgr.GetAt(0);
    ASSERT_NE(bsp, nullptr);
    EXPECT_STREQ(bsp->id.GetData(), "Pre/Name/1/2");
    EXPECT_EQ(bsp->lastBar, 50);
    // The second parameter, 20, sizes the volume window and the first, 14, the result window.
    EXPECT_EQ(bsp->volume.GetCapacity(), 20);
    EXPECT_EQ(bsp->result.GetCapacity(), 14);
    EXPECT_EQ(study.Outstanding(), 3) << "the array and both series are held";
    EXPECT_EQ(study.dataIndexes, (std::vector<int>{255, 255}));

    float x = 0;
    EXPECT_EQ(KLX_BSPCalc(1, 10, 5, 2, &x), 0);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(LogHas("BSPMgr          |Added new BSP Instance: ID=Pre/Name/1/2, Idx=0"));
    EXPECT_TRUE(LogHas("BSPMgr          |Starting BSP Manager (Ver=1.2b May 10 2018 13:05:21) for ID=Pre/Name/1/2, "
                       "Bar=-1 -> 50, AvgLen=14, VolLen=20, Style=2"));

    // Another study gets the next handle; the same id in other letter case gets the same one.
    other.SetParameters(14, 20, 2);
    EXPECT_EQ(Bind(other, "Other"), 0);
    EXPECT_EQ(other.Handle(), 2.0f);
    same.SetParameters(14, 20, 2);
    EXPECT_EQ(Bind(same, "NAME", 1, 2, "pRE"), 0);
    EXPECT_EQ(same.Handle(), 1.0f);
    // Three binds leave two instances, since the third id differs from the first only in letter
    // case.
    EXPECT_EQ(FnObjects().bspMgr.GetSize(), 2);

    // Must run while the three studies are alive, because the references are given back to them
    // here.
    Unload();
    EXPECT_EQ(study.Outstanding() + other.Outstanding() + same.Outstanding(), 0) << "unload gives everything back";
}

TEST_F(BSPBind, ErrorsOfTheStudyObject) {
    // One broken study per row: setUp damages a fresh Study, and Bind must then give this code and
    // this text.
    struct ErrorCase {
        const char* what;
        void (*setUp)(Study&);
        int expected;
        const char* text;
    };
    const ErrorCase cases[] = {
        {"no array", [](Study&) {}, -6, "KLX_UT64 Error#6 occured - arrBSP missing"},
        {"two dimensions", [](Study& s) { s.SetParameters(14, 20, 2).dimensions = 2; }, -7,
         "KLX_UT64 Error#7 occured - arrBSP dimensions wrong"},
        {"nine elements", [](Study& s) { s.SetParameters(14, 20, 2, 9); }, -8,
         "KLX_UT64 Error#8 occured - arrBSP Size wrong"},
        {"no up ticks",
         [](Study& s) {
             s.SetParameters(14, 20, 2);
             s.hasUpTicks = false;
         },
         -3, "KLX_UT64 Error#3 occured - UpTicks missing"},
        {"no down ticks",
         [](Study& s) {
             s.SetParameters(14, 20, 2);
             s.hasDownTicks = false;
         },
         -4, "KLX_UT64 Error#4 occured - DownTicks missing"},
    };
    int n = 0;
    for (const auto& c : cases) {
        Study& fresh = studies.emplace_back();
        c.setUp(fresh);
        // A new name each round gives each study an id of its own, so no case rebinds the instance
        // of the one before.
        EXPECT_EQ(Bind(fresh, ("Study" + std::to_string(++n)).c_str()), c.expected) << c.what;
        EXPECT_STREQ(buffer, c.text) << c.what;
        EXPECT_TRUE(LogHas(std::string("BRX             |sendError: ") + c.text)) << c.what;
        // Codes -6 to -8 reject the array itself. The missing tick series, -3 and -4, are not
        // checked for held references here.
        if (c.expected <= -6) {
            EXPECT_EQ(fresh.Outstanding(), 0) << c.what << ": a refused array is not kept";
        }
    }
}

TEST_F(BSPBind, ArgumentsThatAreNotThere) {
    study.SetParameters(14, 20, 2);
    strcpy(buffer, "untouched");
    EXPECT_EQ(KLX_BSP(nullptr, 1, 2, buffer, &study, 0), -2);
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(KLX_BSP("Name", 1, 2, buffer, nullptr, 0), -9) << "no object: an internal error";
    EXPECT_STREQ(buffer, "untouched") << "internal errors write no text";
    EXPECT_TRUE(LogHas("Internal Error occured (g_BSPMgr="));
    EXPECT_TRUE(LogHas("TEST: MaxBarsBack=0, MnBarNbr=-1"));
    EXPECT_EQ(KLX_BSP("Name", 1, 2, nullptr, &study, 0), 0) << "no prefix: an empty one";
    // This instance sits at index 1, so below handle 2 is valid while 0, 3 and -1 name nothing.
    EXPECT_STREQ(FnObjects().bspMgr.GetAt(1)->id.GetData(), "/Name/1/2");

    // A marker value: it must survive the three rejected calls.
    float x = 7;
    EXPECT_EQ(KLX_BSPCalc(0, 10, 5, 1, &x), -1);
    EXPECT_EQ(KLX_BSPCalc(3, 10, 5, 1, &x), -1);
    EXPECT_EQ(KLX_BSPCalc(-1, 10, 5, 1, &x), -1);
    EXPECT_EQ(x, 7.0f) << "nothing computed for a handle that names no instance";
    // The handle is valid here, so the -2 comes from the null result pointer alone.
    EXPECT_EQ(KLX_BSPCalc(2, 10, 5, 1, nullptr), -2);
}

TEST_F(BSPBind, ANewPassRestartsTheAverages) {
    // A volume window of 2, which the two KLX_BSPCalc calls below fill. The count then shows
    // whether a bind cleared it.
    study.SetParameters(3, 2, 1);
    study.currentBar = 10;
    ASSERT_EQ(Bind(study), 0);
    float x;
    KLX_BSPCalc(1, 10, 5, 1, &x);
    KLX_BSPCalc(1, 10, 5, 1, &x);
    CBSP* bsp = FnObjects().bspMgr.GetAt(0);
    EXPECT_EQ(bsp->volume.GetCount(), 2);
    ASSERT_EQ(Bind(study), 0);  // the same bar again: no restart
    EXPECT_EQ(bsp->volume.GetCount(), 2);
    // A higher bar continues the same pass, so the averages stay and nothing new is logged.
    study.currentBar = 11;
    ASSERT_EQ(Bind(study), 0);
    EXPECT_EQ(bsp->volume.GetCount(), 2);
    EXPECT_EQ(LogCount("Starting BSP Manager"), 1);
    study.currentBar = 1;  // a lower bar: a new pass
    ASSERT_EQ(Bind(study), 0);
    EXPECT_EQ(bsp->volume.GetCount(), 0);
    EXPECT_EQ(LogCount("Starting BSP Manager"), 2);
    // The logged bar is 49 above currentBar: 11 shows as 60 and 1 as 50. The left number is the
    // last bar of the old pass.
    EXPECT_TRUE(LogHas("Bar=60 -> 50, AvgLen=3, VolLen=2, Style=1"));
    EXPECT_EQ(study.Outstanding(), 3) << "the new pass bound again and gave the old references back";
}

TEST_F(BSPBind, ARecreatedStudyIsBoundAgain) {
    Study& first = study;
    first.SetParameters(3, 2, 1);
    ASSERT_EQ(Bind(first), 0);
    EXPECT_EQ(first.Outstanding(), 3);
    // The platform re-creates the study: a new object with new settings, same id.
    Study& second = other;
    second.SetParameters(7, 9, 3);
    // A later bar than the first study's, so the lower-bar rule cannot explain the new binding;
    // the changed object must.
    second.currentBar = 2;
    ASSERT_EQ(Bind(second), 0);
    EXPECT_EQ(first.Outstanding(), 0) << "the old object's references are given back";
    EXPECT_EQ(second.Outstanding(), 3);
    // The id is unchanged, so the instance and its handle are reused while its array and settings
    // are replaced.
    EXPECT_EQ(second.Handle(), 1.0f);
    CBSP* bsp = FnObjects().bspMgr.GetAt(0);
    EXPECT_EQ(bsp->array, second.arrays.at("arrBSP").get());
    EXPECT_EQ(second.arrayNames, (std::vector<std::string>{"arrBSP"}));
}

TEST_F(BSPBind, AFailingPlatformCallDropsTheBindings) {
    fake::Array& array = study.SetParameters(3, 2, 1);
    // Makes a read of the array fail in the middle of binding, after references have been taken.
    array.failReadAt = 3;
    strcpy(buffer, "Pre");
    EXPECT_EQ(KLX_BSP("Name", 1, 2, buffer, &study, 0), -9);
    EXPECT_STREQ(buffer, "Pre");
    EXPECT_TRUE(LogHas("Internal Error occured (g_BSPMgr="));
    // With a study present the log shows its real numbers; without one, ArgumentsThatAreNotThere
    // expects 0 and -1.
    EXPECT_TRUE(LogHas("TEST: MaxBarsBack=50, MnBarNbr=50"));
    EXPECT_EQ(study.Outstanding(), 0);
    // Turns the failure off. The same study then binds normally, so the error left nothing behind
    // that blocks it.
    array.failReadAt = -1;
    EXPECT_EQ(Bind(study), 0) << "the next call binds again";
    EXPECT_EQ(study.Outstanding(), 3);
    // An element that is no number is a failed type change.
    KlxVariant text;
    text.vt = KLX_VT_BSTR;
    text.bstrVal = KlxBstrAlloc("abc");
    // Object and bar are the same as in the successful bind above, so the -9 shows that the
    // elements are read again on each call.
    array.values[2] = text;
    EXPECT_EQ(Bind(study), -9);
    // The test allocated this string and frees it only after the last Bind that reads the array.
    KlxBstrFree(text.bstrVal);
}

}  // namespace
