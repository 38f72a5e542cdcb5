/*
 * Keeps the process-wide build variant, which starts as the desktop program.
 */
#include "bars/BarVariant.h"

namespace {
int g_variant = kBarVariantProgram;
}

void SetBarVariant(int variant) { g_variant = variant; }
int GetBarVariant() { return g_variant; }
