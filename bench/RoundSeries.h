#pragma once
// The times of a benchmark's rounds, and the row that prints their median and range.
#include <algorithm>
#include <cstdio>
#include <vector>

struct Series {
    std::vector<double> v;
    void Add(double x) { v.push_back(x); }
    double Median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const size_t n = s.size();
        return n == 0 ? 0 : n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
    }
    double Min() const { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
    double Max() const { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }
};

inline void Row(const char* name, const Series& s, const char* unit) {
    std::printf("%-58s %9.2f %9.2f .. %-9.2f %s\n", name, s.Median(), s.Min(), s.Max(), unit);
}
