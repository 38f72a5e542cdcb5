#pragma once
// Work split into parts that do not depend on each other, run on several threads.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Runs part(0) .. part(parts - 1), each once, on up to `threads` threads, the calling one among
// them: each thread takes the next part nobody has taken. Where no more threads can be had, those
// running do the rest. part must not throw. Returns when every part has run.
void RunParts(int parts, int threads, const std::function<void(int)>& part);

// Helper threads kept for a series of rounds of parts, so that a long series does not start
// threads for every round (a start costs a tenth of a millisecond or more). A round's parts start
// on the helpers and the caller goes on with other work; Wait runs the parts not yet taken on the
// caller's thread too and returns when every part of the round has run. One round at a time.
class CPartsCrew {
public:
    // Up to `helpers` threads (none below 1, fewer where no more can be had).
    explicit CPartsCrew(int helpers);
    ~CPartsCrew();  // after the round under way, the helpers end
    CPartsCrew(const CPartsCrew&) = delete;
    CPartsCrew& operator=(const CPartsCrew&) = delete;

    // part(0) .. part(parts - 1), each once; part must not throw and must live until Wait returns.
    void Start(int parts, const std::function<void(int)>& part);
    void Wait();

private:
    void Help();
    // Runs the parts not taken yet, the lock held between them.
    void RunRemaining(std::unique_lock<std::mutex>& lock);

    std::mutex m_lock;
    std::condition_variable m_started, m_finished;
    const std::function<void(int)>* m_part = nullptr;
    int m_parts = 0, m_next = 0, m_done = 0;
    uint64_t m_round = 0;
    bool m_stop = false;
    std::vector<std::thread> m_helpers;
};
