// The updater's PNG resources as GDI+ bitmaps; the GDI and GDI+ owners are the shared
// ones (GdiScope.h, GdiplusSession.h).
#pragma once

#include <windows.h>

#include <memory>

#include "GdiScope.h"
#include "GdiplusSession.h"

namespace Gdiplus {
class Bitmap;
}

namespace brenvik {

// A PNG resource of the program as a self-contained GDI+ bitmap; null when the resource
// is missing or not an image.
std::unique_ptr<Gdiplus::Bitmap> LoadPngResource(HINSTANCE module, int id);

}  // namespace brenvik
