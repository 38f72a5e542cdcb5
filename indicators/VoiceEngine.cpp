/*
 * Speaks text on command, starting COM and the engine at the first KLX_Speak call whose arguments
 * can be read. Init brings up COM, the class, the engine and the registration in that order, and a
 * failure undoes its COM start so that a later call can try again. Speak, Stop and IsSpeaking take
 * the same lock as Init, while WaitDone holds it only inside each poll.
 */
#include "indicators/VoiceEngine.h"

#include <chrono>
#include <string>

#include "Core/MsgBox.h"
#include "Core/StrUtil.h"
#include "indicators/CallerMemory.h"
#include "indicators/FnLibrary.h"
#include "indicators/KLX_FUNC1.h"

namespace {
constexpr const char* kProgId = "Speech.VoiceText.1";
constexpr uint32_t kSpeakAsync = 0x200;  // the engine returns while it speaks
constexpr int kPollMs = 100;
}  // namespace

CVoiceEngine::CVoiceEngine() : m_system(NewVoiceSystemBackend()), m_backend(m_system.get()) {}

// The engine is released before COM goes down. COM counts its starts per thread, so on another
// thread the matching uninitialise is left out.
CVoiceEngine::~CVoiceEngine() {
    if (m_initialised) {
        m_backend->Stop();
        m_backend->ReleaseEngine();
        m_initialised = false;
    }
    m_result = 0;
    if (m_ownsCom && std::this_thread::get_id() == m_comThread) m_backend->ComUninit();
    m_ownsCom = false;
}

int CVoiceEngine::Init(CTxt& msg) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_initialised) return 1;
    m_result = m_backend->ComInit();
    switch (m_result) {
        case FN_E_INVALIDARG:
            msg.Format("Cannot initialize OLE (INVALIDARG,%08X) ", static_cast<unsigned>(m_result));
            return -1;
        case FN_E_OUTOFMEMORY:
            msg.Format("Cannot initialize OLE (OUTOFMEMORY,%08X) ", static_cast<unsigned>(m_result));
            return -1;
        case FN_E_UNEXPECTED:
            msg.Format("Cannot initialize OLE (UNEXPECTED,%08X) ", static_cast<unsigned>(m_result));
            return -1;
        default:  // started, already started, or started in another model: go on
            break;
    }
    // A thread already in another model gives a negative result that the switch lets through: the
    // engine is still tried, but no uninitialise is owed.
    const bool startedCom = m_result >= 0;
    m_result = m_backend->FindClass(kProgId);
    if (m_result < 0) {
        msg.Format("Cannot find Voice Engine1(%08X) ", static_cast<unsigned>(m_result));
        if (startedCom) m_backend->ComUninit();
        return -2;
    }
    m_result = m_backend->Create();
    if (m_result < 0) {
        msg.Format("Cannot find Voice Engine2(%08X) ", static_cast<unsigned>(m_result));
        if (m_result == FN_CLASS_E_NOAGGREGATION) msg = "NOAGGREGATION";
        if (m_result == FN_REGDB_E_CLASSNOTREG) msg += "CLASSNOTREG";
        if (startedCom) m_backend->ComUninit();
        return -3;
    }
    m_backend->Register("", "KLX_Speak");  // an engine that refuses it still speaks
    m_initialised = true;
    m_ownsCom = startedCom;
    m_comThread = std::this_thread::get_id();
    return 0;
}

int CVoiceEngine::Speak(const char* text, int wait) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Empty text returns 1 even when the engine was never created.
        if (!text || !*text) return 1;
        if (!m_initialised) return -1;
        if (m_backend->Speak(text, kSpeakAsync) < 0) return -4;
    }
    // The lock is released by now: IsSpeaking takes it again, and a std::mutex cannot be locked
    // twice by one thread. Other threads can also call Stop during the wait.
    if (wait == 1) WaitDone();
    return 0;
}

void CVoiceEngine::Stop() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_initialised) m_backend->Stop();
}

int CVoiceEngine::IsSpeaking() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_initialised) return 0;
    bool speaking = false;
    // A failed query counts as not speaking, so WaitDone ends instead of polling a lost engine
    // forever.
    return m_backend->IsSpeaking(&speaking) >= 0 && speaking ? 1 : 0;
}

void CVoiceEngine::WaitDone() {
    while (IsSpeaking()) std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
}

int KLX_FN_CC KLX_Speak(const char* command, const char* text, int) {
    std::string cmd, words;
    if (!FnReadText(command, cmd)) return -2;
    if (!FnReadText(text, words)) return -3;
    CVoiceEngine& voice = FnObjects().voice;
    CTxt msg;
    const int rc = voice.Init(msg);
    if (rc < 0) {
        KlxMsgBox(nullptr, msg.GetData() ? msg.GetData() : "", "Voice Initializeion Failure",
                  KLX_MB_OK | KLX_MB_ICONERROR);
        return rc;
    }
    if (StrCmpNoCase(cmd.c_str(), "Speak", 1) == 0) return voice.Speak(words.c_str(), 0);
    if (StrCmpNoCase(cmd.c_str(), "SpeakWait", 1) == 0) return voice.Speak(words.c_str(), 1);
    // Stop also goes through Init above, and an unknown command returns 0 without speaking.
    if (StrCmpNoCase(cmd.c_str(), "Stop", 1) == 0) voice.Stop();
    return 0;
}
