#pragma once
// The column file of KLX_LoadCol: the lines of one prepared data file at a time, read one line
// per bar from the line that matches the bar's date-time.
#include <mutex>
#include <string>

#include "Core/TxtArray.h"

struct CLoadColFile {
    std::mutex lock;
    CTxtArray lines;   // the file's lines, commas outside quotes turned into tabs
    std::string name;  // the file name as the caller gave it ("" when nothing is loaded)
    int lastBar = -1;  // bar number of the last call
    int lineIndex = -1;  // the next line to read; -1: search the bar's line first
};
