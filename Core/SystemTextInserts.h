#pragma once
// System message texts (FormatMessage read without arguments) carry their inserts as they are
// ("Bad EXE format for %1."): shown like that they read as a fault. The inserts are filled here.
#include <string>

// text with every insert "%1" .. "%99" (with an optional "!format!" after it) replaced by insert.
// Without an insert (null or empty) each insert is left out together with the blank before it
// ("Bad EXE format for %1." gives "Bad EXE format for."). Other '%' sequences stay as they are.
std::string FillSystemTextInserts(const std::string& text, const char* insert);
