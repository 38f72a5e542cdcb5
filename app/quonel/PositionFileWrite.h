#pragma once
// Commands that change positions (the position editor's commit, Delete Position, the label edit)
// write the set's position file. For a set imported from a text file (x.csv) that file is x.qonl,
// not the file the user opened: the user is asked first, and the document reloads x.qonl after.
#include "Core/Txt.h"

class CPosSet;

// The question for a write to another file than the one shown, or an empty text when the set's
// own position file is written (nothing to ask). written: the file that will be written.
CTxt PositionFileWriteQuestion(const CPosSet& set, CTxt& written);

// Asks the question above (Yes/No, top-most, owned by owner) when there is one. True when the write
// may go on: the set's own file, or the user said Yes.
bool ConfirmPositionFileWrite(const CPosSet& set, void* owner);
