#pragma once
// The value that ini_writer gives a key in a round, and the test of a value read back: the key, a
// run of 'x' whose length changes with the round, and ":end", so that a cut value shows.
#include <string>

inline std::string IniWriterValue(const std::string& key, int round) {
    return key + ":" + std::string(static_cast<size_t>(40 + round % 7), 'x') + ":end";
}

// true when value is whole: what IniWriterValue gives key in some round.
inline bool IsWholeIniWriterValue(const std::string& key, const std::string& value) {
    for (int round = 0; round < 7; ++round)
        if (value == IniWriterValue(key, round)) return true;
    return false;
}
