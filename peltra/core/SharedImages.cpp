// The process's table of live decoded images: keys to weak references, each image's
// deleter removing its own entry.
#include "SharedImages.h"

#include <map>
#include <functional>

#include "MRender.h"
#include "Manager.h"
#include "ScopedLock.h"

namespace {

// A file by its lower-cased full path; a resource by module, upper-cased type and id.
struct ImageKey {
    CString path;
    HMODULE module = nullptr;
    CString type;
    UINT id = 0;

    // Field by field: a tuple of CStrings would order them by their buffers' addresses
    // (C++20's three-way comparison finds the conversion to a pointer first).
    friend bool operator<(const ImageKey& a, const ImageKey& b) {
        if (a.path != b.path) return a.path < b.path;
        if (a.module != b.module) return std::less<HMODULE>()(a.module, b.module);
        if (a.type != b.type) return a.type < b.type;
        return a.id < b.id;
    }
};

struct Registry {
    CriticalSection lock;
    std::map<ImageKey, std::weak_ptr<Gdiplus::Image>> images;
};

// Every image's deleter holds the registry, so the registry outlives the last image even
// when that image belongs to a static object destroyed after this file's statics.
std::shared_ptr<Registry> TheRegistry() {
    static const std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    return registry;
}

// Frees the image and removes its entry, unless the key has meanwhile been loaded again
// (the entry then names the new image, which is still alive).
struct ForgetOnRelease {
    std::shared_ptr<Registry> registry;
    ImageKey key;

    void operator()(Gdiplus::Image* image) const {
        {
            ScopedLock lock(registry->lock);
            auto found = registry->images.find(key);
            if (found != registry->images.end() && found->second.expired()) registry->images.erase(found);
        }
        delete image;
    }
};

template <typename Decode>
SharedImages::Image Find(ImageKey key, Decode decode) {
    std::shared_ptr<Registry> registry = TheRegistry();
    ScopedLock lock(registry->lock);
    auto found = registry->images.find(key);
    if (found != registry->images.end()) {
        if (SharedImages::Image live = found->second.lock()) return live;
    }
    // Decoded under the lock: a second caller asking for the same file waits for this
    // decode instead of making its own.
    Gdiplus::Image* decoded = decode();
    if (!decoded) return nullptr;
    SharedImages::Image image(decoded, ForgetOnRelease{registry, key});
    registry->images[key] = image;
    return image;
}

}  // namespace

SharedImages::Image SharedImages::FromFile(const CString& path) {
    if (path.IsEmpty()) return nullptr;
    ImageKey key;
    key.path = path;
    key.path.MakeLower();
    return Find(std::move(key), [&] { return MRender::LoadImageFromFile(path); });
}

SharedImages::Image SharedImages::FromSkinFolder(const wchar_t* name) {
    if (!name || !*name) return nullptr;
    return FromFile(GetSkinFolder() + name);
}

SharedImages::Image SharedImages::FromResource(HMODULE module, UINT id, const CString& type) {
    ImageKey key;
    key.module = module;
    key.type = type;
    key.type.MakeUpper();
    key.id = id;
    return Find(std::move(key), [&] { return MRender::LoadImageFromIDResource(id, type, module); });
}
