/*
 * Turns menu commands into settings, labels, paths and yes/no answers without touching a window.
 * The two cycle functions count down through an ini value, store it and copy the outcome into the
 * position set, so the ini file holds the state between calls. The others work from their
 * arguments alone, except the last, which also reads the ini file to learn which kind of run a
 * result belongs to.
 */
#include "app/quonel/MenuCommandSteps.h"
#include <cctype>
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "positions/PosEntryBT.h"
#include "positions/PosSet.h"

int StepDrawdownMode(CPosSet& set) {
    // With nothing stored the first call gives 2 - 1 = 1, the next 0, and the one after reaches -1
    // and wraps to 2.
    int m = IniGetInt("Vostrel", "DDMode", 2) - 1;
    // A value written by hand beyond the modes steps to the last mode, as 0 does.
    if (m < 0 || m > 2) m = 2;
    IniSetInt("Vostrel", "DDMode", m);
    set.equityChart = m == 0 ? 1 : 0;
    set.drawdownPercent = m == 2 ? 1 : 0;
    return m;
}

int StepChartLineMode(CPosSet& set) {
    int m = IniGetInt("Vostrel", "ChartLineMode", 4) - 1;
    if (m < 0 || m > 3) m = 3;
    IniSetInt("Vostrel", "ChartLineMode", m);
    set.bollinger = (m == 1 || m == 3) ? 1 : 0;
    set.midLine = (m == 2 || m == 3) ? 1 : 0;
    IniSetBool("Vostrel", "Bollinger", set.bollinger);
    IniSetBool("Vostrel", "MidLine", set.midLine);
    return m;
}

char FillDatesPeriodLetter(int groupType) {
    switch (groupType) {
        case 8:
            return 'Y';
        case 9:
            return 'Q';
        case 10:
            return 'M';
        case 11:
            return 'W';
        case 12:
            return 'D';
        default:
            return '?';
    }
}

bool EditedPositionLabel(const char* oldLabel, const char* answer, CTxt& label) {
    const char* a = oldLabel ? oldLabel : "";
    const char* b = answer ? answer : "";
    bool same = true;
    // Runs until both texts have ended, so "AB" against "ABC" differs where a zero meets 'c'. The
    // break at that point keeps the shorter text's pointer from passing its end.
    for (; *a || *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) {
            same = false;
            break;
        }
    }
    if (same) return false;
    label = answer ? answer : "";
    label.Trim(' ');
    if (label.GetLength() > kEditedLabelMax) label.RemoveRange(kEditedLabelMax, label.GetLength() - kEditedLabelMax);
    return true;
}

CTxt CaptureFilePath(const char* currentFile, const char* programFolder, const CKLXDateTime& now) {
    const CTxt file(currentFile ? currentFile : "");
    CTxt folder, folderOnly;
    file.GetFileTxt(1, folderOnly);
    if (folderOnly.IsEmpty()) {
        // No folder to put it beside (an empty document, a bare name).
        folder = programFolder ? programFolder : "";
    } else {
        file.GetFileTxt(4, folder);
        // Trailing slashes go because the format below puts its own between folder and name.
        folder.TrimRight('/');
        folder.TrimRight('\\');
    }
    CTxt stamp, path;
    now.GetTxt(stamp, 10);
    path.Format("%s/ZV_%s.bmp", static_cast<const char*>(folder), static_cast<const char*>(stamp));
    path.MakeFnDOS();
    return path;
}

bool EntryBacktestFinished(int result) {
    if (result != PosEntryBT::kFinished) return false;
    CTxt command, refused;
    IniReadTxt("Vostrel", "RunEntryBT", "", command);
    command.Trim();
    SEntryBTCommand parsed;
    return command.IsFilled() && ParseEntryBTCommand(command, parsed, refused) == 0;
}
