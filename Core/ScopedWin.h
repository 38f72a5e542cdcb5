#pragma once
// Scoped owners of Windows handles: kernel objects, searches, registry keys, GDI objects, device
// contexts, windows, menus, accelerator tables and local memory. Each owner closes its handle the
// one right way when it goes out of scope, so no code path closes a handle by hand.
//
// Owners are movable, not copyable. Get() (or the implicit conversion) hands the handle to API
// calls; Detach() gives it away; Reset() closes it and optionally takes another; Receive() closes
// it and gives the address for an API that returns a handle through a pointer.
//
// For Windows code only (from *_win.cpp files and the Windows-only window layer).
#include "Core/WinPrelude.h"
#include <utility>

template <class Traits>
class CScopedResource {
public:
    using Handle = typename Traits::Handle;

    CScopedResource() noexcept = default;
    explicit CScopedResource(Handle handle) noexcept : m_handle(handle) {}
    ~CScopedResource() { Reset(); }
    CScopedResource(const CScopedResource&) = delete;
    CScopedResource& operator=(const CScopedResource&) = delete;
    CScopedResource(CScopedResource&& other) noexcept : m_handle(other.Detach()) {}
    CScopedResource& operator=(CScopedResource&& other) noexcept {
        if (this != &other) Reset(other.Detach());
        return *this;
    }

    Handle Get() const noexcept { return m_handle; }
    operator Handle() const noexcept { return m_handle; }  // NOLINT: handed straight to API calls
    bool IsValid() const noexcept { return Traits::IsValid(m_handle); }
    Handle Detach() noexcept { return std::exchange(m_handle, Traits::Empty()); }
    void Reset(Handle handle = Traits::Empty()) noexcept {
        if (Traits::IsValid(m_handle)) Traits::Close(m_handle);
        m_handle = handle;
    }
    Handle* Receive() noexcept {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle = Traits::Empty();
};

namespace scoped_traits {
// Kernel objects: files give INVALID_HANDLE_VALUE on failure, processes and events null.
struct Kernel {
    using Handle = HANDLE;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { CloseHandle(h); }
};
struct Find {
    using Handle = HANDLE;
    static Handle Empty() { return INVALID_HANDLE_VALUE; }
    static bool IsValid(Handle h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(Handle h) { FindClose(h); }
};
// Only keys this code opened or created; the predefined roots are never put in an owner.
struct RegKey {
    using Handle = HKEY;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { RegCloseKey(h); }
};
template <class T>
struct GdiObject {
    using Handle = T;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DeleteObject(h); }
};
// Device contexts of CreateCompatibleDC / CreateDC (not those of GetDC: see CScopedWindowDC).
struct CreatedDC {
    using Handle = HDC;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DeleteDC(h); }
};
struct Window {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) {
        if (IsWindow(h)) DestroyWindow(h);
    }
};
struct Menu {
    using Handle = HMENU;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DestroyMenu(h); }
};
struct Accelerators {
    using Handle = HACCEL;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { DestroyAcceleratorTable(h); }
};
struct LocalMemory {
    using Handle = HLOCAL;
    static Handle Empty() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { LocalFree(h); }
};
}  // namespace scoped_traits

using CScopedHandle = CScopedResource<scoped_traits::Kernel>;
using CScopedFindHandle = CScopedResource<scoped_traits::Find>;
using CScopedRegKey = CScopedResource<scoped_traits::RegKey>;
using CScopedFont = CScopedResource<scoped_traits::GdiObject<HFONT>>;
using CScopedPen = CScopedResource<scoped_traits::GdiObject<HPEN>>;
using CScopedBrush = CScopedResource<scoped_traits::GdiObject<HBRUSH>>;
using CScopedBitmap = CScopedResource<scoped_traits::GdiObject<HBITMAP>>;
using CScopedRegion = CScopedResource<scoped_traits::GdiObject<HRGN>>;
using CScopedMemDC = CScopedResource<scoped_traits::CreatedDC>;
using CScopedWindow = CScopedResource<scoped_traits::Window>;
using CScopedMenu = CScopedResource<scoped_traits::Menu>;
using CScopedAccelerators = CScopedResource<scoped_traits::Accelerators>;
using CScopedLocalMemory = CScopedResource<scoped_traits::LocalMemory>;

// The device context of a window (or of the screen for a null window), released at the end.
class CScopedWindowDC {
public:
    explicit CScopedWindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~CScopedWindowDC() {
        if (m_dc) ReleaseDC(m_window, m_dc);
    }
    CScopedWindowDC(const CScopedWindowDC&) = delete;
    CScopedWindowDC& operator=(const CScopedWindowDC&) = delete;
    HDC Get() const { return m_dc; }
    operator HDC() const { return m_dc; }  // NOLINT

private:
    HWND m_window;
    HDC m_dc;
};

// BeginPaint .. EndPaint of one WM_PAINT.
class CScopedPaint {
public:
    explicit CScopedPaint(HWND window) : m_window(window) { m_dc = BeginPaint(window, &m_paint); }
    ~CScopedPaint() { EndPaint(m_window, &m_paint); }
    CScopedPaint(const CScopedPaint&) = delete;
    CScopedPaint& operator=(const CScopedPaint&) = delete;
    HDC Get() const { return m_dc; }
    operator HDC() const { return m_dc; }  // NOLINT
    const RECT& Area() const { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint = {};
    HDC m_dc = nullptr;
};

// An object selected into a device context for a scope; the previous one is selected back.
class CScopedSelect {
public:
    CScopedSelect(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? SelectObject(dc, object) : nullptr) {}
    ~CScopedSelect() {
        if (m_previous) SelectObject(m_dc, m_previous);
    }
    CScopedSelect(const CScopedSelect&) = delete;
    CScopedSelect& operator=(const CScopedSelect&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// Everything set on a device context in a scope (objects, colours, modes, clipping) is undone at
// its end.
class CScopedDCState {
public:
    explicit CScopedDCState(HDC dc) : m_dc(dc), m_saved(SaveDC(dc)) {}
    ~CScopedDCState() {
        if (m_saved) RestoreDC(m_dc, m_saved);
    }
    CScopedDCState(const CScopedDCState&) = delete;
    CScopedDCState& operator=(const CScopedDCState&) = delete;

private:
    HDC m_dc;
    int m_saved;
};

// A COM interface pointer owned for a scope: released once at the end.
template <class T>
class CScopedCom {
public:
    CScopedCom() noexcept = default;
    explicit CScopedCom(T* pointer) noexcept : m_pointer(pointer) {}
    ~CScopedCom() { Reset(); }
    CScopedCom(const CScopedCom&) = delete;
    CScopedCom& operator=(const CScopedCom&) = delete;
    CScopedCom(CScopedCom&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    CScopedCom& operator=(CScopedCom&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.m_pointer, nullptr));
        return *this;
    }
    T* Get() const noexcept { return m_pointer; }
    T* operator->() const noexcept { return m_pointer; }
    explicit operator bool() const noexcept { return m_pointer != nullptr; }
    void Reset(T* pointer = nullptr) noexcept {
        if (m_pointer) m_pointer->Release();
        m_pointer = pointer;
    }
    // For APIs that hand out an interface through a void** (QueryInterface, OleLoadPicture).
    void** ReceiveVoid() noexcept {
        Reset();
        return reinterpret_cast<void**>(&m_pointer);
    }

private:
    T* m_pointer = nullptr;
};
