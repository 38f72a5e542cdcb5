/*
 * Runs numbered parts on several threads, each drawing the next free index from a shared counter,
 * so uneven parts balance out. RunParts starts and joins its threads within one call, while
 * CPartsCrew keeps its helpers asleep between rounds. There m_lock guards the round's state: Start
 * publishes it, and the helpers and the caller in Wait empty it together through RunRemaining.
 * Each Start needs its Wait before the next one.
 */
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
    // The caller counts as one thread: threads 4 and parts 3 start two helpers.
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

CPartsCrew::CPartsCrew(int helpers) {
    for (int t = 0; t < helpers; ++t) {
        try {
            m_helpers.emplace_back([this] { Help(); });
        } catch (const std::system_error&) {
            break;  // no more threads: those started and the caller do the work
        }
    }
}

CPartsCrew::~CPartsCrew() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_started.notify_all();
    for (std::thread& t : m_helpers) t.join();
}

void CPartsCrew::Start(int parts, const std::function<void(int)>& part) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_part = &part;
        m_parts = parts;
        m_next = 0;
        m_done = 0;
        ++m_round;
    }
    m_started.notify_all();
}

void CPartsCrew::Wait() {
    std::unique_lock<std::mutex> lock(m_lock);
    RunRemaining(lock);
    m_finished.wait(lock, [this] { return m_done == m_parts; });
}

void CPartsCrew::RunRemaining(std::unique_lock<std::mutex>& lock) {
    while (m_next < m_parts) {
        const int i = m_next++;
        const std::function<void(int)>& part = *m_part;
        lock.unlock();
        part(i);
        lock.lock();
        // Counted only after the part has run: m_done equal to m_parts means finished, not merely
        // taken.
        if (++m_done == m_parts) m_finished.notify_all();
    }
}

void CPartsCrew::Help() {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // Comparing rounds lets a helper that was busy during notify_all still find the new round.
        m_started.wait(lock, [&] { return m_stop || m_round != seen; });
        if (m_stop) return;
        seen = m_round;
        RunRemaining(lock);
    }
}
