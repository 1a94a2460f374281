/*
 * Keeps a list of images loaded from files and draws one cell of a horizontal strip into a
 * rectangle. The list owns its entries; m_lock guards the list while it is searched or changed,
 * but file loading and drawing run outside it. The entry lookups return pointers into the list's
 * own data, which stay valid until DelAllImages.
 */
#include "MImageList.h"

#include "MRender.h"
#include "ScopedLock.h"

#include <algorithm>

MImageList::MImageList() { InitializeCriticalSection(&m_lock); }

MImageList::~MImageList() {
    // Emptying the list takes m_lock, so it has to come before the lock is deleted.
    DelAllImages();
    DeleteCriticalSection(&m_lock);
}

int MImageList::AddImage(const wchar_t* path, int id, int count) { return InsertImage(-1, path, id, count); }

int MImageList::InsertImage(int index, const wchar_t* path, int id, int count) {
    if (!path || !*path) return -1;
    {
        ScopedLock lock(&m_lock);
        // An index of -1 appends, and other values must name an existing entry: with three
        // entries, 0 to 2 insert and 3 is refused.
        if (index < -1 || index > static_cast<int>(m_images.size()) - 1) return -1;
    }
    auto* entry = new _M_IAMGELIST;
    entry->path = path;
    entry->id = id;
    entry->count = count;
    // A file that fails to load still gets an entry with a null image, so its index counts and
    // DrawItemIcon draws nothing for it.
    entry->image = MRender::LoadImageFromFile(path);
    if (entry->image) {
        entry->height = static_cast<int>(entry->image->GetHeight());
        // A width of 100 with 3 cells gives cells of 33, and the last pixel goes unused; a count
        // of 0 or less gives 0, which DrawItemIcon refuses.
        entry->cellWidth = count > 0 ? static_cast<int>(entry->image->GetWidth()) / count : 0;
    }
    ScopedLock lock(&m_lock);
    // The list may have changed while the file loaded.
    if (index > static_cast<int>(m_images.size()) - 1) index = -1;
    if (index == -1) {
        m_images.push_back(entry);
        return static_cast<int>(m_images.size()) - 1;
    }
    m_images.insert(m_images.begin() + index, entry);
    return index;
}

void MImageList::DrawItemIcon(Gdiplus::Graphics& g, CRect rect, int index) { DrawItemIcon(g, rect, index, 0); }

void MImageList::DrawItemIcon(Gdiplus::Graphics& g, CRect rect, int index, int cell) {
    _M_IAMGELIST* entry = GetItemImageData(index);
    if (!entry || !entry->image || entry->cellWidth <= 0) return;
    // A cell beyond the strip draws the last cell, not the space after it.
    cell = std::max(0, std::min(entry->count - 1, cell));
    // The cell is stretched to rect, not to the size from SetDrawImgSize. In a strip of 4 cells of
    // 24, cell 9 is cut to 3 and read from x = 72.
    g.DrawImage(entry->image, Gdiplus::Rect(rect.left, rect.top, rect.Width(), rect.Height()),
                cell * entry->cellWidth, 0, entry->cellWidth, entry->height, Gdiplus::UnitPixel);
}

int MImageList::SetDrawImgSize(int cx, int cy) {
    m_drawWidth = cx;
    m_drawHeight = cy;
    return 1;
}

CSize MImageList::GetIconSize() { return CSize(m_drawWidth, m_drawHeight); }

_M_IAMGELIST* MImageList::GetItemImageData(int index) {
    ScopedLock lock(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_images.size())) return nullptr;
    return m_images[index];
}

_M_IAMGELIST* MImageList::GetImageDataByID(int id) {
    ScopedLock lock(&m_lock);
    for (_M_IAMGELIST* entry : m_images) {
        // With duplicate ids the first entry in list order wins.
        if (entry->id == id) return entry;
    }
    return nullptr;
}

CString MImageList::GetImagePath(int index) {
    ScopedLock lock(&m_lock);
    if (index < 0 || index >= static_cast<int>(m_images.size())) return CString();
    return m_images[index]->path;
}

CString MImageList::GetImagePathByID(int id) {
    ScopedLock lock(&m_lock);
    for (_M_IAMGELIST* entry : m_images) {
        if (entry->id == id) return entry->path;
    }
    return CString();
}

int MImageList::GetImageCount() {
    ScopedLock lock(&m_lock);
    return static_cast<int>(m_images.size());
}

int MImageList::DelAllImages() {
    ScopedLock lock(&m_lock);
    for (_M_IAMGELIST* entry : m_images) {
        delete entry->image;
        delete entry;
    }
    m_images.clear();
    return 1;
}
