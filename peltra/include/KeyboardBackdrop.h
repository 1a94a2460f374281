// What the keyboard picture draws its keys over, kept between redraws: the window's
// pixels under the control with the keyboard image stretched over them. Stretching the
// image is the dearest step of a redraw, so it is done again only for another size,
// another image, or when the pixels beneath may have changed (Stale), and then taken
// from the process's store (StretchedBackdrops) where one was made over the same
// pixels. The backdrop is made in the picture itself and kept packed (PackedRows):
// three bytes a pixel, each row that repeats another kept once (the four pictures'
// backdrops took 6 MB, most of it copies of a few rows), one copy shared by the
// pictures that made the same.
// Fonts of the picture are made once per face, size and style.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <tuple>

#include "CString.h"
#include "MControl.h"
#include "PackedRows.h"
#include "PictureCanvas.h"
#include "SharedImages.h"
#include "StretchedBackdrops.h"

class KeyboardBackdrop {
public:
    // The next redraw takes the pixels beneath and stretches the image again.
    void Stale() { m_stale = true; }

    // Whether the kept backdrop is the one a redraw of a w x h picture of `image` uses.
    bool Current(int w, int h, Gdiplus::Image* image) const {
        return !m_stale && m_kept && w == m_kept->Width() && h == m_kept->Height() && image == m_image;
    }

    // Puts the backdrop into `picture`: the kept one when it is current, else one made
    // from `beneath` (the window's pixels under the control, the picture's size at
    // (x, y)) with the image stretched over them, which is kept. The stretch is shared
    // with the other pictures (StretchedBackdrops): made once for the same image, size
    // and pixels beneath.
    void DrawInto(PictureCanvas& picture, HDC beneath, int x, int y, const SharedImages::Image& image) {
        const int w = picture.Width(), h = picture.Height();
        if (!m_stale.exchange(false) && Current(w, h, image.get())) {
            Put(picture, CRect(0, 0, w, h));
            return;
        }
        m_kept.reset();  // the old one's freed first
        m_image = image.get();
        picture.CopyFrom(beneath, x, y);
        if (image) {
            m_kept = StretchedBackdrops::Shared().Stretch(picture, image);
            return;
        }
        try {
            auto kept = std::make_shared<PackedRows>();
            kept->Keep(picture);
            if (!kept->Empty()) m_kept = std::move(kept);
        } catch (const std::bad_alloc&) {
        }
    }

    // Puts the kept backdrop's pixels of `part` back into the picture.
    void Restore(PictureCanvas& picture, const CRect& part) const { Put(picture, part); }

    // Lets go of the kept backdrop; the next redraw makes it again.
    void Release() {
        m_kept.reset();
        m_stale = true;
    }

    // The bytes the kept backdrop holds (its distinct rows; shared with the other
    // pictures that took the same one).
    size_t KeptBytes() const { return m_kept ? m_kept->Bytes() : 0; }

private:
    void Put(PictureCanvas& picture, const CRect& part) const {
        if (m_kept) m_kept->Put(picture, part);
    }

    // None when there was no memory to keep it (the next redraw then makes it again).
    std::shared_ptr<const PackedRows> m_kept;
    Gdiplus::Image* m_image = nullptr;
    // Set by other threads too (the worker's repaint requests reach the control there).
    std::atomic<bool> m_stale{true};
};

// The picture's fonts, each made once for its face, size and style; null when the face
// cannot be had. Used on the UI thread only (drawing).
class KeyboardFonts {
public:
    template <class FamilyOf>
    Gdiplus::Font* Get(const CString& face, float size, Gdiplus::FontStyle style, FamilyOf familyOf) {
        auto key = std::make_tuple(std::wstring(face.GetString()), size, static_cast<int>(style));
        auto found = m_fonts.find(key);
        if (found != m_fonts.end()) return found->second.get();
        std::unique_ptr<Gdiplus::Font> font;
        if (Gdiplus::FontFamily* family = familyOf(face.GetString())) {
            font = std::make_unique<Gdiplus::Font>(family, size, style, Gdiplus::UnitPixel);
            if (font->GetLastStatus() != Gdiplus::Ok) font.reset();
        }
        // A face that cannot be had now is asked for again at the next redraw.
        if (!font) return nullptr;
        return m_fonts.emplace(std::move(key), std::move(font)).first->second.get();
    }

private:
    std::map<std::tuple<std::wstring, float, int>, std::unique_ptr<Gdiplus::Font>> m_fonts;
};
