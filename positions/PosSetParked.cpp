// A load's way back: what the set held before is kept aside while a file replaces it, and given back
// when the load fails part way (memory that runs out in the middle of a million positions or of the
// grouping), so that an open never ends in an abort or in a half-filled set.
#include <cstring>
#include <exception>

#include "Core/Ini.h"
#include "Core/Log.h"
#include "Core/ProgressFeed.h"
#include "positions/PosRec.h"
#include "positions/PosSet.h"

CPosSet::ParkedContent::~ParkedContent() {
    for (CPosRec* p : positions) delete p;
}

void CPosSet::Park(ParkedContent& parked) {
    // Nothing here allocates after the positions have moved: the set's list gives up its pointers
    // only once the parked list has room for them.
    const int n = m_positions.GetSize();
    parked.positions.reserve(static_cast<size_t>(n));
    parked.filePath = filePath;
    parked.currentFile = currentFile;
    parked.description = description;
    parked.defaultSymbol = defaultSymbol;
    parked.setName = setName;
    fileHeader.ToBytes(parked.fileHeader);
    parked.startingCapital = startingCapital;
    parked.pointValue = pointValue;
    parked.priceDecimals = m_priceDecimals;
    parked.hiddenPositions = m_hiddenPositions;
    ClearGroups();
    for (int i = 0; i < n; ++i) parked.positions.push_back(m_positions[i]);
    m_positions.RemoveAll();
    parked.active = true;
    Reset();
}

void CPosSet::Unpark(ParkedContent& parked) {
    if (!parked.active) return;
    ClearGroups();
    for (int i = 0; i < m_positions.GetSize(); ++i) delete m_positions[i];
    m_positions.RemoveAll();
    Reset();
    filePath = parked.filePath;
    if (std::strcmp(currentFile, parked.currentFile) != 0) {
        // A load that got as far as naming its file as the current one: the last file goes back too.
        currentFile = parked.currentFile;
        IniWriteString("Vostrel", "CurrFile", currentFile);
    }
    description = parked.description;
    defaultSymbol = parked.defaultSymbol;
    setName = parked.setName;
    fileHeader.FromBytes(parked.fileHeader);
    startingCapital = parked.startingCapital;
    pointValue = parked.pointValue;
    m_priceDecimals = parked.priceDecimals;
    m_hiddenPositions = parked.hiddenPositions;
    m_stats.Reset(startingCapital);
    try {
        // With the room reserved, handing the positions back cannot fail half way.
        ReservePositions(static_cast<int>(parked.positions.size()));
        for (CPosRec*& p : parked.positions) {
            // The reserved list takes p without fail: from here on the set owns it.
            CPosRec* taken = p;
            p = nullptr;
            AddPos(taken);
        }
        parked.positions.clear();
        parked.active = false;
        SortPos();
        m_stats.Derive();
        CTxt error;
        BuildGroups(error, 0);
    } catch (const std::exception& e) {
        ClearGroups();
        LOGTRACE("LoadZVM", 0, "The positions shown before could not all be shown again (%s): %d kept", e.what(),
                 GetPosCount());
    }
}

int CPosSet::Restore(ParkedContent& parked, CTxt& error, const char* path, const char* reason) {
    TirvaloClose();
    Unpark(parked);
    error.Format("Cannot load %s (%s): the positions shown before are kept", path ? path : "", reason);
    LOGTRACE("LoadZVM", 0, "%s", static_cast<const char*>(error));
    return POSSET_OUT_OF_MEMORY;
}
