// What the keyboard picture draws its keys over, kept between redraws: the window's
// pixels under the control with the keyboard image stretched over them. Stretching the
// image is the dearest step of a redraw, so it is done again only for another size,
// another image, or when the pixels beneath may have changed (Stale). Fonts of the
// picture are made once per face, size and style.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "CString.h"
#include "MControl.h"
#include "PictureCanvas.h"

class KeyboardBackdrop {
public:
    // The next redraw takes the pixels beneath and stretches the image again.
    void Stale() { m_stale = true; }

    // Whether the kept backdrop is the one a redraw of a w x h picture of `image` uses.
    bool Current(int w, int h, Gdiplus::Image* image) const {
        return !m_stale && m_kept.Ready() && w == m_kept.Width() && h == m_kept.Height() && image == m_image;
    }

    // Puts the backdrop into `picture`: the kept one when it is current, else one made
    // from `beneath` (the window's pixels under the control, the picture's size at
    // (x, y)) with the image stretched over them.
    void DrawInto(PictureCanvas& picture, HDC beneath, int x, int y, Gdiplus::Image* image) {
        const int w = picture.Width(), h = picture.Height();
        if (m_stale.exchange(false) || !Current(w, h, image)) Build(beneath, x, y, w, h, image);
        if (m_kept.Ready()) {
            picture.CopyAll(m_kept);
            return;
        }
        // No memory for a kept backdrop: made straight in the picture.
        picture.CopyFrom(beneath, x, y);
        if (image) Gdiplus::Graphics(picture.Bitmap()).DrawImage(image, 0, 0, w, h);
    }

    // Puts the kept backdrop's pixels of `part` back into the picture.
    void Restore(PictureCanvas& picture, const CRect& part) const { picture.CopyPart(m_kept, part); }

    // Frees the kept backdrop; the next redraw makes it again.
    void Release() {
        m_kept.Release();
        m_stale = true;
    }

private:
    void Build(HDC beneath, int x, int y, int w, int h, Gdiplus::Image* image) {
        m_image = image;
        if (!m_kept.Prepare(w, h)) return;
        m_kept.CopyFrom(beneath, x, y);
        if (image) Gdiplus::Graphics(m_kept.Bitmap()).DrawImage(image, 0, 0, w, h);
    }

    PictureCanvas m_kept;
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
