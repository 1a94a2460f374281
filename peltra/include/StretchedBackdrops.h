// The keyboard image stretched over the pixels beneath a picture, shared by every
// keyboard picture of the process. The stretch is the dearest step of a picture's first
// drawing (a GDI+ stretch of the image to the picture's size, about 40 ms under Wine),
// and a picture's backdrop is made again whenever the pixels beneath may have changed
// (during the start, three or four times for the key page's picture), mostly over the
// same pixels: such a stretch, or one another picture made over the same pixels, is
// taken from here. An entry is taken only where the image, the size and every pixel
// beneath are the same, so the pixels are those the stretch itself would give. A stretch
// not found here lays the layer made ahead for the size (BackdropLayers) where there is
// one: the same pixels again.
// The image is held weakly: an entry whose image was freed is never taken (its address
// may be another image's by then).
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

#include "BackdropLayers.h"
#include "PackedRows.h"
#include "PictureCanvas.h"
#include "SharedImages.h"

class StretchedBackdrops {
public:
    // The process's one store.
    static StretchedBackdrops& Shared() {
        static StretchedBackdrops store;
        return store;
    }

    // Stretches `image` over the picture, whose pixels are those beneath it: from the
    // store when the same image was stretched over the same pixels at this size, else
    // by GDI+ (and the result stored). Answers the finished pixels as kept (empty when
    // there was no memory to keep them; the picture is finished either way).
    std::shared_ptr<const PackedRows> Stretch(PictureCanvas& picture, const SharedImages::Image& image) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            std::erase_if(m_entries, [](const Entry& entry) { return entry.image.expired(); });
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (it->image.lock() != image || !it->beneath->Matches(picture)) continue;
                it->result->Put(picture, CRect(0, 0, picture.Width(), picture.Height()));
                Entry taken = *it;
                m_entries.erase(it);
                m_entries.push_front(taken);  // the most recently used first
                return taken.result;
            }
        }
        auto beneath = MakeShared();
        auto result = MakeShared();
        if (beneath) beneath->Keep(picture);
        // The layer made ahead for this size when there is one (the same pixels).
        if (image && !BackdropLayers::Shared().Lay(picture, image))
            Gdiplus::Graphics(picture.Bitmap()).DrawImage(image.get(), 0, 0, picture.Width(), picture.Height());
        if (!result) return nullptr;
        result->Keep(picture);
        if (result->Empty()) return nullptr;
        if (beneath && !beneath->Empty()) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_entries.push_front(Entry{image, beneath, result});
            if (m_entries.size() > kEntries) m_entries.pop_back();
        }
        return result;
    }

    // Forgets every entry (the pictures keep what they took).
    void Clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_entries.clear();
    }

private:
    // A few sizes and places at a time: the pages' pictures share one; the program's
    // other windows (a dialog's picture) may add another.
    static constexpr size_t kEntries = 4;

    struct Entry {
        std::weak_ptr<Gdiplus::Image> image;
        std::shared_ptr<PackedRows> beneath;
        std::shared_ptr<const PackedRows> result;
    };

    static std::shared_ptr<PackedRows> MakeShared() {
        try {
            return std::make_shared<PackedRows>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }

    std::mutex m_lock;
    std::deque<Entry> m_entries;
};
