// Broker statements and broker trades from the clipboard, through the statement converter.
#include "Core/FileUtil.h"
#include "Core/Ini.h"
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/OtherWindows.h"
#include "positions/BrokerClipboard.h"
#include "positions/PosSet.h"
#include "positions/QuindleConv.h"

// Turns broker trades, given as text or read from the clipboard, into positions of this set.
// ImportIBClipboard fetches the text for ImportIBText, which builds CSV lines, saves them under a
// time stamp and calls ImportBrokerCsv to convert and load them. Both sides derive the file names
// from the stamp, so the CSV has to be on disk before ImportBrokerCsv runs. Negative results
// travel back up together with a text in error.
int CPosSet::ImportBrokerCsv(const char* stamp, CTxt& error, int* loaded) {
    CTxt csv, work, positions, qonl;
    csv.Format("IB_%s.csv", stamp);
    work.Format("IB_%s.WRK", stamp);
    positions.Format("IB_%s_Pos.CSV", stamp);
    qonl.Format("IB_%s.%s", stamp, "qonl");
    int run = 0;
    {
        // The inner block ends the converter's life before the work files are deleted and its
        // output is loaded.
        CQuindleConv conv;
        CTxt msg;
        int added = conv.SetType("IBCSV", msg);
        if (added >= 0) added = conv.AddFile(csv, msg);
        LOGTRACE("LoadZVM", 0, "IBImport(%d): %s (%s)", added, static_cast<const char*>(csv),
                 static_cast<const char*>(msg));
        CTxt finishMsg;
        run = conv.Finish(finishMsg);
        const CTxtArray& refused = conv.GetRefusedRows();
        NoteRefusedRows(refused.GetSize(), "row(s)", refused.GetSize() > 0 ? refused.GetAtTxt(0) : "",
                        conv.GetReportPath());
        LOGTRACE("LoadZVM", 0, "IBReport(%d): %s", run, static_cast<const char*>(finishMsg));
        // A parse failure says why nothing was converted better than the empty result does.
        error = added < 0 ? msg : finishMsg;
        // A failed add has to outrank a Finish that succeeded: with added = -2 and run = 0 the
        // result becomes -2 and the load below is skipped.
        if (added < 0 && run >= 0) run = added;
    }
    FileDelete(work, 0);
    FileDelete(positions, 0);
    // Written only when the conversion succeeded, so the caller must preset it.
    if (run >= 0) *loaded = LoadZVM(qonl, error, 1, 1);
    return run;
}

int CPosSet::ImportIBText(const char* text, CTxt& error) {
    // Trades are shown in US Eastern time; the shift brings them to the user's clock.
    const int timeShift = IniGetInt("Vostrel", "TimeShift", CKLXDateTime::GetESTOffsetSec());
    IniSetInt("Vostrel", "TimeShift", timeShift);
    CTxtArray lines;
    const int count = BuildBrokerClipboardCsv(text, timeShift, lines);
    if (count < 2) {
        error.Format("Not enough trades in found (%d)", count);
        return -1;
    }
    CTxt stamp, csv, msg;
    CKLXDateTime::GetFileTimeStamp(stamp);
    csv.Format("IB_%s.csv", static_cast<const char*>(stamp));
    if (lines.SaveToFile(csv, msg, 0, 0) < 0) {
        error = msg;
        return -1;
    }
    int loaded = 0;
    const int r = ImportBrokerCsv(stamp, error, &loaded);
    if (r < 0) {
        // The converter's failure is the caller's failure: nothing was loaded.
        CTxt why(error);
        // The old text was copied first because Format writes into the same error it would be
        // reading from.
        error.Format("IB Load error(%d,%s)", r, static_cast<const char*>(why));
        return r;
    }
    return loaded;
}

int CPosSet::ImportIBClipboard(CTxt& error) {
    CTxt text;
    const int got = GetClipboardTxt(nullptr, text);
    if (got < 0) {
        error.Format("Not enough trades in found (%d)", 0);
        return -1;
    }
    return ImportIBText(text, error);
}
