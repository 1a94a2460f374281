// Owners of GDI and GDI+ resources used by the updater's painting.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace Gdiplus {
class Bitmap;
}

namespace brenvik {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const {
        if (object) DeleteObject(object);
    }
};
template <typename Handle>
using GdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, GdiObjectDeleter>;

// A memory device context compatible with another, with one bitmap selected into it.
class MemoryCanvas {
public:
    MemoryCanvas(HDC compatibleWith, int width, int height);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    HDC dc() const { return m_dc; }
    bool valid() const { return m_dc && m_bitmap; }

private:
    HDC m_dc = nullptr;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
};

// Selects an object into a context for one scope.
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(object ? SelectObject(dc, object) : nullptr) {}
    ~SelectObjectScope() {
        if (m_previous) SelectObject(m_dc, m_previous);
    }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// GDI+ for the lifetime of the object.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool started() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};

// A PNG resource of the program as a self-contained GDI+ bitmap; null when the resource
// is missing or not an image.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResource(HINSTANCE module, int id);

}  // namespace brenvik
