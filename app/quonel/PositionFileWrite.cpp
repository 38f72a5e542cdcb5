/*
 * Decides whether writing a set's positions needs the user's consent, and asks for it. The target
 * file and the file on view are compared first; that result and the count of hidden positions then
 * become a question, which the last function puts in a message box. An empty question means the
 * write goes ahead without a box.
 */
#include "app/quonel/PositionFileWrite.h"
#include "Core/MsgBox.h"
#include "app/quonel/QuonelTexts.h"
#include "positions/PosSet.h"

namespace {

// Paths compare without case and with either slash, as the file system does.
bool SamePath(const char* a, const char* b) {
    auto norm = [](char c) {
        if (c == '/') return '\\';
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (; *a && *b; ++a, ++b)
        if (norm(*a) != norm(*b)) return false;
    // At least one text has ended here, and they match only when both have: "C:\a" is not
    // "C:\a.csv".
    return *a == *b;
}

}  // namespace

bool WritesShownFile(const CPosSet& set, CTxt& written) {
    written = set.SavedFileName();
    const char* shown = set.currentFile.IsEmpty() ? static_cast<const char*>(set.filePath)
                                                  : static_cast<const char*>(set.currentFile);
    // A set with no file to write counts as writing its shown file, so callers that need the
    // difference must also test written for empty.
    return written.IsEmpty() || SamePath(written, shown);
}

CTxt PositionFileWriteQuestion(const CPosSet& set, CTxt& written) {
    const bool shownFile = WritesShownFile(set, written);
    CTxt question;
    if (written.IsEmpty()) return question;
    const int hidden = set.HiddenPositions();
    // Comes before the shown-file test, because writing to the set's own file loses the hidden
    // positions too. With 40 hidden and 60 shown, the file would keep 60.
    if (hidden > 0) {
        question.Format("The filter or the overlap check took %d positions out of the set.\r\nSaving writes "
                        "only the %d positions shown to the position file\r\n%s\r\nwhich then loses the other "
                        "%d.\r\n\r\nReplace the file all the same? No keeps the file as it is.",
                        hidden, set.GetPosCount(), static_cast<const char*>(written), hidden);
        return question;
    }
    if (shownFile) return question;
    const char* shown = set.currentFile.IsEmpty() ? static_cast<const char*>(set.filePath)
                                                  : static_cast<const char*>(set.currentFile);
    question.Format("The positions are saved to the position file\r\n%s\r\n(not to %s), which is replaced "
                    "if it exists.\r\n\r\nContinue?",
                    static_cast<const char*>(written), shown);
    return question;
}

bool ConfirmPositionFileWrite(const CPosSet& set, void* owner) {
    CTxt written;
    const CTxt question = PositionFileWriteQuestion(set, written);
    if (question.IsEmpty()) return true;
    unsigned style = KLX_MB_YESNO | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST;
    // With No as the default, pressing Enter without reading keeps the file.
    if (set.HiddenPositions() > 0) style |= KLX_MB_DEFBUTTON2;
    return KlxMsgBox(owner, question, kQuonelBoxTitle, style) == KLX_IDYES;
}
