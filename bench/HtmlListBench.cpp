// Reading a 50 MB broker statement page into the flat node list (RootPlainNode::LoadHTM) against a
// plain scan of the same bytes that counts the tags, in one run; the ratios are printed at the end,
// with the memory the list holds after the load and the most the process took on during it, each
// over the size of the page, and a digest of what was loaded (every tag, content and partner),
// which a faster load must keep. Then a page of many tag names, timed on its own. Then the import of a broker's activity statement of the same size
// (CQuindleConv, the way File > Import reads it): the most the process took on during it, over the
// size of the page.
//
//   cmake --preset bench && cmake --build --preset bench && build/bench/bench/HtmlListBench
#include <benchmark/benchmark.h>

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include <malloc.h>

#include "BenchSandbox.h"
#include "Core/PlainNode.h"
#include "RatioReporter.h"
#include "positions/QuindleConv.h"

namespace {

constexpr size_t kPageBytes = size_t{50} << 20;

// Rows of a statement table as a broker writes them: cells with blanks and line breaks, closing
// tags in either case, a line break tag now and then and an inch sign in a security name.
const std::string& Page() {
    static const std::string page = [] {
        std::string p = "<html><body><p>TRANSACTIONS</p>\r\n<table border=1 class=\"stmt\">\r\n";
        char row[512];
        for (int i = 0; p.size() < kPageBytes; ++i) {
            snprintf(row, sizeof row,
                     "<tr class=\"row%d\"><td>SYM%05d%s</td><td>2024-%02d-%02d,<br> %02d:%02d:00</td>"
                     "<td class=\"num\">%d</td><td>\r\n  %d.%02d </TD><td>-1.00</td></TR>\r\n",
                     i % 2, i % 100000, i % 97 == 0 ? " 12\" SCREEN" : "", 1 + i % 12, 1 + i % 28, 9 + i % 7,
                     i % 60, (i % 2001) - 1000, 100 + i % 900, i % 100);
            p += row;
        }
        p += "</table></body></html>\r\n";
        return p;
    }();
    return page;
}

// Each round loads the page into a list of its own, in memory fresh from the system.
void LoadFreshEachRound(benchmark::State& state, const std::string& page) {
    int nodes = 0;
    for (auto _ : state) {
        RootPlainNode root;
        CTxt err;
        nodes = root.LoadHTM(page.c_str(), err);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

void BM_LoadHTM(benchmark::State& state) {
    LoadFreshEachRound(state, Page());
}

// The same in memory the process already holds: the list of the last load is released and its
// memory, kept by the allocator, is used again. The difference to BM_LoadHTM is the cost of touching
// fresh memory pages, which differs much between machines (and is high under some virtual machines).
void BM_LoadHTMReusedMemory(benchmark::State& state) {
    const std::string& page = Page();
    mallopt(M_TRIM_THRESHOLD, INT_MAX);  // freed memory stays with the process
    mallopt(M_MMAP_THRESHOLD, INT_MAX);
    RootPlainNode root;
    CTxt err;
    root.LoadHTM(page.c_str(), err);
    int nodes = 0;
    for (auto _ : state) {
        nodes = root.LoadHTM(page.c_str(), err);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = nodes;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
    // Large blocks come from the system and go back to it again, as the allocator starts out: the
    // memory reports after the benchmarks otherwise measured a heap that keeps every freed block,
    // and the import's peak moved by a fifth of the page with the benchmarks that happened to run.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

// A page of many tag names, as an export with numbered fields writes it: 200,000 names, each opened
// and closed once. Its time grows with the page, not with the square of its names.
void BM_LoadHTMManyNames(benchmark::State& state) {
    static const std::string page = [] {
        std::string p;
        for (int i = 0; i < 200000; ++i) {
            const std::string name = "field" + std::to_string(i);
            p += "<" + name + ">" + std::to_string(i) + "</" + name + ">\r\n";
        }
        return p;
    }();
    LoadFreshEachRound(state, page);
}

// Every byte looked at once: the tags counted, their starts remembered.
void BM_PlainScan(benchmark::State& state) {
    const std::string& page = Page();
    for (auto _ : state) {
        size_t tags = 0, lastTag = 0;
        for (size_t i = 0; i < page.size(); ++i) {
            if (page[i] == '<') {
                ++tags;
                lastTag = i;
            }
        }
        benchmark::DoNotOptimize(tags);
        benchmark::DoNotOptimize(lastTag);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}

BENCHMARK(BM_LoadHTM)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadHTMReusedMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LoadHTMManyNames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 when not there.
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') return std::stol(line.substr(n + 1));
    return 0;
}

// The list in one number: each tag's text, content and partner, in list order (FNV-1a).
uint64_t ListDigest(const RootPlainNode& root) {
    uint64_t digest = 1469598103934665603ull;
    auto add = [&digest](const void* data, size_t n) {
        for (size_t i = 0; i < n; ++i) digest = (digest ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    for (uint32_t id = 1; id <= static_cast<uint32_t>(root.GetNumNode()); ++id) {
        const char* tag = root.GetNodeTag(id);
        const char* content = root.GetNodeContent(id);
        const uint32_t partner = root.GetNodeParentID(id);
        add(tag, std::strlen(tag) + 1);
        add(content, std::strlen(content) + 1);
        add(&partner, sizeof partner);
    }
    return digest;
}

// One more load, measured: the bytes the allocator hands out for the list, and the growth of the
// process's resident memory at its peak (the peak is reset first), each over the page's size.
void ReportMemory() {
    const std::string& page = Page();
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // resets the peak to the present size
    const long rssBefore = StatusKb("VmRSS");
    const size_t heldBefore = mallinfo2().uordblks + mallinfo2().hblkhd;
    RootPlainNode root;
    CTxt err;
    root.LoadHTM(page.c_str(), err);
    const size_t heldAfter = mallinfo2().uordblks + mallinfo2().hblkhd;
    const long peak = StatusKb("VmHWM") - rssBefore;
    const double mb = 1024.0 * 1024.0;
    std::printf("50 MB statement page: memory held by the list %.1f MB, ratio %.2f to the page\n",
                static_cast<double>(heldAfter - heldBefore) / mb, static_cast<double>(heldAfter - heldBefore) / page.size());
    std::printf("50 MB statement page: peak growth of the process %.1f MB, ratio %.2f to the page\n",
                peak * 1024.0 / mb, peak * 1024.0 / static_cast<double>(page.size()));
    std::printf("50 MB statement page: %d nodes, digest %016" PRIx64 "\n", root.GetNumNode(), ListDigest(root));
}

// An activity statement of about the page's size: the account, the anchors the import looks for
// and rows of ten cells, every fifth one a sale.
std::string ActivityStatement() {
    std::string p =
        "<html><body><table><tr><td>AccountID</td><td> U1234567 </td></tr></table>\r\n"
        "<p>TRANSACTIONS</p><table><tr><th>Stocks</th></tr></table>\r\n<table>\r\n";
    char row[512];
    for (int i = 0; p.size() < kPageBytes; ++i) {
        const int quantity = i % 5 == 4 ? -100 - i % 50 : 100 + i % 50;
        snprintf(row, sizeof row,
                 "<tr><td>SYM%04d</td><td>2014-%02d-%02d, %02d:%02d:00</td><td>ISLAND</td><td>%d</td>"
                 "<td>%d.%02d</td><td>%d.00</td><td>-1.00</td><td></td><td></td><td>%s</td></tr>\r\n",
                 i % 5000, 1 + i % 12, 1 + i % 28, 9 + i % 7, i % 60, quantity, 10 + i % 90, i % 100,
                 -quantity * (10 + i % 90), quantity < 0 ? "C" : "O");
        p += row;
    }
    p += "</table><p>Cash Activity</p></body></html>\r\n";
    return p;
}

// The import of the statement from its file, measured as ReportMemory measures the load.
void ReportImport() {
    BenchSandbox sandbox("HtmlListBench");
    const std::string path = sandbox.File("Activity.htm");
    size_t bytes = 0;
    {
        const std::string page = ActivityStatement();
        bytes = page.size();
        std::ofstream(path, std::ios::binary).write(page.data(), static_cast<std::streamsize>(page.size()));
    }
    malloc_trim(0);
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long rssBefore = StatusKb("VmRSS");
    CQuindleConv conv;
    CTxt msg;
    conv.SetType("IB", msg);
    const int lines = conv.AddFile(path.c_str(), msg);
    const long peak = StatusKb("VmHWM") - rssBefore;
    const double mb = 1024.0 * 1024.0;
    std::printf("%.0f MB activity statement import: %d lines, peak growth of the process %.1f MB, ratio %.2f to the page\n",
                static_cast<double>(bytes) / mb, lines, peak * 1024.0 / mb, peak * 1024.0 / static_cast<double>(bytes));
}

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter("BM_PlainScan", "50 MB statement page",
                           {"BM_LoadHTM", "BM_LoadHTMReusedMemory"});
    const int result = reporter.RunAll(argc, argv);
    ReportMemory();
    ReportImport();
    return result;
}
