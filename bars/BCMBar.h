#pragma once
// CBCMBar: one bar of a bar calculation manager: the bar data, the value slots that the data
// tracks write their outputs into, and the numbers of the trade setups open on the bar.
#include <cstdint>

#include "Core/PtrArray.h"
#include "bars/BarMgrData.h"

class CBCMBar {
public:
    CBCMBar();
    ~CBCMBar();
    CBCMBar(const CBCMBar&) = delete;
    CBCMBar& operator=(const CBCMBar&) = delete;

    // The slot's value; EMPTY_VALUE for a negative slot or one never written.
    float GetValue(int slot) const;
    // Writes a slot, growing the list; slots skipped over read as EMPTY_VALUE. 0, or -1 for a
    // negative slot or when memory is exhausted.
    int SetValue(int slot, float value);
    // Appends a setup number unless present: the new index, or -1 when it was there.
    int AddSetup(int number);
    float GetHigh(int mode) const;  // mode 1: the larger of open and close
    float GetLow(int mode) const;   // mode 1: the smaller of open and close
    // Date and time, bar number, prices and volume of other; values and setups stay.
    void CopyBar(const CBCMBar& other);
    void RemoveAll();  // empties values and setups

    int32_t index = -1;       // not otherwise used by the engine
    int32_t activeSetup = 0;  // number of the setup ranked first on this bar; 0 none
    CBarMgrData bar;
    SFltArray values;  // presized 50
    SIntArray setups;  // presized 50
};
