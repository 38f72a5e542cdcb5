#include "Core/ParallelParts.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void RunParts(int parts, int threads, const std::function<void(int)>& part) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i; (i = next.fetch_add(1)) < parts;) part(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads && t < parts; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // no more threads: the others do the work
        }
    }
    work();
    for (std::thread& t : helpers) t.join();
}
