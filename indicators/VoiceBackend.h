#pragma once
// The speech engine of the machine as the library calls it: COM on the calling thread and the
// voice text engine created by its programmatic identifier. Results are COM result codes
// (negative for failures). Tests put a backend of their own in its place.
#include <cstdint>

class IVoiceBackend {
public:
    virtual ~IVoiceBackend() = default;
    virtual int32_t ComInit() = 0;    // COM for the calling thread, apartment model
    virtual void ComUninit() = 0;     // on the thread of a successful ComInit
    virtual int32_t FindClass(const char* progId) = 0;  // the class id, kept by the backend
    virtual int32_t Create() = 0;     // the engine as a local server, with the voice text interface
    virtual int32_t Register(const char* site, const char* application) = 0;
    virtual int32_t Speak(const char* text, uint32_t flags) = 0;
    virtual int32_t Stop() = 0;
    virtual int32_t IsSpeaking(bool* speaking) = 0;
    virtual void ReleaseEngine() = 0;  // gives the engine its reference back
};

// COM result codes the library names.
constexpr int32_t FN_E_INVALIDARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t FN_E_OUTOFMEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t FN_E_UNEXPECTED = static_cast<int32_t>(0x8000FFFFu);
constexpr int32_t FN_CO_E_CLASSSTRING = static_cast<int32_t>(0x800401F3u);
constexpr int32_t FN_CLASS_E_NOAGGREGATION = static_cast<int32_t>(0x80040110u);
constexpr int32_t FN_REGDB_E_CLASSNOTREG = static_cast<int32_t>(0x80040154u);

// A new backend for the machine (VoiceBackend_win.cpp: COM; elsewhere a machine on which the
// engine is not registered).
IVoiceBackend* NewVoiceSystemBackend();
