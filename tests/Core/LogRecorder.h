/*
 * While an object lives, it receives log lines through LogSetLineWriter and keeps them in one
 * static list. Use one at a time: a second would clear the list, and the first destructor to run
 * removes the writer for both.
 */
#pragma once
// Log lines written while an object of this class lives: "category|level|text".
#include <string>
#include <vector>

#include "Core/Log.h"

class LogRecorder {
public:
    LogRecorder() {
        Lines().clear();
        LogSetLineWriter(Write);
    }
    ~LogRecorder() { LogSetLineWriter(nullptr); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
    const std::vector<std::string>& Get() const { return Lines(); }
    bool Contains(const std::string& part) const {
        for (const std::string& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    void Clear() { Lines().clear(); }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Static, because the log takes a plain function without an object.
    static int Write(const char* category, char* text, int level) {
        Lines().push_back(std::string(category ? category : "") + "|" + std::to_string(level) + "|" + text);
        return 0;
    }
};
