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
    return *a == *b;
}

}  // namespace

CTxt PositionFileWriteQuestion(const CPosSet& set, CTxt& written) {
    written = set.SavedFileName();
    CTxt question;
    const char* shown = set.currentFile.IsEmpty() ? static_cast<const char*>(set.filePath)
                                                  : static_cast<const char*>(set.currentFile);
    if (written.IsEmpty() || SamePath(written, shown)) return question;
    question.Format("The positions are saved to the position file\r\n%s\r\n(not to %s), which is replaced "
                    "if it exists.\r\n\r\nContinue?",
                    static_cast<const char*>(written), shown);
    return question;
}

bool ConfirmPositionFileWrite(const CPosSet& set, void* owner) {
    CTxt written;
    const CTxt question = PositionFileWriteQuestion(set, written);
    if (question.IsEmpty()) return true;
    return KlxMsgBox(owner, question, kQuonelBoxTitle, KLX_MB_YESNO | KLX_MB_ICONQUESTION | KLX_MB_TOPMOST) ==
           KLX_IDYES;
}
