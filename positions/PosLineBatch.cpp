/*
 * Collects text lines and parses them into records in parts that can run at the same time. The
 * order is Clear, Add until Full, PrepareParse, ParsePart for each number below Parts, FinishParse
 * when all parts have ended, then Take for each line. PrepareParse sizes the shared arrays
 * beforehand, so a part writes only the slots of its own lines and needs no lock.
 */
#include "positions/PosLineBatch.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

#include "positions/PosRec.h"

namespace {
std::atomic<int> g_fixedThreads{0};
}  // namespace

int CPosLineBatch::ThreadsFor(int lines) {
    const int fixed = g_fixedThreads.load();
    // A fixed count overrides both the line threshold and kMaxThreads.
    if (fixed > 0) return fixed;
    if (lines < kParallelFromLines) return 1;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one
    // thread.
    return std::clamp(cores, 1, kMaxThreads);
}

void CPosLineBatch::SetThreads(int threads) { g_fixedThreads = threads > 0 ? threads : 0; }

void CPosLineBatch::Clear() {
    m_text.clear();
    m_start.clear();
    m_kind.clear();
    m_record.clear();
    m_why.clear();
    m_records.KeepFirst(0);
}

bool CPosLineBatch::Full() const { return Size() >= kLines || m_text.size() >= kBytes; }

void CPosLineBatch::Add(const char* line, size_t length, int kind) {
    // An offset, not a pointer, because m_text may move as it grows.
    m_start.push_back(m_text.size());
    m_text.insert(m_text.end(), line, line + length);
    m_text.push_back(0);
    m_kind.push_back(static_cast<int8_t>(kind));
}

void CPosLineBatch::PrepareParse() {
    const size_t n = m_kind.size();
    m_records.KeepFirst(0);
    m_record.assign(n, -1);
    m_why.assign(n, nullptr);
    m_failed.assign(static_cast<size_t>(Parts()), nullptr);
    size_t parsed = 0;
    for (size_t i = 0; i < n; ++i)
        if (m_kind[i] != 0) m_record[i] = static_cast<int>(parsed++);
    // Made unfilled: the parser writes every byte, each record on the thread that reads its line.
    m_records.AddNew(parsed, false);
}

// Rounded up, so a short last part counts; an empty batch has no parts.
int CPosLineBatch::Parts() const { return static_cast<int>((m_kind.size() + kLinesPerPart - 1) / kLinesPerPart); }

void CPosLineBatch::ParsePart(int part) noexcept {
    try {
        const size_t n = m_kind.size();
        const size_t from = static_cast<size_t>(part) * kLinesPerPart;
        const size_t to = std::min(n, from + kLinesPerPart);
        for (size_t i = from; i < to; ++i) {
            if (m_kind[i] == 0) continue;
            const char* line = m_text.data() + m_start[i];
            // The 1 is the zero that Add puts after each line: starts 0 and 6 give a length of 5.
            const size_t length = (i + 1 < n ? m_start[i + 1] : m_text.size()) - 1 - m_start[i];
            CPosRec& out = *m_records.items[static_cast<size_t>(m_record[i])];
            const char* why = nullptr;
            if (!CPosRec::ParseLine(line, length, m_kind[i], out, &why)) m_why[i] = why;
        }
    } catch (...) {
        // An exception leaving a thread would end the program, so it waits here for FinishParse.
        m_failed[static_cast<size_t>(part)] = std::current_exception();
    }
}

void CPosLineBatch::FinishParse() {
    // If several parts failed, the lowest-numbered one's exception is thrown.
    for (const std::exception_ptr& e : m_failed)
        if (e) std::rethrow_exception(e);
}

CPosRec* CPosLineBatch::Take(int i, const char** why) {
    const size_t k = static_cast<size_t>(i);
    *why = m_why[k];
    if (m_why[k] || m_record[k] < 0) return nullptr;
    CPosRec*& slot = m_records.items[static_cast<size_t>(m_record[k])];
    CPosRec* p = slot;
    // The record now belongs to the caller; a second Take of this line returns null.
    slot = nullptr;
    return p;
}
