/*
 * Drives one position set through open, new and save, and reports the results in message boxes.
 * Both open and save move the set's path to the new file before calling the set, and put the
 * former path back when the call returns a negative number. After a successful open or a reset,
 * the attached views are rebuilt from the set, tree first and right pane last; without views only
 * the set changes.
 */
#include "app/quonel/QuonelDoc.h"
#include "Core/FileUtil.h"
#include "Core/MsgBox.h"
#include "app/quonel/QuonelTexts.h"
#include "positions/PosSetOutputPath.h"

// A null path counts as empty text, so it yields just ".qonl"; "C:/a/week.csv" yields
// "C:/a/week.qonl".
CTxt QuonelQonlPath(const char* path) {
    CTxt source = path ? path : "";
    CTxt withoutExt, result;
    source.GetFileTxt(6, withoutExt);
    result.Format("%s.qonl", static_cast<const char*>(withoutExt));
    return result;
}

int CQuonelDoc::RunView(const char* command, int flag) {
    CTxt error;
    int result = set.ShowView(command, &error, flag);
    if (result < 0) KlxMsgBox(owner, error, kQuonelBoxTitle, KLX_MB_OK);
    return result;
}

bool CQuonelDoc::OnOpenDocument(const char* path, CTxt* failure) {
    CTxt previousPath = set.filePath;
    set.filePath = path;
    if (compactMode) {
        set.sortByBarNumber = 1;
        set.bollinger = 0;
        set.midLine = 0;
    }
    CTxt error;
    int result = set.Open(path, error, 1);
    if (result < 0) {
        // The set still shows the previous file: so does its path, which Save writes to.
        set.filePath = previousPath;
        if (failure) *failure = static_cast<const char*>(error);
        else KlxMsgBox(owner, error, kQuonelBoxTitle, KLX_MB_OK);
        return false;
    }
    // A failed tree is reported but does not undo the open, since the set already holds the new
    // file. The chart comes before RefreshRight, which repaints a chart if one exists and
    // otherwise fills the list.
    if (views) {
        CTxt treeError;
        if (views->BuildTree(&treeError) < 0) KlxMsgBox(owner, treeError, kQuonelBoxTitle, KLX_MB_OK);
        views->ShowChart(1);
        RunView("PosAll", 0);
        views->RefreshRight();
    }
    // Rows the file held that are no positions: the trader learns that some are missing, and where
    // they are listed.
    if (set.RefusedRows() > 0)
        KlxMsgBox(owner, set.RefusedRowsNotice(), kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONWARNING);
    loaded = 1;
    return true;
}

bool CQuonelDoc::OnNewDocument() {
    set.Reset();
    set.filePath = "";
    set.currentFile = "";
    if (views) {
        CTxt error;
        if (views->BuildTree(&error) < 0) KlxMsgBox(owner, error, kQuonelBoxTitle, KLX_MB_OK);
        views->RefreshRight();
    }
    loaded = 0;
    return true;
}

CTxt CQuonelDoc::GetSavePath() const { return set.filePath.IsEmpty() ? CTxt() : QuonelQonlPath(set.filePath); }

bool CQuonelDoc::OnSaveDocument(const char* path) {
    CTxt target = QuonelQonlPath(path);
    // A negative size means there is no such file and the question is skipped; an empty file has
    // size 0 and still asks.
    if (FileSize(target) >= 0) {
        CTxt question;
        question.Format("Overwrite existing File %s?", static_cast<const char*>(target));
        const int hidden = set.HiddenPositions();
        // The loss is mentioned only when the target is the file the set was saved as; another
        // file being overwritten does not hold the hidden positions. With 20 hidden and 30 left,
        // the question names both numbers.
        if (hidden > 0 && IsSamePosFile(target, set.SavedFileName())) {
            // The set was narrowed: the file would keep only what is shown.
            CTxt loss;
            loss.Format("\r\n\r\nThe filter or the overlap check took %d positions out of the set: the file "
                        "would keep only the %d positions shown.",
                        hidden, set.GetPosCount());
            question += loss;
        }
        // No is the default button, so pressing Enter by habit keeps the existing file.
        if (KlxMsgBox(owner, question, kQuonelBoxTitle, KLX_MB_YESNO | KLX_MB_DEFBUTTON2 | KLX_MB_ICONQUESTION) !=
            KLX_IDYES)
            return false;
    }
    CTxt previousPath = set.filePath;
    set.filePath = target;
    // SaveZVM takes the target in this text and leaves its report there, which is shown on success
    // and on failure alike.
    CTxt message = target;
    int result = set.SaveZVM(message, 0, 1);
    if (result < 0) {
        set.filePath = previousPath;
        KlxMsgBox(owner, message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONERROR);
        return false;
    }
    set.currentFile = target;
    KlxMsgBox(owner, message, kQuonelBoxTitle, KLX_MB_OK | KLX_MB_ICONINFORMATION);
    return true;
}

CTxt CQuonelDoc::GetTitle() const {
    CTxt title;
    if (set.currentFile.IsEmpty()) return title;
    CTxt file;
    set.currentFile.GetFileTxt(5, file);
    title.Format("%s - %s", static_cast<const char*>(file), static_cast<const char*>(set.description));
    return title;
}
