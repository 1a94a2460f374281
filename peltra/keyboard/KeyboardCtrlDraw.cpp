// The picture's frame and the seven drawing modes. The picture is kept in its canvas and
// copied to the window at every paint; it is drawn again only while it is stale: over
// the kept backdrop (the window's pixels under the control with the keyboard image
// stretched over them, made again only for another size, image or place) the keys of
// the current mode, in the performance and the lighting mode only those whose look
// changed. Fonts are made once per face and size; the theme colours of Manager are read
// at every redraw.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>

#include "../core/ControlCache.h"
#include "CellDrawing.h"
#include "KeyLookChange.h"
#include "KeyboardCtrl.h"
#include "Manager.h"
#include "PaintManager.h"
#include "TextContrast.h"
#include "WindowScale.h"

namespace {

constexpr int kFullLiveTravel = 40;
constexpr wchar_t kReadingFace[] = L"AlibabaPuHuiTi-Light";
// The shapes of the performance keys as the picture keeps them drawn.
enum PerfShape { kCapShape = 1, kEnterShape, kFillShape, kMarkedFrameShape, kDotShape };
constexpr int kEnterReach = 17;  // the two-row Enter's upper half and pen, left of the key
// A performance key's label: one line of the band above the actuation at 12 pixels, or
// down to 9 pixels, clear of the switch dot in the cap's corner; a label too long for
// that takes two lines (the first may stay empty beside the dot), and the numbers move
// down.
constexpr float kPerfLabelLine = 15.0f;
constexpr int kPerfLabelLines = 24;
constexpr int kPerfDotReach = 10;   // the dot and a gap beside it
constexpr int kPerfLabelSize = 12;
constexpr int kPerfSmallestLabel = 9;
// The actuation under the label, and the rapid-trigger readings in the bottom corners.
constexpr int kActuationSize = 10;
constexpr int kReadingSize = 9;
// The smallest size a key's name on a cap shrinks to (no smaller than readable on a
// window shown scaled down) before it is cut short.
constexpr int kSmallestCapName = 9;
// The lighting mode's key names.
constexpr int kLightLabelSize = 10;
// The thinnest a dead-zone band is shown, in pixels.
constexpr int kLeastShownBand = 2;

Gdiplus::Color OpaqueFromColorref(DWORD c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

bool IsAdvancedKeyType(int type) { return type >= ADVKEY_DKS && type <= ADVKEY_OKS; }

const CString& LabelOf(const KEY_INFO& key) { return IsAdvancedKeyType(key.type) ? key.desc : key.name; }

float F(int v) { return static_cast<float>(v); }

// The two-row Enter: its upper half reaches 15 pixels left of the key's rectangle.
void DrawEnterShape(Gdiplus::Graphics& g, const CRect& cap, Gdiplus::Color fill, Gdiplus::Color border) {
    const int half = cap.Height() / 2;
    const Gdiplus::Point points[] = {{cap.left - 15, cap.top},        {cap.left - 15, cap.top + half},
                                     {cap.left, cap.top + half},      {cap.left, cap.bottom},
                                     {cap.right, cap.bottom},         {cap.right, cap.top}};
    Gdiplus::SolidBrush brush(fill);
    g.FillPolygon(&brush, points, 6);
    Gdiplus::Pen pen(border, 2.0f);
    g.DrawPolygon(&pen, points, 6);
}

void DrawLabel(Gdiplus::Graphics& g, const CString& text, Gdiplus::Font* font, Gdiplus::RectF box,
              const Gdiplus::StringFormat* format, const Gdiplus::Brush* brush) {
    if (!font || text.IsEmpty()) return;
    g.DrawString(text.GetString(), text.GetLength(), font, box, format, brush);
}

// A number printed with a printf format and drawn like a label.
template <typename Value>
void DrawFormatted(Gdiplus::Graphics& g, const char* format, Value value, Gdiplus::Font* font, Gdiplus::RectF box,
                   const Gdiplus::StringFormat* align, const Gdiplus::Brush* brush) {
    char narrow[32];
    std::snprintf(narrow, sizeof narrow, format, value);
    DrawLabel(g, CString(narrow), font, box, align, brush);
}

Gdiplus::Color SwitchDotColor(int switchType) {
    switch (switchType) {
        case 0: return Gdiplus::Color(0xFF00A2E8);
        case 1: return Gdiplus::Color(0xFFB5E61D);
        case 2: return Gdiplus::Color(0xFF22B14C);
        case 3: return Gdiplus::Color(0xFFFFFFFF);
        case 4: return Gdiplus::Color(0xFF969696);
        default: return Gdiplus::Color(0xFFFF0000);
    }
}

// A key name's colour on a cap of the colour (COLORREF): white, as on every cap of the
// picture, unless white does not read there (below the least text contrast: yellow,
// light green, cyan, white caps), then near black, or black where that does not read.
Gdiplus::Color ReadableTextOn(DWORD cap) {
    const Gdiplus::Color fill = OpaqueFromColorref(cap), white(0xFFFFFFFF);
    if (text_contrast::Ratio(white, fill) >= text_contrast::kLeastTextContrast) return white;
    return text_contrast::ReadableOn(Gdiplus::Color(0xFF141414), {fill});
}

// The edge of a lighting-mode cap: red around a key picked by frame select.
Gdiplus::ARGB LightEdge(const KEY_INFO& key, bool frameSelect) {
    return frameSelect && key.checked ? 0xFFFF0000 : Manager::m_keyboard_bordercolor.GetValue();
}

// The pixels of the rectangles once each: the rectangles of their union.
std::vector<CRect> NonOverlapping(const std::vector<CRect>& rects) {
    GdiObject<HRGN> all(::CreateRectRgn(0, 0, 0, 0));
    bool ok = static_cast<bool>(all);
    for (const CRect& rect : rects) {
        GdiObject<HRGN> one(::CreateRectRgnIndirect(&rect));
        ok = ok && one && ::CombineRgn(all.Get(), all.Get(), one.Get(), RGN_OR) != ERROR;
    }
    const DWORD size = ok ? ::GetRegionData(all.Get(), 0, nullptr) : 0;
    std::vector<BYTE> data(size);
    if (size == 0 || ::GetRegionData(all.Get(), size, reinterpret_cast<RGNDATA*>(data.data())) != size) {
        // Without GDI memory for a region: their bounding rectangle.
        CRect bounds;
        for (const CRect& rect : rects) bounds |= rect;
        return {bounds};
    }
    const auto* header = reinterpret_cast<const RGNDATA*>(data.data());
    const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
    return std::vector<CRect>(first, first + header->rdh.nCount);
}

}  // namespace

// The fonts and brushes of one redraw, made once for all its keys.
struct KeyboardCtrl::KeyInk {
    Gdiplus::Font* actuationFont;
    Gdiplus::Font* readingFont;
    Gdiplus::SolidBrush selectText{Manager::m_select_color}, normalText{Manager::m_normal_color};
    Gdiplus::SolidBrush actuationText{Manager::m_actuation_color}, pressText{Manager::m_deadtop_color};
    Gdiplus::SolidBrush releaseText{Gdiplus::Color(0xFF8E44AD)};
    Gdiplus::SolidBrush deadTop{Manager::m_deadtop_color}, deadBottom{Manager::m_deadbottom_color};
    // The canvas the texts are stamped into (none: drawn by GDI+), and the parts of it
    // being drawn (none: all of it).
    PictureCanvas* canvas = nullptr;
    std::vector<CRect> clip{};
};

void KeyboardCtrl::DrawKeyText(Gdiplus::Graphics& g, const KeyInk& ink, const CString& text, Gdiplus::Font* font,
                               Gdiplus::RectF box, const Gdiplus::SolidBrush& brush, const Gdiplus::StringFormat* format) {
    if (!format) format = m_centerFormat.get();
    Gdiplus::Color colour;
    brush.GetColor(&colour);
    const CRect place(static_cast<int>(box.X), static_cast<int>(box.Y), static_cast<int>(box.GetRight()),
                      static_cast<int>(box.GetBottom()));
    if (ink.canvas && m_stamps.Draw(*ink.canvas, std::wstring(text.GetString(), text.GetLength()), font, place,
                                        format, colour, ink.clip))
        return;
    DrawLabel(g, text, font, box, format, &brush);
}

const CaptionFitter::Caption* KeyboardCtrl::FitCapCaption(Gdiplus::Graphics& g, const CString& name,
                                                          const CaptionFitter::Box& box) {
    const CString face = GetTextFont().IsEmpty() ? Manager::GetFontName() : GetTextFont();
    Gdiplus::FontFamily* family = GetFontFamily(face);
    if (name.IsEmpty() || !family) return nullptr;
    const CaptionFitter::Caption& caption = m_captions.Fit(g, family, GetFontStyle(), name, box);
    return caption.size > 0 ? &caption : nullptr;
}

void KeyboardCtrl::DrawCapCaption(Gdiplus::Graphics& g, const KeyInk& ink, const CString& name,
                                  const CaptionFitter::Caption& caption, const Gdiplus::RectF& area,
                                  const Gdiplus::SolidBrush& brush) {
    Gdiplus::Font* font = FontOf(GetTextFont(), static_cast<float>(caption.size));
    for (size_t i = 0; i < caption.lines.size(); ++i) {
        if (!caption.lines[i].IsEmpty()) DrawKeyText(g, ink, caption.lines[i], font, caption.LineBox(area, i), brush, &m_captions.Format());
    }
    m_cutTips.Drawn(area, name, caption.cut);
}

void KeyboardCtrl::DrawCapName(Gdiplus::Graphics& g, const KeyInk& ink, const CString& name, const Gdiplus::RectF& area,
                               int size, const Gdiplus::SolidBrush& brush) {
    const int smallest = ReadableTextSize(std::min(size, kSmallestCapName));
    const CaptionFitter::Box box{static_cast<int>(area.Width) - 2, static_cast<int>(area.Height),
                                 std::max(ReadableTextSize(size), smallest), smallest, false};
    if (const CaptionFitter::Caption* caption = FitCapCaption(g, name, box)) DrawCapCaption(g, ink, name, *caption, area, brush);
}

float KeyboardCtrl::DrawPerfLabel(Gdiplus::Graphics& g, const KeyInk& ink, const CString& label, const CRect& cap,
                                  const Gdiplus::SolidBrush& brush) {
    // A label of two lines ("M1" and its step count) or a long name ("Calculator") would
    // be cut by the one-line band above the actuation: the lines join into one, which
    // shrinks to fit the cap, and only a label too long for that takes two lines.
    const int smallest = ReadableTextSize(kPerfSmallestLabel);
    const CaptionFitter::Box box{cap.Width() - 2, kPerfLabelLines, std::max(kPerfLabelSize, smallest), smallest, false,
                                 cap.Width() - 2 * kPerfDotReach};
    const CaptionFitter::Caption* caption = FitCapCaption(g, label, box);
    if (!caption) return kPerfLabelLine;
    const float height = caption->lines.size() > 1 ? caption->lines.size() * caption->lineHeight : kPerfLabelLine;
    DrawCapCaption(g, ink, label, *caption, Gdiplus::RectF(F(cap.left + 1), F(cap.top + 1), F(cap.Width()), height), brush);
    return height;
}

template <class DrawShape>
void KeyboardCtrl::LayPerfShape(Gdiplus::Graphics& g, const KeyInk& ink, int kind, Gdiplus::ARGB a, Gdiplus::ARGB b,
                                const CRect& body, int margin, bool stretchable, DrawShape draw) {
    if (ink.canvas && m_stamps.Lay(*ink.canvas, kind, a, b, body, margin, stretchable, ink.clip, draw)) return;
    draw(g, body);
}

void KeyboardCtrl::DrawPerfNumber(Gdiplus::Graphics& g, const KeyInk& ink, double value, Gdiplus::Font* font,
                                  Gdiplus::RectF box, const Gdiplus::SolidBrush& brush) {
    if (!font) return;
    // Two decimals where they fit the box; else shorter ("0.15" as ".15", then one
    // decimal); a value no form of which fits is left out rather than drawn over its
    // neighbour.
    for (const char* form : {"%0.2f", "%0.1f"}) {
        char narrow[32];
        std::snprintf(narrow, sizeof narrow, form, value);
        for (const CString& text : {CString(narrow), CString(narrow[0] == '0' ? narrow + 1 : narrow)}) {
            Gdiplus::RectF bounds;
            g.MeasureString(text.GetString(), text.GetLength(), font, Gdiplus::PointF(0.0f, 0.0f), m_centerFormat.get(),
                            &bounds);
            if (bounds.Width <= box.Width + 0.5f) {
                DrawKeyText(g, ink, text, font, box, brush);
                return;
            }
        }
    }
}

KeyboardCtrl::KeyInk KeyboardCtrl::KeyInkNow() {
    if (m_nMode == LightMode) return KeyInk{nullptr, nullptr};
    // The numbers stay readable on a window shown scaled down.
    return KeyInk{FontOf(GetTextFont(), F(ReadableTextSize(kActuationSize))),
                  FontOf(kReadingFace, F(ReadableTextSize(kReadingSize)))};
}

void KeyboardCtrl::DrawControl(HDC& dc, CRect) {
    const int w = m_rect.Width(), h = m_rect.Height();
    if (w <= 0 || h <= 0) return;
    UnpackCanvas(w, h);
    const bool kept = m_canvas.Ready() && m_canvas.Width() == w && m_canvas.Height() == h;
    if (kept && GetUpdate()) {
        // The kept picture; keys changed since are drawn again in it first. Without the
        // kept backdrop the pixels beneath are needed, which only a paint of the whole
        // control has: one is asked for.
        if (m_keysChanged.exchange(false)) {
            if (m_backdrop.Current(w, h, m_pKeyboardImage.get()))
                RedrawKeys(w, h);
            else
                RequestRepaint();
        }
        if (EndStoppedDrawing()) return;
        ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_canvas.Dc(), 0, 0, SRCCOPY);
        return;
    }
    // Valid from here on: a key changed while this redraw runs asks for another.
    m_bUpdate = 1;
    m_keysChanged = false;
    if (kept && m_backdrop.Current(w, h, m_pKeyboardImage.get())) {
        RedrawKeys(w, h);
    } else if (m_canvas.Prepare(w, h)) {
        DrawPicture(dc, w, h);
    } else {
        // Without memory for a canvas: drawn by GDI+ through the control's cache.
        m_memSurface.Reset();
        m_bUpdate = 0;
        {
            ScopedLock lock(m_keyLock);
            m_drawn.valid = false;
        }
        DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
            Gdiplus::Graphics graphics(memory);
            if (m_pKeyboardImage) graphics.DrawImage(m_pKeyboardImage.get(), 0, 0, w, h);
            DrawKeys(graphics, w, h);
        });
        return;
    }
    if (EndStoppedDrawing()) return;
    ::BitBlt(dc, m_rect.left, m_rect.top, w, h, m_canvas.Dc(), 0, 0, SRCCOPY);
}

