#pragma once
// Small functions of the common classes that only the backtest library has (its bar exports and
// exit manager use them).

// Case-insensitive comparison of two texts: below, equal to or above 0 (a null text sorts first).
int CompareNoCase(const char* a, const char* b);

// Rounding of x to whole 1/scale steps: with b = 5.1 / (10 x scale), the integer part of
// scale x (x + b) for x above 0, else of scale x (x - b), all in 32-bit floats. At scale 1 this
// adds 0.51 before truncating (7.49 gives 8, 7.48 gives 7, -7.49 gives -8); at 100, whole cents.
// A value whose steps lie beyond the int range gives INT_MAX or INT_MIN (NaN gives 0): callers
// that take values from outside refuse them first with RoundScaledFits.
int RoundScaled(float x, int scale);
// true when RoundScaled(x, scale) is the rounded value itself (finite and within the int range).
bool RoundScaledFits(float x, int scale);

// 1 an existing folder, 0 anything else that exists, -1 a null or empty path, -2 no such path.
int IsDirectory(const char* path);

// 1 when the access test with mode (0 exists, 2 writable, 4 readable, 6 both) passes and path is a
// regular file, else 0.
int FileIsReadable(const char* path, int mode);

// Moves a file: 0 when both names are the same ignoring case (nothing done), or when the file was
// renamed over the target (replaced in one step); when the rename fails the file is copied
// (FileCopy, which also replaces the target only when complete) and the copy's result returned,
// the source staying where it is. A failure leaves the old target as it was.
int MoveFileCopy(const char* from, const char* to);
