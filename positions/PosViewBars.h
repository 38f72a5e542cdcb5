#pragma once
// What the single-position chart keeps between a view and its callbacks: the daily bars the price
// track points into, a copy of the position shown (the chart's shown-position record, so that a
// filter deleting the set's positions leaves nothing dangling) and the popup menu.
#include <memory>

#include "bars/BarMgr.h"
#include "bars/BarMgrSet.h"
#include "positions/PosRec.h"

struct CPosViewBars {
    CPosViewBars() = default;
    ~CPosViewBars();  // destroys the popup menu
    CPosViewBars(const CPosViewBars&) = delete;
    CPosViewBars& operator=(const CPosViewBars&) = delete;

    CBarMgrSet barSet;
    std::unique_ptr<CBarMgr> bars;  // the price track's values point at its bar records
    CPosRec shownPos;
    void* popupMenu = nullptr;      // an HMENU once the first right click made it
};
