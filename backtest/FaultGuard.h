#pragma once
// Reading and writing the caller's memory without letting a bad pointer crash the trading platform.
//
// The exports copy everything the caller hands them by pointer into memory of their own before they
// work, and write results back only at the end, each time inside BtRunGuarded. In the Windows
// builds an access violation (or another processor fault) raised on this thread while a guarded
// step runs ends that step: BtRunGuarded returns false with the fault's code, and the export logs
// its crash line and returns its error result. The C++ catch-all cannot do this: it does not see
// processor faults. A guarded step holds no lock and owns nothing that needs cleaning up.
// Natively the step simply runs (the explicit null-pointer checks still apply).
#include <cstdint>
#include <string>
#include <utility>

// Runs step(context). true when it ran to its end; false with faultCode set when a fault ended it.
bool BtRunGuarded(void (*step)(void* context), void* context, uint32_t* faultCode);

template <class Step>
bool BtGuarded(Step&& step, uint32_t* faultCode) {
    return BtRunGuarded([](void* c) { (*static_cast<Step*>(c))(); }, &step, faultCode);
}

// The process-wide part of the guard: installed when the library loads, removed when it unloads.
void BtFaultGuardInstall();
void BtFaultGuardRemove();

// A text of the caller, copied (null stays null).
struct CBtText {
    // Characters of one name (a symbol, a strategy, a definition) that becomes part of a path: the
    // most a file name holds on Windows and natively. Longer ones are refused before a path, a log
    // line or a box is built of them.
    static constexpr size_t kMaxName = 255;

    std::string text;
    bool isNull = true;
    const char* Get() const { return isNull ? nullptr : text.c_str(); }
    static bool TooLong(const std::string& name) { return name.size() > kMaxName; }
    bool TooLong() const { return TooLong(text); }
    void CopyFrom(const char* p) {
        isNull = p == nullptr;
        text = p ? p : "";
    }
};
