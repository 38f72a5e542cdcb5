// KLX_Speak through an engine of our own: commands, texts, the initialisation errors with their
// box, and COM started and ended in pairs on its own thread.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Core/MsgBox.h"
#include "support/FnTestEnv.h"

namespace {

// Puts a recording engine and a recording message box in place of the real ones and checks what
// KLX_Speak asks of them. A test sets the result fields first, makes its calls, then reads the
// counters. The first call with valid arguments starts COM, finds the class and creates the
// engine; later calls reuse it, and unloading stops and releases it. The fake has to outlive the
// loaded library, which still calls it at unload. The last test replaces only the box and meets
// the machine's own engine.
class FakeEngine : public IVoiceBackend {
public:
    // These follow the COM rule: below 0 is a failure, 0 or above a success. With 0 everywhere
    // each step works.
    int32_t comResult = 0, findResult = 0, createResult = 0, speakResult = 0;
    int comInits = 0, comUninits = 0, creates = 0, releases = 0, stops = 0;
    int speakingPolls = 0;  // IsSpeaking answers true this many times after a text
    std::vector<std::string> spoken;
    std::vector<uint32_t> flags;
    // The question mark tells "never registered" from a site registered as an empty text.
    std::string site = "?", application = "?";

    int32_t ComInit() override {
        ++comInits;
        return comResult;
    }
    void ComUninit() override { ++comUninits; }
    int32_t FindClass(const char* progId) override {
        EXPECT_STREQ(progId, "Speech.VoiceText.1");
        return findResult;
    }
    int32_t Create() override {
        ++creates;
        return createResult;
    }
    int32_t Register(const char* s, const char* a) override {
        site = s;
        application = a;
        return 0;
    }
    int32_t Speak(const char* text, uint32_t f) override {
        // A refused text is neither recorded nor starts the countdown of polls.
        if (speakResult < 0) return speakResult;
        spoken.push_back(text);
        flags.push_back(f);
        pending = speakingPolls;
        return 0;
    }
    int32_t Stop() override {
        ++stops;
        pending = 0;
        return 0;
    }
    // Each poll uses up one pending answer: with 2 pending the answers are true, true, false.
    int32_t IsSpeaking(bool* speaking) override {
        *speaking = pending > 0;
        if (pending > 0) --pending;
        return 0;
    }
    void ReleaseEngine() override { ++releases; }

private:
    int pending = 0;
};

struct Box {
    std::string text, caption;
    unsigned style = 0;
};
// Shared by all tests here, so each has to start with it empty.
std::vector<Box> g_boxes;
// A std::string cannot be built from null, hence the empty text. Answering OK at once keeps a test
// from waiting for a click.
int RecordBox(void*, const char* text, const char* caption, unsigned style) {
    g_boxes.push_back({text ? text : "", caption ? caption : "", style});
    return KLX_IDOK;
}

class Speak : public fntest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The voice object belongs to the loaded library, so the base set-up has to run first.
        FnObjects().voice.SetBackendForTests(&engine);
        g_boxes.clear();
        previousBox = KlxSetMsgBox(RecordBox);
    }
    void TearDown() override {
        KlxSetMsgBox(previousBox);
        LibraryTest::TearDown();
    }
    FakeEngine engine;
    KlxMsgBoxFn previousBox = nullptr;
};

