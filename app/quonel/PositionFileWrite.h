#pragma once
// Commands that change positions (the position editor's commit, Delete Position, the label edit)
// write the set's position file. For a set imported from a text file (x.csv) that file is x.qonl,
// not the file the user opened: the user is asked first, and the document reloads x.qonl after.
// A set that the filter or the overlap check narrowed holds only part of its file: writing it would
// lose the positions taken out, so the user is asked first, and No (the default) keeps the file.
#include "Core/Txt.h"

class CPosSet;

// Whether the set's writes go to the file it shows (its own position file). written: the file
// that will be written (empty when the set has no file).
bool WritesShownFile(const CPosSet& set, CTxt& written);

// The question for a write that loses the positions taken out of the set or goes to another file
// than the one shown; an empty text when there is nothing to ask. written: the file that will be
// written.
CTxt PositionFileWriteQuestion(const CPosSet& set, CTxt& written);

// Asks the question above (Yes/No, top-most, owned by owner) when there is one; a write that loses
// positions has No as its default. True when the write may go on: nothing to ask, or the user said Yes.
bool ConfirmPositionFileWrite(const CPosSet& set, void* owner);
