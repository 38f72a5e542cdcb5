#pragma once
// Text helpers of the fakes' command lines and command files.
#include <string>
#include <vector>

// The fields of text between delimiters (at least one, empty for an empty text).
inline std::vector<std::string> Split(const std::string& text, char delim) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(delim, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}