TEST_F(Speak, Commands) {
    struct CommandCase {
        const char* command;
        const char* text;
        int result;
        size_t spoken;  // texts spoken so far
    };
    // The order matters, as the last column is a running total. Letter case does not count but a
    // trailing blank does: "Speak " is an unknown command, which answers 0 and says nothing. An
    // empty text to speak answers 1.
    const CommandCase cases[] = {
        {"Speak", "Long entry", 0, 1}, {"speak", "lower case", 0, 2}, {"Speak ", "trailing blank", 0, 2},
        {"SPEAKWAIT", "and wait", 0, 3}, {"Speak", "", 1, 3},       {"Stop", "", 0, 3},
        {"Shout", "unknown", 0, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KLX_Speak(c.command, c.text, 0), c.result) << c.command;
        EXPECT_EQ(engine.spoken.size(), c.spoken) << c.command;
    }
    EXPECT_EQ(engine.spoken[1], "lower case");
    EXPECT_EQ(engine.flags[0], 0x200u) << "spoken without waiting inside the engine";
    EXPECT_EQ(engine.stops, 1);
    EXPECT_EQ(engine.creates, 1) << "created once";
    EXPECT_EQ(engine.site, "");
    EXPECT_EQ(engine.application, "KLX_Speak");
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(Speak, SpeakWaitReturnsWhenSpoken) {
    engine.speakingPolls = 2;
    EXPECT_EQ(KLX_Speak("SpeakWait", "wait for me", 0), 0);
    // Starts as true, so the check below passes only if the engine itself answers false. Both
    // pending answers must have been used up by the call above.
    bool speaking = true;
    engine.IsSpeaking(&speaking);
    EXPECT_FALSE(speaking) << "the export asked until the engine was done";
    engine.speakingPolls = 5;
    EXPECT_EQ(KLX_Speak("Speak", "no wait", 0), 0);
    // One of the 5 pending answers is used here; had Speak waited, none would be left.
    EXPECT_EQ(FnObjects().voice.IsSpeaking(), 1) << "Speak returns at once";
}

// -2 and -3 are also the answers for a missing class and a failed creation. The COM counter shows
// that these calls ended before either step.
TEST_F(Speak, MissingArgumentsComeFirst) {
    EXPECT_EQ(KLX_Speak(nullptr, "text", 0), -2);
    EXPECT_EQ(KLX_Speak("Speak", nullptr, 0), -3);
    EXPECT_EQ(engine.comInits, 0) << "nothing was started";
}

TEST_F(Speak, InitialisationErrors) {
    struct InitCase {
        int32_t com, find, create;
        int result;
        const char* text;
    };
    // The number in brackets is the failing result in hex, and blanks at the end belong to the
    // text. The start result 1 is a success, so that row gets as far as the creation and fails
    // there with -3.
    const InitCase cases[] = {
        {FN_E_OUTOFMEMORY, 0, 0, -1, "Cannot initialize OLE (OUTOFMEMORY,8007000E) "},
        {FN_E_INVALIDARG, 0, 0, -1, "Cannot initialize OLE (INVALIDARG,80070057) "},
        {FN_E_UNEXPECTED, 0, 0, -1, "Cannot initialize OLE (UNEXPECTED,8000FFFF) "},
        {0, FN_CO_E_CLASSSTRING, 0, -2, "Cannot find Voice Engine1(800401F3) "},
        {1, 0, FN_REGDB_E_CLASSNOTREG, -3, "Cannot find Voice Engine2(80040154) CLASSNOTREG"},
        {0, 0, FN_CLASS_E_NOAGGREGATION, -3, "NOAGGREGATION"},
        {0, 0, static_cast<int32_t>(0x80004005u), -3, "Cannot find Voice Engine2(80004005) "},
    };
    for (const auto& c : cases) {
        // Assigned in place: the voice object keeps its pointer to this same engine, and the
        // counters start at 0 for the case.
        engine = FakeEngine();
        engine.comResult = c.com;
        engine.findResult = c.find;
        engine.createResult = c.create;
        g_boxes.clear();
        for (int call = 0; call < 2; ++call) {  // a failure is tried again, box and all
            EXPECT_EQ(KLX_Speak("Speak", "hello", 0), c.result) << c.text;
            ASSERT_EQ(g_boxes.size(), static_cast<size_t>(call + 1)) << c.text;
            EXPECT_EQ(g_boxes.back().text, c.text);
            EXPECT_EQ(g_boxes.back().caption, "Voice Initializeion Failure");
            EXPECT_EQ(g_boxes.back().style, KLX_MB_OK | KLX_MB_ICONERROR);
        }
        // Two calls make two starts and so two ends. A start that failed is not ended.
        EXPECT_EQ(engine.comUninits, c.com >= 0 ? 2 : 0) << c.text << ": every COM start we made is ended";
        EXPECT_TRUE(engine.spoken.empty());
    }
}

TEST_F(Speak, ComEndsOnTheThreadThatStartedIt) {
    EXPECT_EQ(KLX_Speak("Speak", "hello", 0), 0);
    EXPECT_EQ(engine.comInits, 1);
    EXPECT_EQ(KLX_Speak("Speak", "again", 0), 0);
    EXPECT_EQ(engine.comInits, 1) << "started once";
    Unload();
    EXPECT_EQ(engine.stops, 1);
    EXPECT_EQ(engine.releases, 1);
    EXPECT_EQ(engine.comUninits, 1);

    // Started on another thread: the unload on this thread leaves that thread's COM alone.
    FnLibraryLoad();
    loaded = true;
    // A new engine gives counters at 0, and it is set after the load, on the voice object now in
    // use.
    FakeEngine other;
    FnObjects().voice.SetBackendForTests(&other);
    // Joined before the unload, so the two threads never use the voice object at the same time.
    std::thread([] { EXPECT_EQ(KLX_Speak("Speak", "hello", 0), 0); }).join();
    Unload();
    EXPECT_EQ(other.releases, 1);
    EXPECT_EQ(other.comUninits, 0);
    // COM that was already running in another model is not ours to end.
    FnLibraryLoad();
    loaded = true;
    FakeEngine changed;
    // This is the COM code for a changed threading mode. Though negative like the failures above,
    // it lets the call go on and answer 0.
    changed.comResult = static_cast<int32_t>(0x80010106u);
    FnObjects().voice.SetBackendForTests(&changed);
    EXPECT_EQ(KLX_Speak("Speak", "hello", 0), 0);
    Unload();
    EXPECT_EQ(changed.comUninits, 0);
}

TEST_F(Speak, EngineRefusingACall) {
    engine.speakResult = static_cast<int32_t>(0x8001010Eu);  // called from the wrong thread
    // -4 is the answer when the engine exists but refuses the text, unlike -1 to -3 from the
    // initialisation.
    EXPECT_EQ(KLX_Speak("Speak", "hello", 0), -4);
}

using SpeakHere = fntest::LibraryTest;

TEST_F(SpeakHere, MachineWithoutTheEngine) {
    // The machine's own engine: natively as on a Windows machine where it is not registered (as
    // under wine).
    g_boxes.clear();
    // This test runs on the plain library fixture, so it has to install the recording box and put
    // the old one back itself.
    const KlxMsgBoxFn previous = KlxSetMsgBox(RecordBox);
    EXPECT_EQ(KLX_Speak("Speak", "hello", 0), -2);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, "Cannot find Voice Engine1(800401F3) ");
    KlxSetMsgBox(previous);
}

}  // namespace