bool KeyboardCtrl::StopsAfterKey(size_t drawn) {
    // Asking costs a call into the window system: every few keys, a stop within about a
    // millisecond.
    constexpr size_t kKeysBetweenAsks = 8;
    if (drawn % kKeysBetweenAsks != 0 || !StopsForInput()) return false;
    m_drawingStopped = true;
    return true;
}

bool KeyboardCtrl::EndStoppedDrawing() {
    if (!m_drawingStopped) return false;
    m_drawingStopped = false;
    m_bUpdate = 0;
    ScopedLock lock(m_keyLock);
    m_drawn.valid = false;
    return true;
}

bool KeyboardCtrl::CoversFromKeptPicture(const CRect& area) {
    const int w = m_rect.Width(), h = m_rect.Height();
    CRect inside;
    inside.IntersectRect(&m_rect, &area);
    return inside == area && GetUpdate() && m_canvas.Ready() && m_canvas.Width() == w && m_canvas.Height() == h &&
           m_backdrop.Current(w, h, m_pKeyboardImage.get());
}

void KeyboardCtrl::ReleaseOwnDrawingCaches() {
    m_canvas.Release();
    m_packedCanvas.Release();
    m_backdrop.Release();
    m_stamps.Clear();
    m_fonts = KeyboardFonts();
    ScopedLock lock(m_keyLock);
    m_drawn = DrawnKeyLooks();
}

