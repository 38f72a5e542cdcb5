// The portfolio's files: the portfolio file with its backup copy, the mirror and the snapshot.
#include "ui/PortfolioModel.h"
#include "Core/FileUtil.h"
#include "Core/KLXDateTime.h"
#include "Core/Log.h"
#include "Core/ReplaceFile.h"
#include "ui/PortfolioFolders.h"
#include <string>

namespace {
// Writes the lines with CR LF into a temporary file beside path that replaces path only when it
// is complete: a failed save leaves the user's file as it was. Results and messages as the
// line-file writer's.
int WriteLinesReplacing(const char* path, const std::string& text, int lines, CTxt* message) {
    CTxt ignored;
    CTxt& msg = message ? *message : ignored;
    if (!path || !*path) {
        msg = "Cannot open the portfolio file (no file name is set)";
        return -1;
    }
    CReplaceFile file;
    if (file.Open(path) < 0) {
        msg.Format("Cannot open %s (%s)", path, file.Reason().c_str());
        return -1;
    }
    if (!file.Write(text.data(), text.size()) || file.Commit() < 0) {
        msg.Format("Cannot write %s (%s)", path, file.Reason().c_str());
        return -2;
    }
    msg.Format(lines > 1 ? "Saved %d lines to %s" : "Saved %d line to %s", lines, path);
    return 0;
}
}  // namespace

// All positions in one text format, a line each.
static std::string PositionLines(const CKLXPortfolioModel& model, int format) {
    std::string text;
    CTxt line;
    for (int i = 0; i < model.GetCount(); ++i) {
        model.GetPosition(i)->GetText(&line, format, 0);
        text += static_cast<const char*>(line);
        text += "\r\n";
    }
    return text;
}

int CKLXPortfolioModel::SavePositions(const char* path, CTxt* message) {
    return WriteLinesReplacing(path, PositionLines(*this, KLX_PTXT_FILE), GetCount(), message);
}

int CKLXPortfolioModel::WriteMirror(CTxt* message) { return SavePositions(mirrorFile, message); }

CTxt CKLXPortfolioModel::BackupPath() const {
    CKLXDateTime now;
    now.SetNow();
    CTxt stamp, path;
    now.GetTxt(stamp, 10);
    path.Format("%s/%s-%s.txt", static_cast<const char*>(backupFolder),
                static_cast<const char*>(KlxPortfolioBaseName(portfolioFile)), static_cast<const char*>(stamp));
    return path;
}

int CKLXPortfolioModel::UpdatePortfolio(CTxt* message) {
    const CTxt backup = BackupPath();
    MakeDirs(backup, 1);
    FileCopy(portfolioFile, backup);  // no portfolio file yet: nothing to keep
    CTxt mirrorMessage;
    const int mirrored = WriteMirror(&mirrorMessage);
    LOGTRACE("Portfolio", 1, "Mirror(%d): %s", mirrored, static_cast<const char*>(mirrorMessage));
    CTxt ignored;
    CTxt& msg = message ? *message : ignored;
    const int result = SavePositions(portfolioFile, &msg);
    LOGTRACE("Portfolio", 1, "UpdatePortfolio(%d): %s", result, static_cast<const char*>(msg));
    return result;
}

int CKLXPortfolioModel::ExportSnapshot(CTxt* message) {
    CTxt path;
    path.Format("%s/%s_Snapshot.csv", KlxPortfolioRoot(), static_cast<const char*>(KlxPortfolioBaseName(portfolioFile)));
    MakeDirs(path, 1);
    const int result = WriteLinesReplacing(path, PositionLines(*this, KLX_PTXT_SNAPSHOT), GetCount(), message);
    if (result == 0 && message) *message = path;
    return result;
}
