// The two waits that confirm a load: the platform's download log and its symbol cache.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixChartText.h"
#include "app/remote/HarnixSettings.h"
#include "Core/Log.h"
#include <chrono>
#include <filesystem>
#include <string>

// Returns 2 when the tail finds the download done and 1 when it gives its other final answer. From
// version 91 on it returns 0 without reading a log, -1 means no platform folder, -3 an unreadable
// log, and kDownloadTimedOut the ceiling.
int CHarnix::WaitForDownloadToComplete(const char* symbol, CTxt& msg) {
    if (m_platformFolder.IsEmpty() && FindPlatformFolder(msg, 0, 1) != 0) return -1;
    if (GetPlatformVersion() >= 91) return 0;
    const std::string path = std::string(static_cast<const char*>(m_platformFolder)) + "/Logs/archmsgs.log";
    const int64_t limit = LoadWaitLimitMs();
    const int64_t start = PausedMs();
    CDownloadLogTail tail(symbol);
    for (;;) {
        if (tail.Read(path.c_str()) != 0) {
            msg.Format("Cannot read %s", path.c_str());
            return -3;
        }
        int lineNo = 0;
        std::string found;
        int decision = tail.Decide(lineNo, found);
        if (decision == 2) {
            LOGTRACE("RemoteTS", 1, "WaitForDownloadToComplete: Line#%d, Sym=%s, Done: %s", lineNo, symbol, found.c_str());
            return 2;
        }
        if (decision == 1) return 1;
        if (lineNo > 0)
            LOGTRACE("RemoteTS", 2, "WaitForDownloadToComplete: Line#%d, Sym=%s, Found: %s", lineNo, symbol,
                     found.c_str());
        // The ceiling is tested after the log has been read and judged, so a finished download is
        // reported even when time has run out. A limit of 0 or less turns the ceiling off.
        if (limit > 0 && PausedMs() - start >= limit) {
            msg.Format("Download of %s not finished within %d s (%s)", symbol, static_cast<int>(limit / 1000),
                       path.c_str());
            LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(msg));
            return kDownloadTimedOut;
        }
        Pause(1000);
    }
}

// Waits until the symbol's cache file has been left unwritten for more than the given seconds and
// returns that age. Where the cache is hidden it can only sleep for the given time, and returns
// that number instead. Negative results mean bad arguments, no platform folder or a timeout.
int CHarnix::WaitForSymbolToLoad(const char* symbol, int barType, CTxt& msg, int seconds) {
    if (!symbol || !*symbol) {
        msg = "Symbol is missing";
        return -1;
    }
    if (barType == kBarInvalid) {
        msg.Format("Interval is invalid (%d)", barType);
        return -2;
    }
    const bool quiet = HarnixSwitch(hxkey::kNoColorCheck) != 0;
    if (GetPlatformVersion() >= 91) {  // the platform keeps its cache hidden from version 9.1 on
        if (!quiet) LOGTRACE("RemoteTS", 1, "WaitForSymbolToLoad: TS%d hidden cache(Wait=%d)", GetPlatformVersion(), seconds);
        Pause(seconds * 1000);
        return seconds;
    }
    if (m_platformFolder.IsEmpty() && FindPlatformFolder(msg, 0, 1) != 0) return -3;
    const std::string cache = SymbolCachePath(m_platformFolder, symbol, barType);
    const int64_t start = PausedMs();
    const int64_t limit = LoadWaitLimitMs();
    int age = 0;
    for (;;) {
        if (limit > 0 && PausedMs() - start >= limit) {  // a cache the platform keeps writing
            msg.Format("Symbol %s still loading after %d s (%s)", symbol, static_cast<int>(limit / 1000), cache.c_str());
            LOGTRACE("RemoteTS", 1, "WaitForSymbolToLoad: %s", static_cast<const char*>(msg));
            return kSymbolLoadTimedOut;
        }
        std::error_code error;
        auto written = std::filesystem::last_write_time(cache, error);
        if (!error) {
            // Each write by the platform sets the age back, so the loop ends only after a quiet
            // spell. With seconds = 10, a file written 4 s ago keeps the loop going, an age of 10
            // still does, and 11 ends it.
            age = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                       std::filesystem::file_time_type::clock::now() - written)
                                       .count());
        } else {
            // With no file to date, the age is counted from the start of the wait, so a cache that
            // never appears also ends the loop.
            age = static_cast<int>((PausedMs() - start) / 1000);
        }
        if (age > seconds) break;
        Pause(error ? 250 : 1000);  // a short pause before looking for a missing file again
    }
    if (!quiet)
        LOGTRACE("RemoteTS", 1, "WaitForSymbolToLoad: Loaded %s, AgeSec=%d(Min=%d), (%s)", symbol, age, seconds,
                 cache.c_str());
    return age;
}