void KeyboardCtrl::ReleaseSpareDrawingCaches() {
    if (RedrawsChangedKeys()) return;
    m_canvas.Release();
    m_packedCanvas.Release();
    ScopedLock lock(m_keyLock);
    m_drawn = DrawnKeyLooks();
}

void KeyboardCtrl::PackOwnDrawingOutOfView() {
    // A picture in view is copied to the window at every paint (live colours straight
    // from it).
    if (IsVisible() && IsParentVisible()) return;
    if (!m_canvas.Ready() || !m_packedCanvas.Empty()) return;
    m_packedCanvas.Keep(m_canvas);
    if (!m_packedCanvas.Empty()) m_canvas.Release();
}

void KeyboardCtrl::UnpackCanvas(int width, int height) {
    if (m_packedCanvas.Empty()) return;
    // The same pixels as packed: what was drawn in it (and the looks it was drawn with)
    // stays valid. Another size, or no memory for the canvas, draws the picture anew.
    if (m_packedCanvas.Width() == width && m_packedCanvas.Height() == height && m_canvas.Prepare(width, height))
        m_packedCanvas.Put(m_canvas, CRect(0, 0, width, height));
    m_packedCanvas.Release();
}

Gdiplus::Font* KeyboardCtrl::FontOf(const CString& face, float size) {
    const CString chosen = face.IsEmpty() ? Manager::GetFontName() : face;
    return m_fonts.Get(chosen, size, GetFontStyle(), [this](const wchar_t* name) { return GetFontFamily(name); });
}

void KeyboardCtrl::DrawPicture(HDC dc, int width, int height) {
    m_backdrop.DrawInto(m_canvas, dc, m_rect.left, m_rect.top, m_pKeyboardImage);
    Gdiplus::Graphics graphics(m_canvas.Bitmap());
    DrawKeys(graphics, width, height);
}

