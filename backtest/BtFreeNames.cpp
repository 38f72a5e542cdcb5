/*
 * Finds names for new run files by creating the files themselves, so that a name counts as taken
 * only once its file exists. One way counts numbers upward, the other moves a time stamp forward
 * second by second and claims a whole set of files per stamp. A create that fails is followed by a
 * look at the path, which tells a name someone else holds (try the next) from a real error (stop).
 * Stamps claimed earlier in the process are remembered under a lock, which is not held while files
 * are made.
 */
#include "backtest/BtFreeNames.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "Core/Clock.h"
#include "Core/FileSys.h"
#include "Core/KLXDateTime.h"
#include "Core/Txt.h"
#include "backtest/BtPaths.h"

int BtCreateNextFile(const std::string& before, int width, const std::string& after, std::string& path,
                     int& sysError) {
    sysError = 0;
    int limit = 1;
    // Width 3 gives limit 1000, so the numbers 1 to 999 are tried; the cap keeps the product
    // within an int. A width of 0 or less leaves limit at 1 and no number is tried.
    for (int i = 0; i < width && limit < 100000000; ++i) limit *= 10;
    for (int n = 1; n < limit; ++n) {
        std::string digits = std::to_string(n);
        if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
        path = before + digits + after;
        if (OsPathKind(path.c_str()) != 0) continue;  // taken: a cheap look before the create
        FILE* f = OsCreateNewFile(path.c_str(), sysError);
        if (f) {
            fclose(f);
            return n;
        }
        // When the path exists by now, another caller made it between the look and the create, and
        // the next number is tried.
        if (OsPathKind(path.c_str()) == 0) return -1;  // free, yet it cannot be made
    }
    path.clear();
    return -1;
}

namespace {

std::atomic<void (*)(int)> g_sleepForTests{nullptr};

void SleepMs(int milliseconds) {
    // The hook is loaded once into a local, so a reset from another thread cannot turn it null
    // between the test and the call.
    if (auto hook = g_sleepForTests.load()) {
        hook(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

enum class Claim { Taken, Made, Failed };

// The newest stamp this process claimed for each run name: the next claim starts after it, rather
// than trying again every second that the passes before took (an optimisation's fast passes run
// ahead of the clock).
std::mutex g_claimedLock;
std::map<std::string, CKLXDateTime> g_claimed;

// Creates every file of the stamp, or none.
Claim ClaimFiles(const std::string& before, const std::string& stamp, const std::string& after,
                 const char* const* extensions, int count, int& sysError) {
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) {
        const std::string path = before + stamp + after + extensions[i];
        FILE* f = OsCreateNewFile(path.c_str(), sysError);
        if (f) {
            fclose(f);
            made.push_back(path);
            continue;
        }
        // Looked up before the clean-up below, which removes only files this call made. The
        // extensions must differ: a repeated one would meet its own file and make every stamp look
        // taken.
        const bool taken = OsPathKind(path.c_str()) != 0;
        for (const auto& p : made) OsRemoveFile(p.c_str());
        return taken ? Claim::Taken : Claim::Failed;
    }
    sysError = 0;
    return Claim::Made;
}

}  // namespace

void BtSetSleepForTests(void (*sleep)(int milliseconds)) { g_sleepForTests = sleep; }

void BtSleepMs(int milliseconds) { SleepMs(milliseconds); }

int BtClaimRunStamp(const std::string& before, const std::string& after, const char* const* extensions,
                    int extensionCount, CKLXDateTime& stamp, std::string& text, int& sysError) {
    CTxt stampText;
    // The line break keeps the two parts apart: "a" with "bc" and "ab" with "c" get different
    // keys.
    const std::string key = before + '\n' + after;
    stamp.SetNow();
    {
        std::lock_guard<std::mutex> hold(g_claimedLock);
        const auto last = g_claimed.find(key);
        // If the last claim was 10:00:05 and the clock says 10:00:03, the search starts at
        // 10:00:06.
        if (last != g_claimed.end() && last->second.Compare(&stamp, 6) >= 0) {
            stamp = last->second;
            stamp.ShiftTime(1);
        }
    }
    for (int shift = 0; shift <= 3600; ++shift) {
        if (shift) stamp.ShiftTime(1);
        BtTimeStamp(stamp, stampText);
        text = static_cast<const char*>(stampText);
        const Claim claim = ClaimFiles(before, text, after, extensions, extensionCount, sysError);
        if (claim == Claim::Taken) continue;
        if (claim == Claim::Failed) return -1;
        // The lock was free while the files were made, so another thread may have stored a later
        // stamp meanwhile; the entry only moves forward.
        std::lock_guard<std::mutex> hold(g_claimedLock);
        CKLXDateTime& last = g_claimed[key];
        if (last.IsEmpty() || last.Compare(&stamp, 6) < 0) last = stamp;
        return 0;
    }
    // Here -1 comes with no system error: all 3601 stamps tried were taken.
    sysError = 0;
    return -1;
}
