// GDI+ for the updater's painting; the GDI owners are the shared ones.
#pragma once

#include <windows.h>

#include <memory>

#include "GdiScope.h"

namespace Gdiplus {
class Bitmap;
}

namespace brenvik {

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