void KeyboardCtrl::RedrawKeys(int width, int height) {
    if (RedrawsChangedKeys() && RedrawChangedKeys(width, height)) return;
    // The backdrop is current: no pixels beneath are taken.
    DrawPicture(nullptr, width, height);
}

void KeyboardCtrl::DrawKeys(Gdiplus::Graphics& graphics, int width, int height) {
    m_cutTips.Clear();
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    switch (m_nMode) {
        case NoneMode: DrawNoneMode(graphics, width, height); break;
        case CustomMode: DrawCustomMode(graphics, width, height); break;
        case AdvKeyMode: DrawAdvKeyMode(graphics, width, height); break;
        case LightMode: DrawLightMode(graphics, width, height); break;
        case UserLightMode: DrawUserLightMode(graphics, width, height); break;
        case PerfMode: DrawPerfMode(graphics, width, height); break;
        case PerfCheckMode: DrawPerfCheckMode(graphics, width, height); break;
        default: break;
    }
}

// ---- Shapes ----

void KeyboardCtrl::DrawRoundRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, float r,
                                     Gdiplus::Color fill, float penWidth, Gdiplus::Color pen) {
    cell_drawing::RoundCell(g, x, y, w, h, r, fill, penWidth, pen);
}

void KeyboardCtrl::DrawRectange(Gdiplus::Graphics& g, float x, float y, float w, float h, Gdiplus::Color pen,
                                Gdiplus::Color fill, bool cornerMark, int bandHeight) {
    Gdiplus::SolidBrush fillBrush(fill);
    g.FillRectangle(&fillBrush, x, y, w, h);
    if (bandHeight > 0) {
        Gdiplus::SolidBrush band(Gdiplus::Color(0xFFC8C8C8));
        g.FillRectangle(&band, x, y, w, F(bandHeight));
    }
    Gdiplus::Pen outline(pen, 1.0f);
    g.DrawRectangle(&outline, x + 1, y + 1, w - 1, h - 1);
    if (cornerMark) {
        const Gdiplus::PointF triangle[] = {{x + w - 10, y + 1}, {x + w, y + 1}, {x + w, y + 10}};
        Gdiplus::SolidBrush mark(pen);
        g.FillPolygon(&mark, triangle, 3);
    }
}

void KeyboardCtrl::DrawTextAndIcon(Gdiplus::Graphics& g, int fontSize, KEY_INFO* key, CRect cap) {
    const float x = F(cap.left), y = F(cap.top), w = F(cap.Width()), h = F(cap.Height());
    const KeyInk plain{};
    if (key->icon && !key->name.IsEmpty()) {
        DrawCapName(g, plain, key->name, Gdiplus::RectF(x + 1, y + 1, w, h - 20), fontSize, *m_shadowBrush);
        DrawCapName(g, plain, key->name, Gdiplus::RectF(x, y, w, h - 20), fontSize, *m_textBrush);
        g.DrawImage(key->icon, cap.left + (cap.Width() - key->iconWidth) / 2, cap.bottom - 20, key->iconWidth,
                    key->iconHeight);
    } else if (key->icon) {
        g.DrawImage(key->icon, cap.left + (cap.Width() - key->iconWidth) / 2,
                    cap.top + (cap.Height() - key->iconHeight) / 2, key->iconWidth, key->iconHeight);
    } else {
        DrawCapName(g, plain, key->name, Gdiplus::RectF(x + 1, y + 5, w, 30), fontSize, *m_textBrush);
    }
}

// ---- Modes ----

void KeyboardCtrl::DrawNoneMode(Gdiplus::Graphics& g, int&, int&) { DrawPlainCaps(g, 12); }

void KeyboardCtrl::DrawUserLightMode(Gdiplus::Graphics& g, int, int) { DrawPlainCaps(g, 10); }

void KeyboardCtrl::DrawPlainCaps(Gdiplus::Graphics& g, int fontSize) {
    ScopedLock lock(m_keyLock);
    size_t drawn = 0;
    for (KEY_INFO* key : m_keys) {
        if (StopsAfterKey(drawn++)) return;
        const CRect cap = GetRealRect(CRect(key->rect));
        DrawRoundRectange(g, F(cap.left), F(cap.top), F(cap.Width()), F(cap.Height()), 6.0f,
                          OpaqueFromColorref(key->color), 0.0f, Gdiplus::Color());
        DrawTextAndIcon(g, fontSize, key, cap);
        // Only the one-key kinds (DKS, MT, TGL) carry a badge here, in the middle of the cap.
        if (m_pKeyState1 && key->type >= ADVKEY_DKS && key->type <= ADVKEY_DKS + 2)
            g.DrawImage(m_pKeyState1.get(),
                        Gdiplus::Rect(cap.left + (cap.Width() - m_nState1CellWidth) / 2,
                                      cap.top + (cap.Height() - m_nState1CellHeight) / 2, m_nState1CellWidth,
                                      m_nState1CellHeight),
                        m_nState1CellWidth * (key->type - ADVKEY_DKS), 0, m_nState1CellWidth, m_nState1CellHeight,
                        Gdiplus::UnitPixel);
    }
}

