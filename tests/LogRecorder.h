#pragma once
// The log lines that the code under test writes, caught before they reach the log writer.
#include <string>
#include <vector>

#include "Core/Log.h"

// Log lines written while an object of this class lives: "category|level|text".
class LogRecorder {
public:
    LogRecorder() {
        Lines().clear();
        LogSetLineWriter(Write);
    }
    ~LogRecorder() { LogSetLineWriter(nullptr); }
    const std::vector<std::string>& Get() const { return Lines(); }
    bool Contains(const std::string& part) const {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Write(const char* category, char* text, int level) {
        Lines().push_back(std::string(category ? category : "") + "|" + std::to_string(level) + "|" + text);
        return 0;
    }
};
