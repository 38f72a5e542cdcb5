/*
 * Reports that no system pattern exists: empty text, length 0.
 */
#include "Core/ShortDatePattern.h"

int SystemShortDatePattern(char* out, int size) {
    if (size > 0) out[0] = 0;
    return 0;
}
