#pragma once
// The console report of a benchmark program, then one line per measured benchmark that gives its
// time over the time of the plain loop in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // plain and measured: benchmark function names; what: the lines' opening words.
    RatioReporter(std::string plain, std::string what, std::vector<std::string> measured)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular),
          m_plain(std::move(plain)),
          m_what(std::move(what)),
          m_measured(std::move(measured)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto plain = m_ms.find(m_plain);
        if (plain == m_ms.end() || plain->second <= 0) return;
        for (const std::string& name : m_measured) {
            const auto measured = m_ms.find(name);
            if (measured == m_ms.end()) continue;
            std::printf("%s: %s %.1f ms, %s %.1f ms, ratio %.2f\n", m_what.c_str(), name.c_str(), measured->second,
                        m_plain.c_str(), plain->second, measured->second / plain->second);
        }
    }

    // The body of a benchmark program's main with this reporter.
    int RunAll(int argc, char** argv) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return 0;
    }

private:
    std::string m_plain, m_what;
    std::vector<std::string> m_measured;
    std::map<std::string, double> m_ms;
};
