/*
 * Runs one fread at a time on a worker thread that starts with the first request and sleeps
 * between requests. Start hands the request over under m_lock, Run reads and stores the count, and
 * Wait collects it; both sides sleep on one condition variable, told apart by their flags.
 */
#include "Core/ReadAhead.h"

#include <system_error>

CReadAhead::~CReadAhead() {
    // Run tests m_quit before it takes a request, so a pending read has to end first.
    Wait();
    if (!m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool CReadAhead::Start(FILE* file, char* into, size_t n) {
    if (m_busy) return false;
    if (!m_thread.joinable()) {
        try {
            m_thread = std::thread(&CReadAhead::Run, this);
        } catch (const std::system_error&) {
            return false;
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_file = file;
        m_into = into;
        m_size = n;
        m_asked = true;
        m_done = false;
    }
    m_wake.notify_all();
    m_busy = true;
    return true;
}

size_t CReadAhead::Wait() {
    if (!m_busy) return 0;
    std::unique_lock<std::mutex> hold(m_lock);
    m_wake.wait(hold, [this] { return m_done; });
    m_busy = false;
    return m_got;
}

void CReadAhead::Run() {
    std::unique_lock<std::mutex> hold(m_lock);
    for (;;) {
        m_wake.wait(hold, [this] { return m_asked || m_quit; });
        if (m_quit) return;
        m_asked = false;
        FILE* const file = m_file;
        char* const into = m_into;
        const size_t n = m_size;
        // The lock is free during the slow read.
        hold.unlock();
        const size_t got = std::fread(into, 1, n, file);
        hold.lock();
        m_got = got;
        m_done = true;
        m_wake.notify_all();
    }
}