void KeyboardCtrl::DrawCustomMode(Gdiplus::Graphics& g, int&, int&) {
    const KeyInk plain{};
    const Gdiplus::Color bk = Manager::m_keyboard_bkcolor, border = Manager::m_keyboard_bordercolor;
    Gdiplus::SolidBrush selectText(Manager::m_select_color), normalText(Manager::m_normal_color);
    const bool advMode = m_nMode == AdvKeyMode;
    ScopedLock lock(m_keyLock);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        if (StopsAfterKey(i)) return;
        KEY_INFO* key = m_keys[i];
        const CRect cap = GetRealRect(CRect(key->rect));
        const int index = static_cast<int>(i);
        const bool tallEnter = IsTallEnter(*key, cap);
        const bool hovered = index == m_nHoverIndex && (!advMode || tallEnter);
        const bool lit = index == m_nCurIndex || hovered || key->checked;
        const Gdiplus::Color fill = lit ? border : bk, edge = lit ? bk : border;
        if (tallEnter)
            DrawEnterShape(g, cap, fill, edge);
        else
            DrawRoundRectange(g, F(cap.left), F(cap.top), F(cap.Width()), F(cap.Height()), 0.0f, fill, 2.0f, edge);
        DrawCapName(g, plain, LabelOf(*key), Gdiplus::RectF(F(cap.left + 1), F(cap.top + 5), F(cap.Width()), 30.0f), 10,
                    lit ? selectText : normalText);
        // The strip's six cells follow the types DKS to OKS, so an OKS key shows its own.
        if (m_pKeyState1 && IsAdvancedKeyType(key->type))
            g.DrawImage(m_pKeyState1.get(),
                        Gdiplus::Rect(cap.left + (cap.Width() - m_nState1CellWidth) / 2,
                                      cap.bottom - m_nState1CellHeight - 2, m_nState1CellWidth, m_nState1CellHeight),
                        m_nState1CellWidth * (key->type - ADVKEY_DKS), 0, m_nState1CellWidth, m_nState1CellHeight,
                        Gdiplus::UnitPixel);
    }
}

void KeyboardCtrl::DrawAdvKeyMode(Gdiplus::Graphics& g, int& width, int& height) {
    // The same caps; the pointer's hover lights only the two-row Enter (see DrawCustomMode).
    DrawCustomMode(g, width, height);
}

void KeyboardCtrl::DrawLightMode(Gdiplus::Graphics& g, int width, int height) {
    // Drawn in the canvas (the caps and names stamped) whenever there is one, and then
    // kept as drawn, so that new key colours draw only the keys that changed.
    const PictureLook picture = PictureLookNow(width, height);
    KeyInk ink = KeyInkNow();
    if (m_canvas.Ready()) ink.canvas = &m_canvas;
    ScopedLock lock(m_keyLock);
    m_drawn.picture = picture;
    m_drawn.keys.clear();
    for (KEY_INFO* key : m_keys) {
        if (StopsAfterKey(m_drawn.keys.size())) return;
        DrawLightKey(g, ink, *key);
        m_drawn.keys.push_back(KeyLookOf(*key));
    }
    m_drawn.valid = ink.canvas != nullptr;
}

void KeyboardCtrl::DrawLightKey(Gdiplus::Graphics& g, const KeyInk& ink, KEY_INFO& key) {
    const CRect cap = GetRealRect(CRect(key.rect));
    const Gdiplus::Color fill = OpaqueFromColorref(key.color), edge(LightEdge(key, m_nFrameSelect != 0));
    const bool tallEnter = IsTallEnter(key, cap);
    const auto drawShape = [this, tallEnter](Gdiplus::Graphics& s, const CRect& at, Gdiplus::Color inside,
                                             Gdiplus::Color outline) {
        if (tallEnter)
            DrawEnterShape(s, at, inside, outline);
        else
            DrawRoundRectange(s, F(at.left), F(at.top), F(at.Width()), F(at.Height()), 0.0f, inside, 2.0f, outline);
    };
    // Each ink of the cap kept once per shape and size, blended in the key's colours.
    const Gdiplus::Color none(0, 0, 0, 0);
    const bool laid = ink.canvas &&
                      m_stamps.LayTwoInks(*ink.canvas, tallEnter ? kEnterShape : kCapShape, cap,
                                          tallEnter ? kEnterReach : 2, fill, edge, ink.clip,
                                          [&](Gdiplus::Graphics& s, const CRect& at, Gdiplus::Color white) {
                                              drawShape(s, at, white, none);
                                          },
                                          [&](Gdiplus::Graphics& s, const CRect& at, Gdiplus::Color white) {
                                              drawShape(s, at, none, white);
                                          });
    if (!laid) drawShape(g, cap, fill, edge);
    const Gdiplus::SolidBrush text(ReadableTextOn(key.color));
    DrawCapName(g, ink, LabelOf(key), Gdiplus::RectF(F(cap.left + 1), F(cap.top + 1), F(cap.Width()), F(cap.Height())),
                kLightLabelSize, text);
}

void KeyboardCtrl::DrawPerfMode(Gdiplus::Graphics& g, int& width, int& height) {
    const PictureLook picture = PictureLookNow(width, height);
    KeyInk ink = KeyInkNow();
    // The picture is drawn in the canvas whenever there is one.
    if (m_canvas.Ready()) ink.canvas = &m_canvas;
    ScopedLock lock(m_keyLock);
    m_drawn.picture = picture;
    m_drawn.keys.clear();
    for (KEY_INFO* key : m_keys) {
        if (StopsAfterKey(m_drawn.keys.size())) return;
        DrawPerfKey(g, ink, *key);
        m_drawn.keys.push_back(KeyLookOf(*key));
    }
    m_drawn.valid = ink.canvas != nullptr;
}

void KeyboardCtrl::DrawKeyOfMode(Gdiplus::Graphics& g, const KeyInk& ink, KEY_INFO& key) {
    if (m_nMode == LightMode)
        DrawLightKey(g, ink, key);
    else
        DrawPerfKey(g, ink, key);
}

PictureLook KeyboardCtrl::PictureLookNow(int width, int height) {
    PictureLook look;
    look.mode = m_nMode;
    look.precision.assign(std::begin(m_precision.value), std::end(m_precision.value));
    look.colours = {Manager::m_keyboard_bkcolor.GetValue(), Manager::m_keyboard_bordercolor.GetValue(),
                    Manager::m_select_color.GetValue(),     Manager::m_normal_color.GetValue(),
                    Manager::m_actuation_color.GetValue(),  Manager::m_deadtop_color.GetValue(),
                    Manager::m_deadbottom_color.GetValue()};
    look.face = GetTextFont().IsEmpty() ? Manager::GetFontName() : GetTextFont();
    look.style = static_cast<int>(GetFontStyle());
    look.size = CSize(width, height);
    look.readableSize = ReadableTextSize(kReadingSize);
    return look;
}

