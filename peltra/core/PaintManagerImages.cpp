// Paint manager: the window's image cache, its background image and its private fonts
// (its own, and the program folder's that every window shares).
#include "FontFileView.h"
#include "LibraryModule.h"
#include "MRender.h"
#include "Manager.h"
#include "PaintManager.h"
#include "ProgramFonts.h"
#include "SharedImages.h"

// ---- Image cache ----

ImgResInfo* PaintManager::AddImgResInfo(const wchar_t* fileName, int count) {
    if (!fileName) return nullptr;
    // A count below 1 becomes 1, so the width division further down cannot divide by zero.
    if (count < 1) count = 1;
    // The lock is held through the load as well, so two threads asking for the same file cannot
    // both miss and insert it twice.
    ScopedLock lock(m_imagesLock);
    auto found = m_fileImages.find(CString(fileName));
    if (found != m_fileImages.end()) {
        // A hit only counts the request: the entry keeps the count and the width worked out for
        // the first caller, whatever count is passed now.
        ++found->second->requests;
        return found->second.get();
    }
    auto info = std::make_unique<ImgResInfo>();
    info->count = count;
    info->name = fileName;
    info->holder = SharedImages::FromSkinFolder(fileName);
    info->image = info->holder.get();
    // A failed load is not cached, so the next request for the name tries again.
    if (!info->image) return nullptr;
    // The width is that of one frame in a horizontal strip: an image 90 pixels wide with a count
    // of 3 gives 30. The division drops any remainder.
    info->width = static_cast<int>(info->image->GetWidth()) / count;
    info->height = static_cast<int>(info->image->GetHeight());
    info->requests = 1;
    ImgResInfo* entry = info.get();
    m_fileImages[info->name] = std::move(info);
    return entry;
}

// Undoes one AddImgResInfo by file name. Two adds need two calls here: the requests go 2, 1, 0,
// and at 0 the entry is freed, which ends every pointer handed out for it. An unknown name is
// ignored.
void PaintManager::LetGoImgResInfo(const wchar_t* fileName) {
    if (!fileName) return;
    std::unique_ptr<ImgResInfo> freed;  // freed after the lock is left
    ScopedLock lock(m_imagesLock);
    auto found = m_fileImages.find(CString(fileName));
    if (found == m_fileImages.end() || --found->second->requests > 0) return;
    freed = std::move(found->second);
    m_fileImages.erase(found);
}

// Application and library resources have separate caches, because the same id can name a different
// image in each module.
ImgResInfo* PaintManager::AddImgResInfo(UINT resourceId, CString type, int count, BOOL fromApplication) {
    if (fromApplication) return AddResourceImage(m_appImages, Manager::m_hInstance, resourceId, type, count);
    return AddResourceImage(m_libImages, GetLibraryModule(), resourceId, type, count);
}

// Entries are found by id alone and their requests are not counted, so they stay until
// ClearImgResInfo. On a hit, the type and count passed are not looked at.
ImgResInfo* PaintManager::AddResourceImage(std::map<UINT, std::unique_ptr<ImgResInfo>>& cache, HMODULE module,
                                           UINT resourceId, const CString& type, int count) {
    if (count < 1) count = 1;
    ScopedLock lock(m_imagesLock);
    auto found = cache.find(resourceId);
    if (found != cache.end()) return found->second.get();
    auto info = std::make_unique<ImgResInfo>();
    info->count = count;
    info->resID = resourceId;
    info->holder = SharedImages::FromResource(module, resourceId, type);
    info->image = info->holder.get();
    if (!info->image) return nullptr;
    info->width = static_cast<int>(info->image->GetWidth()) / count;
    info->height = static_cast<int>(info->image->GetHeight());
    // Taken before the move, which leaves info empty; the map then owns the entry.
    ImgResInfo* entry = info.get();
    cache[resourceId] = std::move(info);
    return entry;
}

// Drops all entries whatever their request counts, so no ImgResInfo pointer obtained earlier may
// be used afterwards.
void PaintManager::ClearImgResInfo() {
    ScopedLock lock(m_imagesLock);
    m_fileImages.clear();
    m_appImages.clear();
    m_libImages.clear();
}

// ---- Background image ----

BOOL PaintManager::LoadBKImage(CString fileName) {
    return HoldBKImage(SharedImages::FromSkinFolder(fileName));
}

BOOL PaintManager::LoadBKImage(UINT resourceId, CString type) {
    return HoldBKImage(SharedImages::FromResource(Manager::m_hInstance, resourceId, type));
}

// Takes over the new image and lets go of the old one even when the load failed: the pointer is
// then null, both sizes are 0, and the result is 0. The change is marked in either case.
BOOL PaintManager::HoldBKImage(SharedImages::Image image) {
    m_bkImageHolder = std::move(image);
    m_pBkImage = m_bkImageHolder.get();
    m_nBkWidth = m_pBkImage ? static_cast<int>(m_pBkImage->GetWidth()) : 0;
    m_nBkHeight = m_pBkImage ? static_cast<int>(m_pBkImage->GetHeight()) : 0;
    MarkChanged(nullptr);
    return m_pBkImage ? 1 : 0;
}

