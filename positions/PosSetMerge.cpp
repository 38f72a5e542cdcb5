// Merging the positions of another file into the set: into a new position file named by the user
// (the menu), or appended to the set in memory (a file dropped on the window).
#include "Core/FileSys.h"
#include "Core/Ini.h"
#include "Core/MsgBox.h"
#include "Core/ProgressFeed.h"
#include "Core/SafePath.h"
#include "Core/StrUtil.h"
#include "Core/TxtArray.h"
#include "positions/PosRec.h"
#include "positions/PosScratchSet.h"
#include "positions/PosSet.h"
#include "positions/PosSetPrompts.h"

namespace {

constexpr const char* kMergedSetName = "*MergedData*";
constexpr const char* kExtracting = "Merge - Extracting from merged set";
constexpr const char* kFirstName = "NewFileName";
constexpr int kProgressEvery = 100;  // positions between two progress steps
constexpr int kSaveSteps = 6;        // outer steps of the progress of a save

// The path without extension, forward slashes: the key under which two paths name one file.
CTxt PathWithoutExt(const char* path) {
    CTxt in = ForwardSlashes(path), out;
    in.GetFileTxt(6, out);
    return out;
}

// Appends new copies of every position of from to to, in from's order.
void CopyPositionsInto(const CPosSet& from, CPosSet& to, int outerStep) {
    const int n = from.GetPosCount();
    for (int i = 0; i < n; ++i) {
        to.AddPos(new CPosRec(*from.GetPos(i)));
        if ((i + 1) % kProgressEvery != 0) continue;
        if (outerStep < 0)
            TirvaloUpdate(kExtracting, i, n);
        else
            TirvaloUpdate2(kExtracting, i, n, outerStep, kSaveSteps);
    }
}

}  // namespace

int CPosSet::Merge(CTxt& error, const char* path, void* parent, int mode) {
    CPosWaitCursor wait;
    if (mode == 1 && GetPosCount() == 0) {
        error = "No Performance data loaded to merge";
        return PosMerge::kEmptySet;
    }
    CTxt otherPath(path ? path : "");
    if (otherPath.IsEmpty()) {
        CTxt filter, initialName(filePath);
        filter.Format("Performance Data Files|%s|Tradestation MHT Files|*.mht|All Files (*.*)|*.*||",
                      "*.qonl");
        initialName.Replace('/', '\\');
        if (PosSetPrompts().AskOpenFile(parent, filter, initialName, otherPath) != 1 || otherPath.IsEmpty()) {
            error = "File Merge aborted";
            return PosMerge::kAborted;
        }
        if (StrCmpNoCase(PathWithoutExt(otherPath), PathWithoutExt(filePath), 1) == 0) {
            error.Format("The selected file is already loaded in the current data set:\r\n\r\nFile:\t%s",
                         static_cast<const char*>(otherPath));
            return PosMerge::kOwnFile;
        }
    }

    CPosSet scratch;
    scratch.sortByBarNumber = sortByBarNumber;
    if (OpenScratchSet(scratch, otherPath, error) < 0) return PosMerge::kOpenFailed;

    if (mode == 1) {
        CTxt newPath;
        if (AskMergeName(newPath, error) < 0) return PosMerge::kNoName;
        return SaveMerged(&scratch, newPath, error);
    }

    CopyPositionsInto(scratch, *this, -1);
    TirvaloUpdate("Sorting ...", 89, 100);
    setName = kMergedSetName;
    if (filePath.IsEmpty()) {
        filePath = static_cast<const char*>(scratch.currentFile);
        currentFile = static_cast<const char*>(scratch.currentFile);
        IniWriteString("Vostrel", "CurrFile", currentFile);
    }
    // The groups and the statistics speak of the set before the merge: the statistics are restated
    // over the merged positions in set order (SortPos) and the groups built anew.
    ClearGroups();
    SortPos();
    GetStats().Derive();
    const int grouped = BuildGroups(error, 0);
    TirvaloClose();
    if (grouped < 0) return PosMerge::kGroups;
    return GetPosCount();
}

int CPosSet::AskMergeName(CTxt& path, CTxt& error) {
    CTxt name(kFirstName);
    for (;;) {
        CTxtArray lines, values;
        CTxt line;
        line.Format("Edit|New Merge File Name:|20|%s", static_cast<const char*>(name));
        lines.Add(line);
        if (PosSetPrompts().ShowForm("Enter Details for new Merge", lines, values) != 1) {
            error = "User aborted merge";
            return PosMerge::kUserAborted;
        }
        name = values.GetAtTxt(0) ? values.GetAtTxt(0) : "";
        name.Trim(' ');

        CTxt message, refusal;
        if (name.IsEmpty()) {
            message = "Merge filename is missing";
        } else if (StrCmpNoCase(name, kFirstName, 1) == 0) {
            message = "Enter a new Merge filename";
        } else if (CheckPathComponent(name, refusal) < 0) {
            // The name becomes a file in the set's folder: it may not lead anywhere else.
            message.Format("Enter a file name without folder:\r\n\r\n%s", static_cast<const char*>(refusal));
        } else {
            CTxt folder;
            filePath.GetFileTxt(4, folder);
            CTxt candidate;
            candidate.Format("%s%s.qonl", static_cast<const char*>(folder), static_cast<const char*>(name));
            candidate.Replace('\\', '/');
            if (OsPathKind(candidate) == 0) {
                path = static_cast<const char*>(candidate);
                return 0;
            }
            message.Format("This filename exists already - enter a different name:\r\n\r\n%s",
                           static_cast<const char*>(candidate));
        }
        PosSetPrompts().ShowMessage(message, KLX_MB_ICONINFORMATION);
    }
}

int CPosSet::SaveMerged(CPosSet* other, const char* newPath, CTxt& error) {
    CPosWaitCursor wait;
    CPosSet& merged = other ? *other : *this;
    if (other) CopyPositionsInto(*this, merged, 1);
    merged.sortByBarNumber = sortByBarNumber;
    merged.sortByExit = sortByExit;
    merged.SortPos();

    TirvaloUpdate2("Merge - Save new Performance data", 0, 1, 4, kSaveSteps);
    // Kept to be put back when the save fails and merged is this set.
    const CTxt oldPath(filePath), oldDescription(description), oldSymbol(defaultSymbol), oldName(setName);
    merged.filePath = newPath ? newPath : "";
    merged.description.Empty();
    merged.defaultSymbol.Empty();
    merged.setName = kMergedSetName;
    CTxt message;
    const int saved = merged.SaveZVM(message, 1, 1);
    if (saved < 0) {
        if (!other) {
            filePath = static_cast<const char*>(oldPath);
            description = static_cast<const char*>(oldDescription);
            defaultSymbol = static_cast<const char*>(oldSymbol);
            setName = static_cast<const char*>(oldName);
        }
        TirvaloClose();
        error = static_cast<const char*>(message);
        return PosMerge::kSaveFailed;
    }

    TirvaloUpdate2("Merge - Load new Performance data", 0, 1, 5, kSaveSteps);
    filePath = newPath ? newPath : "";
    return Open(newPath, error, 1);
}
