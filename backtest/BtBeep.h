#pragma once
// A short tone of the system speaker (the bar exports' sign of a new save). Natively silent.
void BtBeep(int frequencyHz, int durationMs);
