// The chart records beside the tables, and the outline corners of DrawRect.
#include "Core/DataValueSet.h"
#include "Core/FileUtil.h"
#include "Core/Graph/KLXGraph.h"
#include "Core/Ini.h"
#include "Core/StrUtil.h"
#include <cstdlib>

// The set owns its lines. The array holds untyped pointers, so each needs the cast for the right
// delete.
CKLX_DrawLineSet::~CKLX_DrawLineSet() {
    for (int i = 0; i < GetSize(); ++i) delete static_cast<CKLX_DrawLine*>(GetAt(i));
    RemoveAll();
}

int CKLX_DrawLineSet::AddLine(CKLX_DrawLine*) { return 0; }

CKLX_MouseTracker::CKLX_MouseTracker() {
    CTxt width;  // read only: the key is not written back
    IniReadTxt("CHART", "CursorWidth", "2", width);
    // The default "2" covers a missing key only: atoi turns text that is no number into 0.
    cursorWidth = atoi(width);
}

// Compares the stored times without looking at the disk, so call RefreshTimes first to notice a
// changed file.
bool CKLXChartDataPar::operator==(const CKLXChartDataPar& other) const {
    return StrCmpNoCase(firstFile, other.firstFile, 1) == 0 && StrCmpNoCase(secondFile, other.secondFile, 1) == 0 &&
           firstTime == other.firstTime && secondTime == other.secondTime && firstFrame == other.firstFrame &&
           secondFrame == other.secondFrame && value == other.value && flag == other.flag && frame == other.frame;
}

void CKLXChartDataPar::RefreshTimes() {
    firstTime = firstFile.IsFilled() ? FileTime(firstFile) : -1;
    secondTime = secondFile.IsFilled() ? FileTime(secondFile) : -1;
}

// h moves the line inward by half the pen, and e allows for the odd pixel. For a rectangle 0, 0,
// 10, 10 and width 1 the corners are (0,0), (9,0), (9,9), (0,9), (0,-1): the last lies one above
// the top because LineTo omits its end point.
void CKLXGraph::DrawRectPoints(const KlxRect& r, int width, KlxPoint corners[5]) {
    const int h = width / 2;
    const int e = (width > 0 && width % 2 == 1) ? 1 : 0;
    corners[0] = {r.left, r.top + h};
    corners[1] = {r.right - e - h, r.top + h};
    corners[2] = {r.right - e - h, r.bottom - e - h};
    corners[3] = {r.left + h, r.bottom - e - h};
    corners[4] = {r.left + h, r.top - e - h};
}
