#pragma once
// Turning a bitmap into a JPEG file with the image converter of the program family (Pexurn.exe),
// started as its own process and waited for.
class CTxt;

constexpr const char* kImageConverterProgram = "Pexurn.exe";

// The command line: wait and command-line prefixes, the converter (in folder when given, always in
// double quotes), SYSTEM_MARKER, the bitmap and the output path in double quotes, and, when width
// is above 0, the width and the height (the width again when height is not above 0).
void BuildConverterCommand(CTxt& cmd, const char* bitmapPath, const char* outputPath, int width, int height,
                           const char* folder);

// Converts bitmapPath into the same path with the extension "jpg" (an old output is deleted first).
// 0 with the output path in msg; -1 "Launch Error %s (%d)" (the converter could not start or did
// not answer 0); -2 "Output Error %s (%d)" (no output of at least 100 bytes). The bitmap is
// deleted only on success with deleteSource 1.
int ConvertImage(const char* bitmapPath, CTxt& msg, int deleteSource, int width, int height, const char* folder);