KeyLook KeyboardCtrl::KeyLookOf(const KEY_INFO& key) {
    KeyLook look;
    look.key = &key;
    look.cap = GetRealRect(CRect(key.rect));
    look.label = LabelOf(key);
    look.tallEnter = IsTallEnter(key, look.cap);
    if (m_nMode == LightMode) {
        look.fill = key.color & 0xFFFFFF;
        look.edge = LightEdge(key, m_nFrameSelect != 0);
        return look;
    }
    look.checked = key.checked;
    look.liveTravel = key.liveTravel;
    look.deadZoneState = key.deadZoneState;
    look.topDeadZone = key.topDeadZone;
    look.bottomDeadZone = key.bottomDeadZone;
    look.actuation = key.actuation;
    look.rapidTrigger = key.rapidTrigger;
    look.pressSensitivity = key.pressSensitivity;
    look.releaseSensitivity = key.releaseSensitivity;
    look.switchType = key.switchType;
    return look;
}

bool KeyboardCtrl::RedrawChangedKeys(int width, int height) {
    if (!m_canvas.Ready() || m_canvas.Width() != width || m_canvas.Height() != height) return false;
    if (!m_backdrop.Current(width, height, m_pKeyboardImage.get())) return false;
    const PictureLook picture = PictureLookNow(width, height);
    ScopedLock lock(m_keyLock);
    if (!m_drawn.valid || !(picture == m_drawn.picture)) return false;
    if (m_keys.size() != m_drawn.keys.size()) return false;
    // The places to draw again: where each changed key was and where it is now.
    std::vector<CRect> places;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const KeyLook now = KeyLookOf(*m_keys[i]);
        if (now == m_drawn.keys[i]) continue;
        places.push_back(m_drawn.keys[i].Reach());
        places.push_back(now.Reach());
    }
    // With most keys changed, every key is drawn again over its own place put back: no
    // clip is laid, and the backdrop between and around the keys (which no key draws
    // on) is not copied again.
    if (places.size() > m_keys.size()) {
        RedrawEveryKey();
        return true;
    }
    if (places.empty()) return true;
    KeyInk ink = KeyInkNow();
    ink.canvas = &m_canvas;
    ink.clip = NonOverlapping(places);
    for (const CRect& place : ink.clip) m_backdrop.Restore(m_canvas, place);
    Gdiplus::Region clip;
    clip.MakeEmpty();
    for (const CRect& place : ink.clip) clip.Union(Gdiplus::Rect(place.left, place.top, place.Width(), place.Height()));
    Gdiplus::Graphics g(m_canvas.Bitmap());
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    g.SetClip(&clip);
    // Every key reaching into a place, in list order as a whole redraw stacks them.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const CRect reach = KeyLookOf(*m_keys[i]).Reach();
        const bool meets = std::any_of(places.begin(), places.end(), [&](const CRect& place) {
            CRect common;
            return common.IntersectRect(&reach, &place);
        });
        if (!meets) continue;
        DrawKeyOfMode(g, ink, *m_keys[i]);
        m_drawn.keys[i] = KeyLookOf(*m_keys[i]);
    }
    return true;
}

void KeyboardCtrl::RedrawEveryKey() {
    KeyInk ink = KeyInkNow();
    ink.canvas = &m_canvas;
    // Where each key was and is, put back first: a key drawn after its neighbour
    // overlaps it as in a whole redraw. A lit key's cap is filled opaquely, and where the
    // fill covers every pixel whole nothing beneath shows: that part is not put back.
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const KeyLook look = KeyLookOf(*m_keys[i]);
        const CRect now = look.Reach(), before = m_drawn.keys[i].Reach();
        const CRect filled = m_nMode == LightMode && !look.tallEnter ? m_stamps.TwoInksFillInside(kCapShape, look.cap, 2) : CRect();
        RestoreAround(now, filled);
        if (before != now) m_backdrop.Restore(m_canvas, before);
    }
    Gdiplus::Graphics g(m_canvas.Bitmap());
    g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    for (size_t i = 0; i < m_keys.size(); ++i) {
        DrawKeyOfMode(g, ink, *m_keys[i]);
        m_drawn.keys[i] = KeyLookOf(*m_keys[i]);
    }
}

void KeyboardCtrl::RestoreAround(const CRect& reach, const CRect& inside) {
    CRect keep;
    if (!keep.IntersectRect(&reach, &inside)) {
        m_backdrop.Restore(m_canvas, reach);
        return;
    }
    m_backdrop.Restore(m_canvas, CRect(reach.left, reach.top, reach.right, keep.top));
    m_backdrop.Restore(m_canvas, CRect(reach.left, keep.bottom, reach.right, reach.bottom));
    m_backdrop.Restore(m_canvas, CRect(reach.left, keep.top, keep.left, keep.bottom));
    m_backdrop.Restore(m_canvas, CRect(keep.right, keep.top, reach.right, keep.bottom));
}

