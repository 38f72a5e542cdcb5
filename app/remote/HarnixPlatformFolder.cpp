// The platform's base folder (fixed by [Harnix] TSHome, else found among the program files) and
// the platform version its name carries.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixSettings.h"
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/StrUtil.h"
#include "Core/SysLookups.h"
#include "Core/SysUtil.h"
#include "Core/TxtArray.h"
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {
// Accepts folder names containing version 8 or 9 in any case: "TradeStation 9.1" passes,
// "TradeStation 10" does not.
bool IsPlatformFolderName(const char* name) {
    return StrFindNoCase(name, "Tradestation 8.") >= 0 || StrFindNoCase(name, "Tradestation 9.") >= 0;
}

// The time stamp ("YYYYMMDD|HHMMSS.mmm") of the newest file in the folder's Logs tree, empty when none.
std::string NewestLogStamp(const char* folder) {
    CTxtArray files;
    std::string logs = std::string(folder) + "/Logs";
    files.LoadFromDirSortTimeStyle(2, logs.c_str(), 1, 1, "", 0, 0);
    for (int i = files.GetSize() - 1; i >= 0; --i) {
        std::string entry = files.GetAtTxt(i) ? files.GetAtTxt(i) : "";
        // The bars at positions 8 and 19 prove the stamp's shape: 8 date characters, a bar and 10
        // time characters make 19. Entries of another shape are passed over for the next one
        // towards the front.
        if (entry.size() > 19 && entry[8] == '|' && entry[19] == '|') return entry.substr(0, 19);
    }
    return std::string();
}
}  // namespace

// Sets m_platformFolder and returns 0, or returns -3 without a main window and -2 when no
// installation is found. The main window is tested before the remembered folder, so a caller
// passing needMainWindow = 1 can get -3 although the folder is known.
int CHarnix::FindPlatformFolder(CTxt& msg, int rescan, int needMainWindow) {
    if (needMainWindow == 1 && !FindMainWindow(msg)) return -3;
    if (m_platformFolder.IsFilled() && !rescan) return 0;

    CTxt home;
    HarnixText(hxkey::kTSHome, home);
    home.Trim();
    home.MakeFn();
    // A fixed folder that exists wins without any scan. One that does not exist is logged, and the
    // program files are searched instead.
    if (home.IsFilled()) {
        if (FileSize(home) >= 0) {
            m_platformFolder = home;
            IniWriteString(kHarnixSection, hxkey::kTSCurr, m_platformFolder);
            IniWriteString(kHarnixSection, hxkey::kTSHome, m_platformFolder);
            LOGTRACE("Harnix", 1, "Fixed TS Base set to: %s", static_cast<const char*>(m_platformFolder));
            return 0;
        }
        CTxt reason;
        reason.GetSysErrMsg();
        LOGTRACE("Harnix", 1,
                 "Cannot find fixed TradeSTtaion folder(TSHome) %s (%s) - scanning for current Tradestation location",
                 static_cast<const char*>(home), static_cast<const char*>(reason));
    }

    CTxtArray found;
    CTxt programFiles;
    if (GetSystemPath(KLX_FOLDER_PROGRAM_FILES, programFiles) == 0) {
        programFiles.MakeFn();
        CTxtArray entries;
        entries.LoadFromDirNoSort(programFiles, 0, 0, "", 0, 0);
        CTxt name;
        for (int i = 0; i < entries.GetSize(); ++i) {
            GetPathPart(entries.GetAtTxt(i), 5, name);
            if (IsPlatformFolderName(name)) found.Add(entries.GetAtTxt(i));
        }
    }
    if (found.GetSize() == 0) {
        msg = "Could not find Tradestation current base folder";
        return -2;
    }
    // The first folder in directory order stands as the choice if none of the installations has a
    // usable log stamp.
    CTxt chosen(found.GetAtTxt(0));
    if (found.GetSize() > 1) {
        // Several installations: the one whose logs were written last is the one in use.
        found.Sort();
        std::string best;
        for (int i = 0; i < found.GetSize(); ++i) {
            LOGTRACE("Harnix", 1, "%d of %d Checking TradeStation %s ...", i + 1, found.GetSize(), found.GetAtTxt(i));
            std::string stamp = NewestLogStamp(found.GetAtTxt(i));
            // The stamps have fixed-width fields with the year first, so comparing them as text
            // orders them by time. On equal stamps the earlier folder in sorted order stays.
            if (!stamp.empty() && stamp > best) {
                best = stamp;
                chosen = found.GetAtTxt(i);
            }
        }
    }
    chosen.MakeFn();
    m_platformFolder = chosen;
    IniWriteString(kHarnixSection, hxkey::kTSCurr, m_platformFolder);
    LOGTRACE("Harnix", 1, "Current TS Base: %s", static_cast<const char*>(m_platformFolder));
    return 0;
}

// Turns the version in the folder name into a number: from "TradeStation 9.1" the 3 characters
// after the 13 of "TradeStation " are "9.1", which become "91" and then 91. Returns -1 without a
// folder and -2 for a name of another form, so callers testing for 91 or more treat a failure like
// an older version.
int CHarnix::GetPlatformVersion() {
    if (m_platformFolder.IsEmpty()) {
        CTxt msg;
        if (FindPlatformFolder(msg, 0, 1) != 0) return -1;
    }
    CTxt name;
    GetPathPart(m_platformFolder, 5, name);
    int at = StrFindNoCase(name, "TradeStation ");
    if (at < 0) return -2;
    std::string digits = std::string(static_cast<const char*>(name)).substr(static_cast<size_t>(at) + 13, 3);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return std::atoi(digits.c_str());
}
