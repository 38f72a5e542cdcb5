// Capturing the platform's chart to judge whether it has drawn, keeping captures as bitmap files,
// and the window list of the platform kept when a chart load fails.
#include "app/remote/Harnix.h"
#include "app/remote/HarnixBitmap.h"
#include "app/remote/HarnixChartText.h"
#include "app/remote/HarnixDesktop.h"
#include "app/remote/HarnixLook.h"
#include "app/remote/HarnixSettings.h"
#include "Core/FileUtil.h"
#include "Core/Log.h"
#include "Core/ProgramFolder.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include "Core/WindowRecords.h"
#include <cstdarg>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <vector>

namespace {
// A text setting read as a number; -1 when missing or empty.
int TextSettingNumber(const char* key) {
    CTxt text;
    if (HarnixText(key, text) <= 0) return -1;
    // Text that does not start with a number reads as 0, which CaptureChart takes as an offset
    // that was set; only -1 makes it fall back.
    return std::atoi(text);
}

// The first number of the pattern free both as it stands and with the colour count added, so
// that captures of the same count follow each other (00001, 00002) instead of replacing.
int NextCaptureFile(const char* pattern, const char* colours, CTxt& file) {
    std::string plain(pattern);
    const size_t run = plain.find("%%");
    // Without two adjacent percent signs there is no run to fill here: GetNextFile picks the name,
    // and the colour mark is not added.
    if (run == std::string::npos) return file.GetNextFile(pattern);
    size_t width = 0;
    while (run + width < plain.size() && plain[run + width] == '%') ++width;
    // The width is a minimum: five percent signs give 00001, while two give 01 and later 100.
    for (int n = 1; n < 100000; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%0*d", static_cast<int>(width), n);
        CTxt candidate((plain.substr(0, run) + number + plain.substr(run + width)).c_str());
        CTxt marked(candidate);
        marked.AddToFn(colours, 1);
        // A negative FileSize counts as a free name. Only the mark of the present colour count is
        // tested, so captures with different counts can share a number.
        if (FileSize(candidate) < 0 && FileSize(marked) < 0) {
            file = marked;
            return n;
        }
    }
    return -1;
}
}  // namespace

