#pragma once
// The value of a platform array element as the platform-bound exports read it: the element's
// VARIANT changed to a 32-bit float, as the system's type change does it.
#include "backtest/ELPlatform.h"

// Converts v and empties it (a text it holds is freed). KLX_S_OK with *out set, or
// KLX_DISP_E_TYPEMISMATCH for a value that is no number (*out is then 0). An empty value is 0;
// a truth value is -1 or 0; a text must be a whole number text ("12.5"), nothing else.
KlxHResult ELVariantToFloat(KlxVariant& v, float* out);
