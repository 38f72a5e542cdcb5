#pragma once
// The console report of a benchmark program, then one line that gives the time of the measured
// benchmark over the time of its plain loop in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // measured, plain: benchmark function names; what: the line's opening words.
    RatioReporter(std::string measured, std::string plain, std::string what)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular),
          m_measured(std::move(measured)),
          m_plain(std::move(plain)),
          m_what(std::move(what)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto measured = m_ms.find(m_measured), plain = m_ms.find(m_plain);
        if (measured == m_ms.end() || plain == m_ms.end() || plain->second <= 0) return;
        std::printf("%s: %s %.1f ms, %s %.1f ms, ratio %.2f\n", m_what.c_str(), m_measured.c_str(), measured->second,
                    m_plain.c_str(), plain->second, measured->second / plain->second);
    }

    // The body of a benchmark program's main with this reporter.
    int Run(int argc, char** argv) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks(this);
        benchmark::Shutdown();
        return 0;
    }

private:
    std::string m_measured, m_plain, m_what;
    std::map<std::string, double> m_ms;
};