// Returns the number of distinct colours from the start row and column on, -1 when the capture had
// no memory and -2 for any other capture failure. Saving comes second: a file that cannot be
// written is logged and leaves the result as it is.
int CHarnix::CaptureChart(void* window, CTxt& msg, const char* filePattern, int rowOffset) {
    const uint32_t target = HxLow16(window);
    // Raise the window and its parents (not the status bars) so that nothing covers the chart.
    std::vector<uint32_t> raised;
    std::string chartTitle;
    {
        CHarnixLook look(*m_desktop);
        const uint32_t mainWindow = MainIn(look);
        // Climbs from the chart through its parents and stops below the main window, which is not
        // raised itself. The limit of 64 bounds the list of raised windows.
        for (uint32_t w = target; w != 0 && w != mainWindow && raised.size() < 64;) {
            const CWindowRecord* record = look.Get(w);
            if (!record) break;
            if (StrFindNoCase(record->className.c_str(), "statusbar") < 0) {
                raised.push_back(w);
                m_desktop->Raise(w, true);
                Pause(500);
                m_desktop->Focus(w);
            }
            // The innermost title wins; it later supplies the symbol and interval of the default
            // file name.
            if (chartTitle.empty() && record->title.find("Chart Analysis") != std::string::npos) chartTitle = record->title;
            w = record->parent16;
        }
    }

    CCapturedImage image;
    const bool fullScreen = HarnixSwitch(hxkey::kFullChartWindow) != 0;
    const int margin = fullScreen ? 0 : HarnixInt(hxkey::kBottomMargin);
    int result = m_desktop->Capture(target, fullScreen, margin, image);
    if (result == -1) {
        msg.Format("Unable to Allocate Bitmap Memory (%d Bytes)", image.width * image.height * 4);
    } else if (result < 0) {
        msg.Format("Invalid Pixel Count (%d/%d)", 0, 0);
        result = -2;
    } else {
        const int offsetY = TextSettingNumber(hxkey::kChartOffsetY);
        const int offsetX = TextSettingNumber(hxkey::kChartOffsetX);
        // The setting goes before the caller's rowOffset, even when it is 0: a setting of "0" with
        // rowOffset 40 starts at row 0, a missing setting starts at row 40.
        const int startRow = offsetY >= 0 ? offsetY : (rowOffset > 0 ? rowOffset : 0);
        result = CountDistinctColours(image, startRow, offsetX >= 0 ? offsetX : 0);

        if (HarnixSwitch(hxkey::kSaveChartImage)) {
            CTxt pattern(filePattern ? filePattern : "");
            if (pattern.IsEmpty()) {
                CTxt folderMsg, desktop, workspace, symbol, interval;
                FindPlatformFolder(folderMsg, 0, 0);
                SplitMainTitle(chartTitle.c_str(), desktop, workspace, symbol, interval);
                interval.Replace(' ', '_');
                // Format turns the ten percent signs into five, the run that NextCaptureFile
                // replaces by a five-digit number. Symbol and interval pass through SymbolFileName
                // because they become part of a file name.
                pattern.Format("%s/ChartSave/CH_%s_%s_%%%%%%%%%%.bmp", static_cast<const char*>(m_platformFolder),
                               SymbolFileName(symbol).c_str(), SymbolFileName(interval).c_str());
            }
            CTxt file, colours;
            // A count of 37 gives "_Clr0037", so the file name tells how much the chart had drawn.
            colours.Format("_Clr%04d", result);
            MakeDirs(pattern, 1);
            if (NextCaptureFile(pattern, colours, file) > 0) {
                CTxt writeMsg;
                if (WriteBitmapFileBytes(image, file, writeMsg) != 0)
                    LOGTRACE("RemoteTS", 1, "%s", static_cast<const char*>(writeMsg));
            }
        }
        // Independent of the switch above: this copy goes to one fixed name, so each capture
        // replaces the one before.
        CTxt saveFile;
        if (HarnixText(hxkey::kSaveChartFile, saveFile) > 0) {
            MakeDirs(saveFile, 1);
            CTxt writeMsg;
            int written = WriteBitmapFileBytes(image, saveFile, writeMsg);
            LOGTRACE("TSLoad", 1, "Saved D4 to %s (%d Bytes, ret=%d)", static_cast<const char*>(saveFile),
                     FileSize(saveFile), written);
        }
    }
    // Reached after a failed capture too, so each window raised above gets its second call.
    for (uint32_t w : raised) m_desktop->Raise(w, false);
    return result;
}

// The formatted text becomes the headline of the saved window list; a null format leaves that line
// empty. Returns 0 once the list is saved, -1 without a main window, a free file name or a
// successful write.
int CHarnix::SavePS(const char* format, ...) {
    CHarnixLook look(*m_desktop);
    const uint32_t mainWindow = MainIn(look);
    if (mainWindow == 0) return -1;
    CTxt first;
    va_list args;
    if (format) {
        va_start(args, format);
        first.FormatV(format, args);
        va_end(args);
    }
    LOGTRACE("SavePS", 1, "%s", static_cast<const char*>(first));

    CTxtArray lines;
    CTxt filter;
    // Handles are 16 bits wide, so four hex digits hold each of them: 0x1A2 becomes "!W!01A2".
    filter.Format("!W!%04X", mainWindow);
    FormatWindowList(look.All(), lines, 2, filter);
    lines.Insert(0, first);
    // The lists go to the log folder (a process-list folder of the remote's own when one is set).
    CTxt folder(m_processListFolder);
    if (folder.IsEmpty()) folder = (KlxExeDir() + "/logs").c_str();
    CTxt pattern, file;
    // Eight percent signs leave four after Format, the placeholder that GetNextFile fills.
    pattern.Format("%s/PS%%%%%%%%.txt", static_cast<const char*>(folder));
    MakeDirs(pattern, 1);
    if (file.GetNextFile(pattern) < 0) return -1;
    LOGTRACE("SavePS", 1, "Written %d processes to %s", lines.GetSize(), static_cast<const char*>(file));
    CTxt msg;
    return lines.SaveToFile(file, msg, 0, 0) < 0 ? -1 : 0;
}
