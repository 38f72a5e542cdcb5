#pragma once
// CQuonelDoc: the single document of the desktop program. It embeds the position set for its
// whole life and opens, renews and saves it; the set's file path is the document's one current
// path, which Save, the title and the recent-file list all follow.
//
// The views register themselves (the tree as the left view, the list as the right view); while
// none exists the document only loads and saves.
#include "Core/Txt.h"
#include "positions/PosSet.h"

// What the document asks of its views after the set changed.
class CQuonelDocViews {
public:
    virtual ~CQuonelDocViews() = default;
    virtual int BuildTree(CTxt* error) = 0;  // negative: failed, with the text
    virtual void ShowChart(int show) = 0;    // 1 creates the chart window over the list, 0 removes it
    virtual void RefreshRight() = 0;         // repaints the chart, or fills the list when none is shown
};

class CQuonelDoc {
public:
    CQuonelDoc() = default;
    CQuonelDoc(const CQuonelDoc&) = delete;
    CQuonelDoc& operator=(const CQuonelDoc&) = delete;

    CPosSet set;
    CQuonelDocViews* views = nullptr;  // the tree view's side of the shell; not owned
    void* owner = nullptr;             // the main window: owner of the boxes
    bool compactMode = false;          // the Dravik window: bar-number order, no band, no mid line
    int loaded = 0;                    // 1 after a successful open, 0 after a new document

    // Opens path into the set and shows it: the tree, the chart and the view of all positions.
    // A failure shows the set's message (or, with failure given, puts it there) and leaves the
    // document as it was (path included).
    bool OnOpenDocument(const char* path, CTxt* failure = nullptr);
    // Empties the set and the tree.
    bool OnNewDocument();
    // Writes the set as a position file. The file written is path with the extension qonl, and
    // that file is the one an overwrite question names. The set's file path follows on success.
    bool OnSaveDocument(const char* path);
    // The path Save writes to by default: the set's file with the extension qonl.
    CTxt GetSavePath() const;

    // Runs a view command of the set's view builder and reports a failure in a box. While the
    // view builder is not part of the build, the statistics of all positions fill the list.
    int RunView(const char* command, int flag);
    // "<file name>.<ext> - <description>" of the set's current file; empty for an empty document.
    CTxt GetTitle() const;
};

// path with its extension replaced by qonl (one added when it has none).
CTxt QuonelQonlPath(const char* path);
