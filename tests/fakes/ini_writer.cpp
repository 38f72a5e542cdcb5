// Writes settings keys through the INI accessors, for the tests of writers that run at once or are
// killed while writing (tests/Core/IniWritersTest.cpp). Built in every configuration.
//
//   ini_writer <file> <section> <prefix> <count> [<marker file>]
//
// Writes the keys <prefix>0 .. <prefix><count-1> with the values IniWriterValue gives. With a
// marker file it writes them over and over, a longer or shorter value each round, and creates the
// marker once the first round is written; it then runs until it is killed.
// Exit code: the number of writes that reported a failure (at most 100).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/Ini.h"
#include "IniWriterValue.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: ini_writer <file> <section> <prefix> <count> [<marker file>]\n");
        return 100;
    }
    const char* file = argv[1];
    const char* section = argv[2];
    const std::string prefix = argv[3];
    const int count = std::atoi(argv[4]);
    const char* marker = argc > 5 ? argv[5] : nullptr;
    int failures = 0;
    for (int round = 0;; ++round) {
        for (int i = 0; i < count; ++i) {
            const std::string key = prefix + std::to_string(i);
            if (IniWriteString(section, key.c_str(), IniWriterValue(key, round).c_str(), file) != 0 &&
                failures < 100)
                ++failures;
        }
        if (!marker) break;
        if (round == 0) {
            if (FILE* f = std::fopen(marker, "wb")) std::fclose(f);
        }
    }
    return failures;
}
