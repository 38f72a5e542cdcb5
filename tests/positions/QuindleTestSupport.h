#pragma once
// Helpers of the broker-statement converter tests: work-file lines, a run of the converter on a
// file of the test's folder, and the files it leaves.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PosFilesTestSupport.h"
#include "positions/QuindleConv.h"
#include "Core/FileBytes.h"
#include "support/CurrentFolder.h"

// One transaction line as the parsers write it (amount in cents, written without sign).
inline std::string WorkLine(const char* action, int date, int time, const char* symbol, int shares,
                            int64_t amountCents, double price, double commission, const char* tag = "CSV") {
    char line[200];
    const int64_t a = amountCents < 0 ? -amountCents : amountCents;
    std::snprintf(line, sizeof line, "%-4.4s|%08d|%06d|%-6.6s|%6d|%8" PRId64 ".%02" PRId64 "|%8.4f|%6.2f|%s", action,
                  date, time, symbol, shares, a / 100, a % 100, price, commission, tag);
    return line;
}

inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\r\n";
    return all;
}

class QuindleTest : public PosFilesTest {
protected:
    // Converts the file of that name and type; Finish's result.
    int Convert(const std::string& name, const std::string& content, const char* type, CTxt& msg) {
        const std::string path = folder.File(name);
        WriteFileBytes(path, content);
        conv = std::make_unique<CQuindleConv>();
        EXPECT_EQ(0, conv->SetType(type, msg)) << msg;
        added = conv->AddFile(path.c_str(), msg);
        return conv->Finish(msg);
    }
    std::string Report() const { return ReadFileBytes(std::string(conv->GetReportPath())); }

    std::unique_ptr<CQuindleConv> conv;
    int added = 0;
};
