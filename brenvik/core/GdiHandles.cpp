/*
 * Finds a PNG resource, decodes it through a stream over a memory copy and redraws it into a
 * bitmap that depends on neither. A failure at any step returns null, and the scoped owners free
 * what exists by then. GDI+ must already be running, because nothing here starts it.
 */
#include "GdiHandles.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

namespace brenvik {

namespace {
struct GlobalMemoryDeleter {
    void operator()(void* memory) const {
        if (memory) GlobalFree(static_cast<HGLOBAL>(memory));
    }
};
struct StreamReleaser {
    void operator()(IStream* stream) const {
        if (stream) stream->Release();
    }
};
}  // namespace

std::unique_ptr<Gdiplus::Bitmap> LoadPngResource(HINSTANCE module, int id) {
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
    if (!found) return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    DWORD size = SizeofResource(module, found);
    if (!bytes || size == 0) return nullptr;

    // The image is opened from a stream over a movable copy of the resource.
    std::unique_ptr<void, GlobalMemoryDeleter> block(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) return nullptr;
    void* target = GlobalLock(block.get());
    if (!target) return nullptr;
    std::memcpy(target, bytes, size);
    GlobalUnlock(block.get());
    IStream* rawStream = nullptr;
    // FALSE leaves the memory with block; with TRUE the stream would free it too, a second time.
    if (FAILED(CreateStreamOnHGlobal(static_cast<HGLOBAL>(block.get()), FALSE, &rawStream))) return nullptr;
    // Declared after block and before decoded, so that destruction runs backwards: bitmap, stream,
    // memory.
    std::unique_ptr<IStream, StreamReleaser> stream(rawStream);

    std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(stream.get()));
    if (!decoded || decoded->GetLastStatus() != Gdiplus::Ok) return nullptr;
    // A copy that owns its pixels, so the stream and its memory can go now.
    const int width = static_cast<int>(decoded->GetWidth());
    const int height = static_cast<int>(decoded->GetHeight());
    auto copy = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    if (copy->GetLastStatus() != Gdiplus::Ok) return nullptr;
    {
        Gdiplus::Graphics graphics(copy.get());
        // Source copy stores the alpha values as they are instead of blending them with the new
        // bitmap's pixels.
        graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        if (graphics.DrawImage(decoded.get(), 0, 0, width, height) != Gdiplus::Ok) return nullptr;
    }
    return copy;
}

}  // namespace brenvik
