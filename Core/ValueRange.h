#pragma once
// One numeric item of a value list ("30", "5>20/5", "1>2/0.1"), added to a list of distinct values.
// The strategy inputs of a run and the configuration dialog's parameter lists expand their items
// through this one routine, so that both produce the same values, bit for bit.
class CTxt;
class SFltArray;

// Values one list may hold: a range with a tiny step over a wide span would otherwise grow without
// bound (and each new value is looked up among the others).
constexpr int kMaxListValues = 10000;

// An item with '>' is a range a>b/step: a before '>', b after it up to the '/', step after the first
// '/' (0 when there is none). A step of 0 becomes +1 when b is above a, else -1; any other step takes
// the sign of the direction from a to b. From a, values are added while they have not passed b; the
// running value is a 32-bit float advanced by repeated addition, so 1>2/0.1 may miss 2 by rounding.
// The range ends where adding the step no longer changes the value (a step below the float spacing,
// 16777216>16777300/1 gives 16777216 alone). Any other item is one number (atof; a non-number is 0).
// Values already in the list are skipped. Returns how many were added, or -1 when the list would hold
// more than maxValues, with msg "Too many values (more than %d) in %s" naming context (the list is
// left with the values added so far).
int AddValueItem(const char* item, SFltArray& values, int maxValues, const char* context, CTxt& msg);