void KeyboardCtrl::DrawPerfKey(Gdiplus::Graphics& g, const KeyInk& ink, KEY_INFO& keyInfo) {
    KEY_INFO* key = &keyInfo;
    Gdiplus::Font* actuationFont = ink.actuationFont;
    Gdiplus::Font* readingFont = ink.readingFont;
    const Gdiplus::Color bk = Manager::m_keyboard_bkcolor, border = Manager::m_keyboard_bordercolor;
    const Gdiplus::SolidBrush &selectText = ink.selectText, &normalText = ink.normalText;
    const Gdiplus::SolidBrush &actuationText = ink.actuationText, &pressText = ink.pressText;
    const Gdiplus::SolidBrush &releaseText = ink.releaseText, &deadTop = ink.deadTop, &deadBottom = ink.deadBottom;
    const double step = m_precision[1] / 100.0;
    const CRect cap = GetRealRect(CRect(key->rect));
    const float x = F(cap.left), y = F(cap.top), w = F(cap.Width());
    const int live = key->liveTravel;
    const bool tallEnter = IsTallEnter(*key, cap);
    const auto cell = [this](Gdiplus::Color fill, Gdiplus::Color pen) {
        return [this, fill, pen](Gdiplus::Graphics& s, const CRect& at) {
            DrawRoundRectange(s, F(at.left), F(at.top), F(at.Width()), F(at.Height()), 0.0f, fill, 2.0f, pen);
        };
    };
    const auto fillOf = [](const Gdiplus::SolidBrush& brush) {
        return [&brush](Gdiplus::Graphics& s, const CRect& at) {
            s.FillRectangle(&brush, F(at.left), F(at.top), F(at.Width()), F(at.Height()));
        };
    };
    const auto enter = [](Gdiplus::Color fill, Gdiplus::Color edge) {
        return [fill, edge](Gdiplus::Graphics& s, const CRect& at) { DrawEnterShape(s, at, fill, edge); };
    };
    // The plain cap of a key at rest and of an unchecked key.
    const auto plainCap = [&](Gdiplus::Color fill, Gdiplus::Color edge) {
        if (tallEnter)
            LayPerfShape(g, ink, kEnterShape, fill.GetValue(), edge.GetValue(), cap, kEnterReach, false, enter(fill, edge));
        else
            LayPerfShape(g, ink, kCapShape, fill.GetValue(), edge.GetValue(), cap, 2, true, cell(fill, edge));
    };
    if (key->checked) {
        if (live < 1) {
            plainCap(border, bk);
        } else {
            // Filled in the actuation colour, the light band down to the travel, a 1-pixel
            // frame and the corner mark.
            const Gdiplus::Color mark(0xFF00A1E3), fill = Manager::m_actuation_color;
            const int band = cap.Height() * live / kFullLiveTravel;
            const Gdiplus::SolidBrush fillBrush(fill), bandBrush(Gdiplus::Color(0xFFC8C8C8));
            LayPerfShape(g, ink, kFillShape, fill.GetValue(), 0, cap, 1, true, fillOf(fillBrush));
            if (band > 0)
                LayPerfShape(g, ink, kFillShape, 0xFFC8C8C8, 0, CRect(cap.left, cap.top, cap.right, cap.top + band), 1,
                             true, fillOf(bandBrush));
            LayPerfShape(g, ink, kMarkedFrameShape, mark.GetValue(), 0, cap, 2, false, [mark](Gdiplus::Graphics& s, const CRect& at) {
                const float fx = F(at.left), fy = F(at.top), fw = F(at.Width()), fh = F(at.Height());
                Gdiplus::Pen outline(mark, 1.0f);
                s.DrawRectangle(&outline, fx + 1, fy + 1, fw - 1, fh - 1);
                const Gdiplus::PointF triangle[] = {{fx + fw - 10, fy + 1}, {fx + fw, fy + 1}, {fx + fw, fy + 10}};
                Gdiplus::SolidBrush markBrush(mark);
                s.FillPolygon(&markBrush, triangle, 3);
            });
        }
    } else {
        plainCap(bk, border);
        if (live > 0) {
            const CRect bar(cap.left + 1, cap.top + 1, cap.right - 1,
                            cap.top + 1 + (cap.Height() - 2) * live / kFullLiveTravel);
            LayPerfShape(g, ink, kCapShape, 0xFF646464, 0xFFC8C8C8, bar, 2, true,
                         cell(Gdiplus::Color(0xFF646464), Gdiplus::Color(0xFFC8C8C8)));
        }
    }
    if (key->deadZoneState) {
        const auto band = [this](int zone) { return DeadBandThickness(zone); };
        if (key->topDeadZone > 0)
            LayPerfShape(g, ink, kFillShape, Manager::m_deadtop_color.GetValue(), 0,
                         CRect(cap.left, cap.top, cap.right, cap.top + band(key->topDeadZone)), 1, true,
                         fillOf(deadTop));
        if (key->bottomDeadZone > 0)
            LayPerfShape(g, ink, kFillShape, Manager::m_deadbottom_color.GetValue(), 0,
                         CRect(cap.left, cap.bottom - band(key->bottomDeadZone) + 1, cap.right, cap.bottom + 1), 1,
                         true, fillOf(deadBottom));
    }
    // Every text in a colour that reads on what lies under its middle (the theme's colour
    // where it does): the pale values on a checked key's white or lavender become darker.
    const auto inkAt = [&](float middle, const Gdiplus::SolidBrush& wanted) {
        Gdiplus::Color colour;
        wanted.GetColor(&colour);
        return Gdiplus::SolidBrush(PerfTextAt(*key, cap, middle, colour));
    };
    const float labelHeight =
        DrawPerfLabel(g, ink, LabelOf(*key), cap, inkAt(y + 1 + kPerfLabelLine / 2, key->checked ? selectText : normalText));
    // A stored actuation below the keyboard's minimum is raised to it in the record.
    if (key->actuation < m_precision[3]) key->actuation = m_precision[3];
    DrawPerfNumber(g, ink, step * key->actuation, actuationFont, Gdiplus::RectF(x + 1, y + 1 + labelHeight, w, 16.0f),
                   inkAt(y + 1 + labelHeight + 8.0f, actuationText));
    if ((key->rapidTrigger & 0x0F) != 0) {
        if (key->pressSensitivity < m_precision[4]) key->pressSensitivity = m_precision[4];
        if (key->releaseSensitivity < m_precision[4]) key->releaseSensitivity = m_precision[4];
        // In the cap's bottom corners, each in at most half the cap, at a readable size.
        const float size = F(ReadableTextSize(kReadingSize));
        const float boxWidth = std::min(25.0f * size / kReadingSize, w / 2.0f - 1.0f), boxHeight = size + 1.0f;
        const float middle = F(cap.bottom) - boxHeight / 2.0f;
        DrawPerfNumber(g, ink, step * key->pressSensitivity, readingFont,
                       Gdiplus::RectF(x + 1, F(cap.bottom) - boxHeight, boxWidth, boxHeight), inkAt(middle, pressText));
        DrawPerfNumber(g, ink, step * key->releaseSensitivity, readingFont,
                       Gdiplus::RectF(F(cap.right) - boxWidth, F(cap.bottom) - boxHeight, boxWidth, boxHeight),
                       inkAt(middle, releaseText));
    }
    const Gdiplus::Color dotColour = SwitchDotColor(key->switchType);
    LayPerfShape(g, ink, kDotShape, dotColour.GetValue(), 0, CRect(cap.left, cap.top + 1, cap.left + 8, cap.top + 9), 1,
                 false, [dotColour](Gdiplus::Graphics& s, const CRect& at) {
                     Gdiplus::SolidBrush dot(dotColour);
                     s.FillEllipse(&dot, F(at.left), F(at.top), 8.0f, 8.0f);
                 });
}

