// KLX_LoadCol: one column of a prepared data file per bar, from the line matching the bar.
#include "indicators/LoadCol.h"

#include <cstdlib>
#include <exception>

#include "Core/FileUtil.h"
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/SafePath.h"
#include "Core/StrFld.h"
#include "Core/StrUtil.h"
#include "Core/Txt.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/FnPaths.h"
#include "indicators/KLX_FUNC1.h"
#include "indicators/PlatformDates.h"

namespace {

constexpr int kNotLoaded = -1;
constexpr int kNoLineForBar = -3;
constexpr int kNoLineAtIndex = -4;
constexpr int kNoName = -9;
constexpr int kSlotsRead = 12;  // slots 0 .. 11 carry the arguments, slot 12 takes the value

// Up to two characters of text from pos, padded with blanks to two ("%-2.2s").
std::string Two(const std::string& text, size_t pos) {
    std::string part = pos < text.size() ? text.substr(pos, 2) : std::string();
    part.resize(2, ' ');
    return part;
}

// The date and time fields of a line as one text the date-time parser reads: HHMMSS and HHMM
// times get their colons.
std::string LineDateTime(const char* line) {
    std::string date, time;
    strfldStr(line, '\t', 1, 0, date);
    strfldStr(line, '\t', 2, 0, time);
    if (time.find(':') != std::string::npos) return date + " " + time;
    if (time.size() > 4) return date + " " + Two(time, 0) + ":" + Two(time, 2) + ":" + Two(time, 4);
    return date + " " + Two(time, 0) + ":" + Two(time, 2) + ":00";
}

struct Request {
    std::string name;
    CKLXDateTime barDt;
    int bar = 0;
    int column = 0;
};

// The steps under the file's lock. stage follows them for the internal-error text.
int ReadColumn(CLoadColFile& file, const Request& r, float* value, std::string& error, int& stage) {
    const bool reload = StrCmpNoCase(file.name.c_str(), r.name.c_str(), 1) != 0 || file.lastBar < 1 ||
                        r.bar < file.lastBar;
    if (reload) {
        file.name = r.name;
        const std::string folder = FnDatabaseRoot() + "/LoadCol";
        MakeDirs(folder.c_str(), 0);
        const std::string path = folder + "/" + r.name;
        CTxt msg;
        int lines = -1;
        if (CheckRelativePath(r.name.c_str(), msg) == 0) {  // a name that stays inside the folder
            lines = file.lines.LoadFromCSV(path.c_str(), msg);
        } else {
            file.lines.RemoveAll();
        }
        LOGTRACE("LoadCol", 1,
                 "Bar#%06d Date=%04d-%02d-%02d %02d:%02d:%02d Col=%d, Load new File %.1000s (Max=%d, LastBar=%d) - "
                 "Version 1.1",
                 r.bar, r.barDt.GetYear(), r.barDt.month, r.barDt.day, r.barDt.hour, r.barDt.minute, r.barDt.second,
                 r.column, path.c_str(), lines, file.lastBar);
        if (lines <= 0) {
            error = msg.IsFilled() ? msg.GetData() : "No lines in " + path;
            file.name.clear();  // the next call tries again
            return kNotLoaded;
        }
        file.lineIndex = -1;
    }
    file.lastBar = r.bar;
    if (file.lineIndex == -1) {
        stage = 8;
        for (int i = 0; i < file.lines.GetSize(); ++i) {
            const char* line = file.lines.GetAtTxt(i);
            if (!line) continue;
            CKLXDateTime dt;
            if (dt.SetDT(LineDateTime(line).c_str()) == 0 && dt.IsValid() && dt.Compare(&r.barDt, 6) >= 0) {
                file.lineIndex = i + 1;
                LOGTRACE("LoadCol", 1, "Found Date=%04d-%02d-%02d %02d:%02d:%02d - Bar#%d", dt.GetYear(), dt.month,
                         dt.day, dt.hour, dt.minute, dt.second, file.lineIndex);
                break;
            }
        }
        if (file.lineIndex == -1) return kNoLineForBar;
    }
    const char* line = file.lineIndex < file.lines.GetSize() ? file.lines.GetAtTxt(file.lineIndex) : nullptr;
    if (!line) return kNoLineAtIndex;
    ++file.lineIndex;
    std::string field;
    strfldStr(line, '\t', r.column, 0, field);
    *value = static_cast<float>(atof(field.c_str()));
    return file.lineIndex;
}

}  // namespace

int KLX_FN_CC KLX_LoadCol(const char* fileName, void* slots, char* errText) {
    int stage = 1;
    Request r;
    if (!FnReadText(fileName, r.name)) return kNoName;
    stage = 2;
    float s[kSlotsRead];
    if (!FnReadSlots(slots, kSlotsRead, s)) return kNoName;
    r.column = FnSlotInt(s[11]);
    FnSetPlatformDT(r.barDt, FnSlotInt(s[0]), FnSlotInt(s[1]));
    r.bar = FnSlotInt(s[7]);
    stage = 5;

    CLoadColFile& file = FnObjects().loadCol;
    std::string error;
    float value = 0;
    int rc;
    bool haveValue = false;
    {
        std::lock_guard<std::mutex> hold(file.lock);
        try {
            rc = ReadColumn(file, r, &value, error, stage);
            haveValue = rc > 0;
        } catch (const std::exception&) {  // the class library's own: the line index, no text
            rc = file.lineIndex;
        } catch (...) {
            char text[64];
            snprintf(text, sizeof text, "Internal Error occured (State=%d)", stage);
            error = text;
            rc = file.lineIndex;
        }
    }
    if (haveValue) FnWriteSlot(slots, 12, value);
    if (!error.empty()) FnWriteErrorText(errText, error.c_str());
    return rc;
}
