// Memory that runs out in the middle of an open or import: the allocations of an open fail in
// turn, and each time the open either succeeds or ends with POSSET_OUT_OF_MEMORY, a message, and the
// set exactly as it was.
#include <climits>
#include <memory>
#include <string>

#include "AllocationFailure.h"
#include "Core/Ini.h"
#include "PosFilesTestSupport.h"
#include "PosSetDump.h"
#include "Core/FileBytes.h"

namespace {

uint64_t Digest(const CPosSet& set) {
    PosDumpSink sink;
    DumpPosSet(sink, set, "");
    return sink.Digest();
}

// A set that shows the file shown and is about to open path: a position file is read from the
// set's file path, which a caller sets first.
void ShowAndAim(CPosSet& set, const std::string& shown, const std::string& path) {
    CTxt error;
    ASSERT_GE(set.Open(shown.c_str(), error, 0), 0) << error;
    set.filePath = path.c_str();
}

// The allocations of opening path into a set that shows shown.
long AllocationsOfAnOpen(const std::string& shown, const std::string& path) {
    CPosSet set;
    CTxt error;
    ShowAndAim(set, shown, path);
    FailNthAllocation(LONG_MAX);
    set.Open(path.c_str(), error, 0);
    const long n = AllocationsSinceArmed();
    FailNthAllocation(0);
    return n;
}

class PosOutOfMemory : public PosFilesTest {};

#ifdef _WIN32
// Under wine every open also rewrites the settings file under its lock: a sparser sweep there keeps
// the test within its time; the native build tries every seventh.
constexpr long kLaterStep = 31;
#else
constexpr long kLaterStep = 7;
#endif

}  // namespace

TEST_F(PosOutOfMemory, EveryFailedAllocationOfAnOpenLeavesTheSetAsItWas) {
    // Shown: a position list; opened over it: a position file of other positions, and a trade list.
    const std::string shown = folder.File("Shown.csv");
    WriteFileBytes(shown, ReadFileBytes(PosDataFile("PositionList.csv")));
    CPosSet other;
    FillSet(other, {{"ES", 20140106, 93100, 20140106, 101530, 2, 1830.25f, 1832.5f, 225, 9, 7, "Breakout"},
                    {"NQ", 20140107, 143000, 20140108, 94500, -1, 3560.5f, 3550, 210, 4.5f, 30, "Swing"},
                    {"NQ", 20140107, 143000, 20140108, 94500, -1, 3560.5f, 3550, 210, 4.5f, 30, "Swing"}});
    const std::string binary = folder.File("Other.qonl");
    CTxt message(binary.c_str());
    ASSERT_EQ(0, other.SaveZVM(message, 1, 0)) << message;
    const std::string trades = folder.File("Trades.txt");
    WriteFileBytes(trades, ReadFileBytes(PosDataFile("PlatformTrades.csv")));

    for (const std::string& path : {binary, trades}) {
        SCOPED_TRACE(path);
        const long total = AllocationsOfAnOpen(shown, path);
        ASSERT_GT(total, 10);
        auto fresh = std::make_unique<CPosSet>();
        CTxt error;
        ShowAndAim(*fresh, shown, path);
        const uint64_t before = Digest(*fresh);
        int failures = 0;
        // Every one of the first 60 allocations fails in turn, then every kLaterStep-th (failing each
        // one takes minutes under the sanitizers).
        for (long n = 1; n <= total; n += n < 60 ? 1 : kLaterStep) {
            CTxt why;
            CPosSet& set = *fresh;
            FailNthAllocation(n);
            const int rc = set.Open(path.c_str(), why, 0);
            FailNthAllocation(0);
            if (rc == POSSET_OUT_OF_MEMORY) {
                ++failures;
                ASSERT_EQ(before, Digest(set)) << "allocation " << n << ": " << why;
                ASSERT_EQ(std::string(why).rfind("Cannot load " + path + " (out of memory)", 0), 0u) << why;
                continue;
            }
            // A part that can go on without the memory (a statistic that gives up, say) let the open
            // succeed: a set that shows the first file again takes the next round (a fresh one, as
            // a set keeps the header of the last position file it read).
            ASSERT_GE(rc, 0) << "allocation " << n << ": " << why;
            fresh = std::make_unique<CPosSet>();
            ShowAndAim(*fresh, shown, path);
            ASSERT_EQ(before, Digest(*fresh)) << "allocation " << n;
        }
        EXPECT_GT(failures, 0);
        // The open still works afterwards.
        ASSERT_GE(fresh->Open(path.c_str(), error, 0), 0) << error;
        EXPECT_EQ(path == binary ? 2 : 3, fresh->GetPosCount()) << "two of the position file's three are joined";
    }
}
