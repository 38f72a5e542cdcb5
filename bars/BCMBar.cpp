/*
 * Stores a bar's prices beside two growing lists, value slots and setup numbers, which change
 * independently of the prices: CopyBar touches only the prices, RemoveAll only the lists.
 */
#include "bars/BCMBar.h"

#include "Core/KlxDefs.h"

namespace {
constexpr int kPresize = 50;
}

CBCMBar::CBCMBar() {
    values.SetSizeInit(kPresize);
    setups.SetSizeInit(kPresize);
}

CBCMBar::~CBCMBar() { RemoveAll(); }

float CBCMBar::GetValue(int slot) const { return values.GetAt(slot); }

int CBCMBar::SetValue(int slot, float value) {
    // With two slots held, writing slot 5 first fills slots 2 to 4 with EMPTY_VALUE.
    if (slot < 0) return -1;
    // A slot never written must read as missing, not as the 0 a grown array holds.
    for (int i = values.GetSize(); i < slot; ++i)
        if (values.SetAt(i, EMPTY_VALUE) < 0) return -1;
    return values.SetAt(slot, value);
}

int CBCMBar::AddSetup(int number) {
    if (setups.Find(number) >= 0) return -1;
    setups.Add(number);
    return setups.GetSize() - 1;
}

float CBCMBar::GetHigh(int mode) const {
    if (mode != 1) return bar.high;
    // Open 10, close 12 and high 13 give 12 in mode 1, 13 otherwise.
    const float o = bar.open, c = bar.close;
    return o > c ? o : c;
}

float CBCMBar::GetLow(int mode) const {
    if (mode != 1) return bar.low;
    const float o = bar.open, c = bar.close;
    return o < c ? o : c;
}

void CBCMBar::CopyBar(const CBCMBar& other) { bar = other.bar; }

void CBCMBar::RemoveAll() {
    values.RemoveAll();
    setups.RemoveAll();
}
