#pragma once
// The user's short-date pattern ("M/d/yyyy", "dd/MM/yyyy"), replaceable for tests.
// The Windows builds read the user's regional setting; natively there is none, so the month/day/year
// default of the date texts applies unless a pattern is set here.

// Copies the pattern into out (size bytes, size >= 1); returns its length, 0 when there is none.
int KlxGetShortDatePattern(char* out, int size);
// Fixes the pattern (an empty text: none); null returns to the system's lookup.
void KlxSetShortDatePattern(const char* pattern);

// The system's own lookup (ShortDatePattern_win.cpp / ShortDatePattern_posix.cpp).
int SystemShortDatePattern(char* out, int size);