int KeyboardCtrl::DeadBandThickness(int zone) const {
    // As thick as its zone, yet no thinner than kLeastShownBand as shown on a window shown
    // scaled down (a zone of 2 would blur into its cap).
    return WindowScale::ShownAtLeast(m_pManager ? m_pManager->GetPaintWnd() : nullptr, zone, kLeastShownBand);
}

Gdiplus::Color KeyboardCtrl::PerfCapColourAt(const KEY_INFO& key, const CRect& cap, float y) {
    const int live = key.liveTravel;
    Gdiplus::Color colour = key.checked ? (live < 1 ? Manager::m_keyboard_bordercolor : Manager::m_actuation_color)
                                        : Manager::m_keyboard_bkcolor;
    if (live > 0) {
        // The light band of a checked key, the grey bar of another, down to the travel.
        const float reach = key.checked ? F(cap.top + cap.Height() * live / kFullLiveTravel)
                                        : F(cap.top + 1 + (cap.Height() - 2) * live / kFullLiveTravel);
        if (y < reach) colour = Gdiplus::Color(key.checked ? 0xFFC8C8C8 : 0xFF646464);
    }
    if (key.deadZoneState && key.topDeadZone > 0 && y < F(cap.top + DeadBandThickness(key.topDeadZone)))
        colour = Manager::m_deadtop_color;
    if (key.deadZoneState && key.bottomDeadZone > 0 && y >= F(cap.bottom - DeadBandThickness(key.bottomDeadZone) + 1))
        colour = Manager::m_deadbottom_color;
    return colour;
}

Gdiplus::Color KeyboardCtrl::PerfTextAt(const KEY_INFO& key, const CRect& cap, float y, Gdiplus::Color wanted) {
    return text_contrast::ReadableOn(wanted, {PerfCapColourAt(key, cap, y)});
}

void KeyboardCtrl::DrawPerfCheckMode(Gdiplus::Graphics& g, int&, int&) {
    Gdiplus::Font* distanceFont = FontOf(GetTextFont(), 10.0f);
    Gdiplus::Font* readingFont = FontOf(kReadingFace, 10.0f);
    // Every status colour of a cap is light (the border colour, gold, green, the grey of
    // the travel): names and readings are dark on all of them.
    Gdiplus::SolidBrush readingText(Gdiplus::Color(0xFF141414));
    // Drawn by GDI+ straight into the picture (no stamps).
    const KeyInk plain{};
    const Gdiplus::Color border = Manager::m_keyboard_bordercolor;
    ScopedLock lock(m_keyLock);
    for (KEY_INFO* key : m_keys) {
        const CRect cap = GetRealRect(CRect(key->rect));
        const float x = F(cap.left), y = F(cap.top), w = F(cap.Width()), h = F(cap.Height());
        const int status = key->calibrationStatus;
        if (status >= 255)
            DrawRoundRectange(g, x, y, w, h, 5.0f, Gdiplus::Color(0xFF21A939), 2.0f, Gdiplus::Color(0xFF21A939));
        else if (status >= 1)
            DrawRoundRectange(g, x, y, w, h, 5.0f, Gdiplus::Color(0xFFFFD700), 2.0f, Gdiplus::Color(0xFFFFD700));
        else
            DrawRoundRectange(g, x, y, w, h, 5.0f, border, 2.0f, Gdiplus::Color(m_borderColor));
        if (key->calibrationTravel > 0)
            DrawRoundRectange(g, x + 1, y + 1, w - 2, F((cap.Height() - 2) * key->calibrationTravel / kFullLiveTravel),
                              5.0f, border, 2.0f, Gdiplus::Color(0xFFC8C8C8));
        // The name as on the performance picture: a two-line name ("M1" and its step
        // count) joins into one line that shrinks to fit, and the readings move down
        // below a name that still takes two lines.
        const float labelHeight = DrawPerfLabel(g, plain, key->name, cap, readingText);
        DrawFormatted(g, "%0.2f", key->calibrationDistance / 100.0, distanceFont,
                      Gdiplus::RectF(x + 1, y + 5 + labelHeight, w, 15.0f), m_centerFormat.get(), &readingText);
        DrawFormatted(g, "0x%x", static_cast<unsigned>(key->calibrationMaximum), readingFont,
                Gdiplus::RectF(x + 1, y + 20 + labelHeight, w, 15.0f), m_centerFormat.get(), &readingText);
        if (status > 0)
            DrawFormatted(g, "%x", static_cast<unsigned>(status), readingFont, Gdiplus::RectF(x + 1, y + 2, w, 15.0f),
                    m_nearFormat.get(), &readingText);
    }
}

// ---- Key colours ----

void KeyboardCtrl::ResetAllItemsColor(DWORD color) {
    {
        ScopedLock lock(m_keyLock);
        for (KEY_INFO* key : m_keys) key->color = color;
    }
    RequestRepaint();
}

void KeyboardCtrl::SetLightModeColor(int mode, DWORD color) {
    if (mode == 0) ResetAllItemsColor(color);
}

void KeyboardCtrl::SetToggleColor(DWORD color) {
    ScopedLock lock(m_keyLock);
    m_toggleColor = color;
}

void KeyboardCtrl::SetAllSelectColor(DWORD color) {
    {
        ScopedLock lock(m_keyLock);
        for (size_t i = 0; i < m_keys.size(); ++i) {
            KEY_INFO& key = *m_keys[i];
            if (!key.checked && static_cast<int>(i) != m_nCurIndex) continue;
            // A change like a click's: a second click gives back the colour shown before
            // this last change, not one from before an earlier one.
            if (key.color != color) m_colorsBeforeClick[key.code] = key.color;
            key.color = color;
        }
        m_toggleColor = color;
    }
    RequestRepaint();
}
