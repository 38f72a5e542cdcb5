#include "backtest/FaultGuard.h"
#include "Core/WinPrelude.h"

#include <exception>

// A vectored handler sees the fault first. When this thread is inside a guarded step, it resumes
// the thread in GuardLanding, which jumps back into BtRunGuarded's frame; the frames of the step
// are abandoned (they hold no lock and own nothing that needs cleaning up).
namespace {

struct Guard {
    void* jumpBuffer[5];
    uint32_t code;
    Guard* outer;
};

DWORD g_tlsSlot = TLS_OUT_OF_INDEXES;
void* g_handler = nullptr;

bool IsProcessorFault(DWORD code) {
    switch (code) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT:
            return true;
        default:
            return false;
    }
}

Guard* CurrentGuard() {
    return g_tlsSlot == TLS_OUT_OF_INDEXES ? nullptr : static_cast<Guard*>(TlsGetValue(g_tlsSlot));
}

// Runs the step; an exception it throws is kept for the caller to throw again once the guard is off.
void CallStep(void (*step)(void*), void* context, std::exception_ptr* thrown) {
    try {
        step(context);
    } catch (...) {
        *thrown = std::current_exception();
    }
}

[[noreturn]] void GuardLanding() {
    Guard* guard = CurrentGuard();
    __builtin_longjmp(guard->jumpBuffer, 1);
}

LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!IsProcessorFault(code)) return EXCEPTION_CONTINUE_SEARCH;
    Guard* guard = CurrentGuard();
    if (!guard) return EXCEPTION_CONTINUE_SEARCH;
    guard->code = code;
    CONTEXT* c = info->ContextRecord;
    // Continue in GuardLanding on the abandoned frames' stack, aligned as at a function's entry.
#if defined(_WIN64)
    c->Rsp = (c->Rsp & ~DWORD64{15}) - 8;
    c->Rip = reinterpret_cast<DWORD64>(&GuardLanding);
#else
    c->Esp = (c->Esp & ~DWORD{15}) - 4;
    c->Eip = reinterpret_cast<DWORD>(&GuardLanding);
#endif
    return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

void BtFaultGuardInstall() {
    if (g_tlsSlot == TLS_OUT_OF_INDEXES) g_tlsSlot = TlsAlloc();
    if (!g_handler) g_handler = AddVectoredExceptionHandler(1, OnFault);
}

void BtFaultGuardRemove() {
    if (g_handler) RemoveVectoredExceptionHandler(g_handler);
    g_handler = nullptr;
    if (g_tlsSlot != TLS_OUT_OF_INDEXES) TlsFree(g_tlsSlot);
    g_tlsSlot = TLS_OUT_OF_INDEXES;
}

__attribute__((noinline)) bool BtRunGuarded(void (*step)(void* context), void* context, uint32_t* faultCode) {
    uint32_t* volatile out = faultCode;  // read again after the jump back
    if (out) *out = 0;
    if (g_tlsSlot == TLS_OUT_OF_INDEXES || !g_handler) {  // not installed: run unguarded
        step(context);
        return true;
    }
    Guard guard = {};  // in memory: its address is handed out
    guard.outer = CurrentGuard();
    if (__builtin_setjmp(guard.jumpBuffer)) {
        TlsSetValue(g_tlsSlot, guard.outer);
        if (out) *out = guard.code;
        return false;
    }
    TlsSetValue(g_tlsSlot, &guard);
    std::exception_ptr thrown;
    CallStep(step, context, &thrown);
    TlsSetValue(g_tlsSlot, guard.outer);
    if (thrown) std::rethrow_exception(thrown);
    return true;
}
