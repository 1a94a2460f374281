// The picture's frame: the keyboard image stretched over the control and, in every known
// mode, the plain caps (rounded, in the key's own colour, with the label). The look of
// each mode builds on this frame.
#include "ControlCache.h"
#include "KeyboardCtrl.h"
#include "MRender.h"
#include "Manager.h"

namespace {

constexpr float kCapRadius = 6.0f;
constexpr float kLabelFontSize = 12.0f;

Gdiplus::Color OpaqueFromColorref(DWORD c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

bool IsAdvancedKeyType(int type) { return type >= ADVKEY_DKS && type <= ADVKEY_OKS; }

}  // namespace

void KeyboardCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) { DrawPicture(memory, w, h); });
}

void KeyboardCtrl::DrawPicture(HDC dc, int width, int height) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    if (m_pKeyboardImage) graphics.DrawImage(m_pKeyboardImage, 0, 0, width, height);
    if (m_nMode < NoneMode || m_nMode > PerfCheckMode) return;

    Gdiplus::FontFamily* family = GetFontFamily(Manager::GetFontName().GetString());
    std::unique_ptr<Gdiplus::Font> font;
    if (family) font = std::make_unique<Gdiplus::Font>(family, kLabelFontSize, Gdiplus::FontStyleRegular,
                                                       Gdiplus::UnitPixel);
    ScopedLock lock(m_keyLock);
    for (const KEY_INFO* key : m_keys) {
        const CRect cap = GetRealRect(CRect(key->rect));
        MRender::DrawRoundRectange(graphics, static_cast<float>(cap.left), static_cast<float>(cap.top),
                                   static_cast<float>(cap.Width()), static_cast<float>(cap.Height()), kCapRadius,
                                   OpaqueFromColorref(key->color));
        const CString& label = IsAdvancedKeyType(key->type) ? key->desc : key->name;
        if (!font || label.IsEmpty()) continue;
        const Gdiplus::RectF box(static_cast<float>(cap.left + 1), static_cast<float>(cap.top + 5),
                                 static_cast<float>(cap.Width()), 30.0f);
        graphics.DrawString(label.GetString(), label.GetLength(), font.get(), box, m_centerFormat.get(),
                            m_textBrush.get());
    }
}
