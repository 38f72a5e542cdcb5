#pragma once
// The speech engine of KLX_Speak: COM started on the calling thread and the voice text engine
// created and registered on the first call; kept until the library unloads.
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Txt.h"
#include "indicators/VoiceBackend.h"

class CVoiceEngine {
public:
    CVoiceEngine();
    // Stops and releases the engine; COM is uninitialised only for our own successful start of it
    // and only on the thread that started it.
    ~CVoiceEngine();
    CVoiceEngine(const CVoiceEngine&) = delete;
    CVoiceEngine& operator=(const CVoiceEngine&) = delete;

    // 0 created now; 1 already created; -1 COM could not start; -2 engine class not found; -3
    // engine not created. msg receives the error text. A failed attempt leaves COM as it found it.
    int Init(CTxt& msg);
    // 1 empty text; -1 not initialised; -4 the engine refused; 0 speaking (wait 1: spoken).
    int Speak(const char* text, int wait);
    void Stop();
    int IsSpeaking();  // 0 without engine
    void WaitDone();   // polls every 100 ms, without holding the engine's lock in between

    int32_t GetResult() const { return m_result; }
    bool IsInitialised() const { return m_initialised; }
    // Tests replace the machine's engine (the caller keeps ownership); null returns to it.
    void SetBackendForTests(IVoiceBackend* backend) { m_backend = backend ? backend : m_system.get(); }

private:
    int32_t m_result = 0;  // the last COM result
    bool m_initialised = false;
    bool m_ownsCom = false;  // our ComInit succeeded on m_comThread and stays until unload
    std::thread::id m_comThread;
    std::unique_ptr<IVoiceBackend> m_system;
    IVoiceBackend* m_backend = nullptr;
    std::mutex m_lock;
};
