// One owner for every kind of handle the programs open: the handle is closed when the
// owner goes, is reset or is given another. What "closed" and "no handle" mean for a kind
// is said by its traits type:
//   using Handle = ...;                     the handle type
//   static Handle None();                   the value that owns nothing
//   static bool Valid(Handle);              whether a value is an open handle
//   static bool Close(Handle);              closes an open handle; false when that failed
// The kinds that need only the system headers are below; a library's handle (hidapi
// device, WinINet handle, zip archive) is named next to that library's include with
// ClosedBy and the library's close function.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <utility>

template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : m_handle(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return Traits::Valid(m_handle); }
    friend bool operator==(const UniqueHandle& owner, std::nullptr_t) { return !owner; }

    // Closes the present handle (if open) and owns the new one.
    void Reset(Handle handle = Traits::None()) { Close(), m_handle = handle; }
    // Closes the present handle now; false when an open handle failed to close (a file
    // whose last write did not reach the disk).
    bool Close() {
        const Handle handle = std::exchange(m_handle, Traits::None());
        return !Traits::Valid(handle) || Traits::Close(handle);
    }
    // Hands the handle to the caller, who closes it.
    Handle Release() { return std::exchange(m_handle, Traits::None()); }
    // For a function that opens into an out-parameter: closes the present handle first.
    Handle* Put() {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle = Traits::None();
};

// A handle whose "none" is null, closed by one library function whose result is not
// looked at (hid_close, InternetCloseHandle, unzClose).
template <class H, auto CloseFunction>
struct ClosedBy {
    using Handle = H;
    static constexpr Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) {
        CloseFunction(handle);
        return true;
    }
};

// Kernel objects: threads, events, mutexes, files. Both null and INVALID_HANDLE_VALUE
// mean none (CreateFileW fails with the second).
struct KernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle && handle != INVALID_HANDLE_VALUE; }
    static bool Close(Handle handle) { return ::CloseHandle(handle) != FALSE; }
};
using KernelHandle = UniqueHandle<KernelHandleTraits>;

// GDI objects: bitmaps, brushes, pens, fonts, regions.
template <class H>
struct GdiObjectTraits {
    using Handle = H;
    static constexpr Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return ::DeleteObject(handle) != FALSE; }
};
template <class H>
using GdiObject = UniqueHandle<GdiObjectTraits<H>>;

// A device context made by CreateCompatibleDC or CreateDCW (not one of GetDC).
struct OwnedDcTraits {
    using Handle = HDC;
    static constexpr Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return ::DeleteDC(handle) != FALSE; }
};
using OwnedDc = UniqueHandle<OwnedDcTraits>;

// A window's device context from GetDC (NULL window: the screen), released to that
// window.
struct WindowDcHandle {
    HWND window;
    HDC dc;
};
struct WindowDcTraits {
    using Handle = WindowDcHandle;
    static constexpr Handle None() { return {}; }
    static bool Valid(Handle handle) { return handle.dc != nullptr; }
    static bool Close(Handle handle) { return ::ReleaseDC(handle.window, handle.dc) != 0; }
};

// A C stream; closing flushes it, so a failed close is a failed write.
struct FileStreamTraits {
    using Handle = FILE*;
    static constexpr Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return std::fclose(handle) == 0; }
};
using FileStream = UniqueHandle<FileStreamTraits>;

// An open registry key.
struct RegistryKeyTraits {
    using Handle = HKEY;
    static constexpr Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Close(Handle handle) { return ::RegCloseKey(handle) == ERROR_SUCCESS; }
};
using RegistryKeyHandle = UniqueHandle<RegistryKeyTraits>;
