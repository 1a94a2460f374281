// The process's table of live decoded images: keys to weak references, each image's
// deleter removing its own entry.
#include "SharedImages.h"

#include <map>
#include <tuple>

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

    friend bool operator<(const ImageKey& a, const ImageKey& b) {
        return std::tie(a.path, a.module, a.type, a.id) < std::tie(b.path, b.module, b.type, b.id);
    }
};

// What a file held when it was decoded: a file written since is decoded anew (its
// earlier holders keep the picture they had).
struct FileStamp {
    FILETIME written{};
    DWORD sizeHigh = 0;
    DWORD sizeLow = 0;

    friend bool operator==(const FileStamp& a, const FileStamp& b) {
        return a.written.dwLowDateTime == b.written.dwLowDateTime &&
               a.written.dwHighDateTime == b.written.dwHighDateTime && a.sizeHigh == b.sizeHigh &&
               a.sizeLow == b.sizeLow;
    }
};

FileStamp StampOf(const CString& path) {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (::GetFileAttributesExW(path, GetFileExInfoStandard, &data)) {
        stamp.written = data.ftLastWriteTime;
        stamp.sizeHigh = data.nFileSizeHigh;
        stamp.sizeLow = data.nFileSizeLow;
    }
    return stamp;
}

struct Entry {
    std::weak_ptr<Gdiplus::Image> image;
    FileStamp stamp;  // files only
};

struct Registry {
    CriticalSection lock;
    std::map<ImageKey, Entry> images;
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
            if (found != registry->images.end() && found->second.image.expired()) registry->images.erase(found);
        }
        delete image;
    }
};

template <typename Decode>
SharedImages::Image Find(ImageKey key, const FileStamp& stamp, Decode decode) {
    std::shared_ptr<Registry> registry = TheRegistry();
    ScopedLock lock(registry->lock);
    auto found = registry->images.find(key);
    if (found != registry->images.end() && found->second.stamp == stamp) {
        if (SharedImages::Image live = found->second.image.lock()) return live;
    }
    // Decoded under the lock: a second caller asking for the same file waits for this
    // decode instead of making its own.
    Gdiplus::Image* decoded = decode();
    if (!decoded) return nullptr;
    SharedImages::Image image(decoded, ForgetOnRelease{registry, key});
    registry->images[key] = Entry{image, stamp};
    return image;
}

}  // namespace

SharedImages::Image SharedImages::FromFile(const CString& path) {
    if (path.IsEmpty()) return nullptr;
    ImageKey key;
    key.path = path;
    key.path.MakeLower();
    return Find(std::move(key), StampOf(path), [&] { return MRender::LoadImageFromFile(path); });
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
    return Find(std::move(key), FileStamp{}, [&] { return MRender::LoadImageFromIDResource(id, type, module); });
}
