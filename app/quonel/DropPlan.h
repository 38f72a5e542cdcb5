#pragma once
// What the main frame does with files dropped on it, decided from the number of files, the
// choice of the ask dialog and the state of the document.
//
// One file: 1 merge, 2 replace, 3 compare, anything else (cancel) nothing; a document whose set
// holds no positions is replaced whatever was chosen (there is nothing to merge with or compare to).
// Several files: 1 merge, 2 replace, else nothing; both go through a new merged file, replace
// empties the set first.
enum class QuonelDropAction { None, Merge, Replace, Compare };

struct QuonelDropPlan {
    QuonelDropAction action = QuonelDropAction::None;
    bool askMergeName = false;  // the files are merged into a new file the user names
    bool resetFirst = false;    // the set is emptied before the files are merged
    bool openDirect = false;    // the one file is opened in place of the current one
};

// choice: the ask dialog's answer (0 cancelled). hasDocument: a document exists; setEmpty: its set
// holds no positions.
QuonelDropPlan PlanDrop(int fileCount, int choice, bool hasDocument, bool setEmpty);