// ---- Private fonts ----

void PaintManager::LoadPrivateFonts() {
    // The program folder's fonts are the process's: this window shares them with every
    // other and they load when a face is first asked for.
    ProgramFonts::Hold(this);
}

// Takes the collection's first family and files it under the caller's face name, which need not be
// the font's own name. The map owns the returned family.
Gdiplus::FontFamily* PaintManager::StoreTempFont(const wchar_t* faceName,
                                                 std::unique_ptr<Gdiplus::PrivateFontCollection> fonts,
                                                 std::shared_ptr<const FontFileView> file) {
    if (fonts->GetFamilyCount() < 1) return nullptr;
    auto family = std::make_unique<Gdiplus::FontFamily>();
    INT found = 0;
    if (fonts->GetFamilies(1, family.get(), &found) != Gdiplus::Ok || found < 1) return nullptr;
    Gdiplus::FontFamily* result = family.get();
    ScopedLock lock(m_fontsLock);
    TempFont& slot = m_fonts[CString(faceName)];
    // When the face is already stored, the old family goes first, then its collection, then the
    // file view, so nothing is freed before what was built on it. Pointers returned earlier for
    // that face end here.
    slot.family = std::move(family);
    slot.collection = std::move(fonts);
    slot.file = std::move(file);
    return result;
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* faceName, const wchar_t* filePath) {
    if (!faceName || !filePath) return nullptr;
    // Declared before the collection, so that on a failed AddMemoryFont the collection is
    // destroyed first and the bytes after it.
    auto file = std::make_shared<FontFileView>(filePath);
    if (!file->Loaded()) return nullptr;
    auto fonts = std::make_unique<Gdiplus::PrivateFontCollection>();
    if (fonts->AddMemoryFont(file->Bytes(), static_cast<INT>(file->Size())) != Gdiplus::Ok) return nullptr;
    file->LetPagesGo();
    return StoreTempFont(faceName, std::move(fonts), std::move(file));
}

Gdiplus::FontFamily* PaintManager::AddTempFont(const wchar_t* faceName, UINT resourceId) {
    const void* data = nullptr;
    DWORD size = 0;
    if (!faceName || !LibraryFontResource(resourceId, data, size)) return nullptr;
    auto fonts = std::make_unique<Gdiplus::PrivateFontCollection>();
    if (fonts->AddMemoryFont(data, static_cast<INT>(size)) != Gdiplus::Ok) return nullptr;
    return StoreTempFont(faceName, std::move(fonts));
}

// Installs the font for GDI, apart from the GDI+ families in m_fonts. The handle is kept because
// ClearTempFont needs it to remove the font.
void PaintManager::AddGDITempFont(UINT resourceId) {
    const void* data = nullptr;
    DWORD size = 0;
    if (!LibraryFontResource(resourceId, data, size)) return;
    DWORD installed = 0;
    HANDLE handle = ::AddFontMemResourceEx(const_cast<void*>(data), size, nullptr, &installed);
    if (!handle) return;
    ScopedLock lock(m_fontsLock);
    m_gdiFonts.push_back(handle);
}

// Looks for the face among this window's fonts, then the program's, and then goes through the same
// two for the default face. An unknown or empty name therefore yields the default family, not
// null.
Gdiplus::FontFamily* PaintManager::FindTempFont(const wchar_t* faceName) {
    ScopedLock lock(m_fontsLock);
    if (faceName && *faceName) {
        auto found = m_fonts.find(CString(faceName));
        if (found != m_fonts.end()) return found->second.family.get();
        if (Gdiplus::FontFamily* family = ProgramFonts::FindFor(this, faceName)) return family;
    }
    const CString defaultFace = Manager::GetFontName();
    auto found = m_fonts.find(defaultFace);
    if (found != m_fonts.end()) return found->second.family.get();
    if (Gdiplus::FontFamily* family = ProgramFonts::FindFor(this, defaultFace)) return family;
    // Last resort is the default face as installed on the system. It is cached without a
    // collection or file, so the next lookup finds it in m_fonts; a family that failed to build is
    // not cached.
    auto installed = std::make_unique<Gdiplus::FontFamily>(defaultFace);
    if (installed->GetLastStatus() != Gdiplus::Ok) return nullptr;
    Gdiplus::FontFamily* result = installed.get();
    m_fonts[defaultFace].family = std::move(installed);
    return result;
}

// Ends the families that AddTempFont and FindTempFont returned from m_fonts, so callers must not
// keep those pointers past this call.
void PaintManager::ClearTempFont() {
    ScopedLock lock(m_fontsLock);
    m_fonts.clear();
    ProgramFonts::Drop(this);
    for (HANDLE handle : m_gdiFonts) ::RemoveFontMemResourceEx(handle);
    m_gdiFonts.clear();
}
