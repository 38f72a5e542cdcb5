// KLX_TickSound through a MIDI port of our own: notes, the instrument, machines without a device.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "support/FnTestEnv.h"

namespace {

// A port that records what the device was asked to do.
class FakePort : public IMidiOutPort {
public:
    int devices = 1;
    bool openFails = false;
    int numDevsCalls = 0, opens = 0, closes = 0;
    std::vector<uint32_t> messages;
    std::vector<std::chrono::steady_clock::time_point> times;

    int GetNumDevs() override {
        ++numDevsCalls;
        return devices;
    }
    // The error code is set on success too; it shows up in the error text only when the opening
    // fails.
    bool Open(int, int* error) override {
        ++opens;
        *error = 4;
        return !openFails;
    }
    void ShortMsg(uint32_t m) override {
        messages.push_back(m);
        // One time for each message, at the same index, so a test has to clear both lists
        // together.
        times.push_back(std::chrono::steady_clock::now());
    }
    void Close() override { ++closes; }
};

class TickSound : public fntest::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        FnObjects().midi.SetPortForTests(&port);
    }
    void TearDown() override {
        // A test that unloaded the library itself skips this. Otherwise the port is taken out
        // while the library's objects still exist.
        if (loaded) FnObjects().midi.SetPortForTests(nullptr);
        LibraryTest::TearDown();
    }
    FakePort port;
};

// The status goes into the lowest byte, then the two data bytes: 0x90, 45, 64 gives 0x402D90.
uint32_t Pack(int status, int data1, int data2) {
    return static_cast<uint32_t>(status) | (static_cast<uint32_t>(data1) << 8) | (static_cast<uint32_t>(data2) << 16);
}

TEST_F(TickSound, NotesAndTheirLimits) {
    struct NoteCase {
        int note, velocity;
        int playedNote, playedVelocity;
    };
    // Notes are held to 30 to 60 and velocities to 20 to 127, so 10 with 0 plays as 30 with 20.
    // Both ends of each range pass unchanged.
    const NoteCase cases[] = {
        {10, 0, 30, 20}, {100, 200, 60, 127}, {45, 64, 45, 64}, {30, 20, 30, 20}, {60, 127, 60, 127}, {-5, -5, 30, 20},
    };
    EXPECT_EQ(KLX_TickSound(0, 45, 64, 12), 0);
    ASSERT_EQ(port.messages.size(), 3u);
    EXPECT_EQ(port.messages[0], Pack(0xC0, 12, 0)) << "the first call chooses the instrument";
    for (const auto& c : cases) {
        port.messages.clear();
        port.times.clear();
        // Asks for instrument 40, but the first call has fixed 12, and 12 is what GetProgram still
        // reports after the loop.
        EXPECT_EQ(KLX_TickSound(0, c.note, c.velocity, 40), 0);
        ASSERT_EQ(port.messages.size(), 2u) << "note on and note off, no further program change";
        EXPECT_EQ(port.messages[0], Pack(0x90, c.playedNote, c.playedVelocity));
        EXPECT_EQ(port.messages[1], Pack(0x80, c.playedNote, 0));
        const auto held = std::chrono::duration_cast<std::chrono::microseconds>(port.times[1] - port.times[0]);
        // The limit is half a millisecond under the 5, which leaves room for the inexact measuring
        // of so short a wait.
        EXPECT_GE(held.count(), 4500) << "the note sounds for 5 ms";
    }
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(FnObjects().midi.GetProgram(), 12);
    Unload();
    EXPECT_EQ(port.closes, 1) << "the device is closed at unload";
}

TEST_F(TickSound, MachineWithoutDevice) {
    port.devices = 0;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(KLX_TickSound(0, 40, 80, 5), 0);
        EXPECT_EQ(port.numDevsCalls, i) << "every call looks for a device again";
    }
    EXPECT_TRUE(port.messages.empty());
    // -1 means that no instrument has been chosen yet. So the first call that finds a device still
    // sends the program change, making three messages instead of two.
    EXPECT_EQ(FnObjects().midi.GetProgram(), -1);
    port.devices = 1;  // a device appears
    KLX_TickSound(0, 40, 80, 5);
    EXPECT_EQ(port.messages.size(), 3u);
    EXPECT_EQ(port.messages[0], Pack(0xC0, 5, 0));
}

TEST_F(TickSound, DeviceThatCannotBeOpened) {
    port.openFails = true;
    // A failed opening does not reach the caller, who gets 0 as usual; only the error text keeps
    // the port's code 4.
    EXPECT_EQ(KLX_TickSound(0, 40, 80, 5), 0);
    EXPECT_EQ(KLX_TickSound(0, 40, 80, 5), 0);
    EXPECT_EQ(port.opens, 1) << "one attempt: the device stays closed";
    EXPECT_TRUE(port.messages.empty()) << "notes to a closed device are dropped";
    EXPECT_STREQ(FnObjects().midi.GetErrorText().GetData(), "MIDI: OutOpen error (4)");
}

TEST(MidiShortMsg, PackedFromTheLowByteUp) {
    // Status 0x90 and channel 3 join to 0x93, and 0x145 is cut to 0x45. The data word holds the
    // two data bytes with the second one on top: 0x7F45.
    const CMidiShortMsg m(0x90, 3, 0x145, 0x7F);
    EXPECT_EQ(m.GetPacked(), 0x7F4593u) << "each part cut to 8 bits";
    EXPECT_EQ(m.GetDataWord(), 0x7F45);
    EXPECT_EQ(m.GetLength(), 3);
    EXPECT_EQ(m.GetTime(), 0);
}

}  // namespace
