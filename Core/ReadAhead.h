#pragma once
// Reads the next part of a file on a thread of its own while the caller works on the part before:
// one read at a time, into a buffer that the caller leaves alone until Wait returns.
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

class CReadAhead {
public:
    CReadAhead() = default;
    ~CReadAhead();  // waits for a read under way
    CReadAhead(const CReadAhead&) = delete;
    CReadAhead& operator=(const CReadAhead&) = delete;

    // Starts reading up to n bytes of file, from its position, into `into`; the caller touches
    // neither until Wait. No read may be under way. False (nothing read) when no thread can be had.
    bool Start(FILE* file, char* into, size_t n);
    bool Busy() const { return m_busy; }  // a read was started and not waited for
    // Waits for the read under way: the bytes it got (fewer than asked at the end of the file or
    // on an error). 0 when none is under way.
    size_t Wait();

private:
    void Run();

    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    FILE* m_file = nullptr;  // the read asked for, under m_lock
    char* m_into = nullptr;
    size_t m_size = 0;
    size_t m_got = 0;
    bool m_asked = false;  // a read waits for the thread
    bool m_done = false;   // the read asked last has ended
    bool m_quit = false;
    bool m_busy = false;  // the caller's side: started and not waited for
};
