#pragma once
// Test programs that start copies of themselves: the child runs one test (by filter) with its
// arguments in the environment. Also a way to hold a file the way another process would.
#include <cstdint>
#include <string>
#include <vector>

namespace bttest {

// Starts this test program with --gtest_filter=<filter> and the extra environment variables
// ("NAME=value"); returns a handle for WaitChild, or -1.
intptr_t StartChild(const std::string& filter, const std::vector<std::string>& environment);
// Waits for the child; its exit code (-1 when it could not be waited for).
int WaitChild(intptr_t handle);

// Opens path (created when missing) without sharing and locks its first 100 bytes, as Seq.txt's
// users do, then writes readyPath and keeps the file for holdMs milliseconds.
void HoldFileExclusive(const std::string& path, const std::string& readyPath, int holdMs);

}  // namespace bttest
