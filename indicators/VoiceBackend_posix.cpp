#include "indicators/VoiceBackend.h"

namespace {
// No COM here: COM starts, but the engine's identifier is not registered, as on a Windows machine
// without the engine.
class CNoVoiceBackend : public IVoiceBackend {
public:
    int32_t ComInit() override { return 0; }
    void ComUninit() override {}
    int32_t FindClass(const char*) override { return FN_CO_E_CLASSSTRING; }
    int32_t Create() override { return FN_REGDB_E_CLASSNOTREG; }
    int32_t Register(const char*, const char*) override { return FN_E_UNEXPECTED; }
    int32_t Speak(const char*, uint32_t) override { return FN_E_UNEXPECTED; }
    int32_t Stop() override { return FN_E_UNEXPECTED; }
    int32_t IsSpeaking(bool* speaking) override {
        *speaking = false;
        return FN_E_UNEXPECTED;
    }
    void ReleaseEngine() override {}
};
}  // namespace

IVoiceBackend* NewVoiceSystemBackend() { return new CNoVoiceBackend; }
