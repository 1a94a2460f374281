/*
 * Shows a keyboard layout whose keys change colour with the state set for their code. The caller
 * gives the layout size, adds keys in layout coordinates and then sets states by code; the control
 * centres the layout in its rectangle and draws the frame, the caps and their pictures or names
 * through a cached memory picture. m_keyLock guards the key list, which owns its records and
 * images, between the methods that change it and the drawing. Setting or resetting states and
 * clearing the list ask the parent for a repaint, while adding a key does not.
 */
#include "KeyboardTestCtrl.h"

#include <memory>

#include "ControlCache.h"
#include "ControlFactory.h"
#include "MRender.h"
#include "Manager.h"

namespace {

MControl* CreateKeyTestKeyboard(const ControlCreateArgs& a) {
    return new KeyboardTestCtrl(a.parent, a.id, a.rect, a.visible);
}

// The same name goes into both factories, so the control can be created by a window as well as
// inside a panel.
const ControlRegistration kWindowKeyTestKeyboard(ControlFactory::Window(), L"KeyboardTestCtrl",
                                                 &CreateKeyTestKeyboard);
const ControlRegistration kPanelKeyTestKeyboard(MPanel::Factory(), L"KeyboardTestCtrl", &CreateKeyTestKeyboard);

constexpr Gdiplus::ARGB kKeyFill = 0xFFE8E8E8;
constexpr Gdiplus::ARGB kHeldColor = 0xFFE74250;
constexpr Gdiplus::ARGB kTestedColor = 0xFF21A939;
constexpr Gdiplus::ARGB kUntestedColor = 0xFF646464;
constexpr Gdiplus::ARGB kBandColor = 0xFFC8C8C8;
// The frame reaches 30 pixels beyond the layout on either side.
constexpr int kFrameMargin = 30;
constexpr float kFrameCorner = 20.0f;
constexpr float kLabelFontSize = 10.0f;

}  // namespace

KeyboardTestCtrl::KeyboardTestCtrl(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible) {}

KeyboardTestCtrl::~KeyboardTestCtrl() {
    ScopedLock lock(m_keyLock);
    for (KEY_TEST_INFO* key : m_keys) {
        delete key->image;
        delete key;
    }
    m_keys.clear();
}

void KeyboardTestCtrl::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    SetControlRect(m_rect);
}

// The rectangle and the layout size may arrive in either order: whichever comes second leads to
// the offsets being computed, here or in SetWidthAndHeight.
void KeyboardTestCtrl::SetControlRect(CRect rect) {
    m_rect = rect;
    if (!rect.IsRectEmpty() && m_nLayoutWidth != 0 && m_nLayoutHeight != 0) SetWidthAndHeight(m_nLayoutWidth,
                                                                                              m_nLayoutHeight);
    RequestRepaint();
}

// Example: a control 1000 wide with a layout 900 wide gets an x offset of 50. While the rectangle
// is empty only the size is kept, for SetControlRect to use later.
void KeyboardTestCtrl::SetWidthAndHeight(int width, int height) {
    m_nLayoutWidth = width;
    m_nLayoutHeight = height;
    if (m_rect.IsRectEmpty()) return;
    // Truncating division: a layout wider than the control gets a negative offset.
    m_nOffsetX = (m_rect.Width() - width) / 2;
    m_nOffsetY = (m_rect.Height() - height) / 2;
}

// Turns layout coordinates into picture coordinates. The rectangle is a copy, so a key's stored
// place stays independent of the control's size.
CRect KeyboardTestCtrl::GetRealRect(CRect rect) {
    rect.OffsetRect(m_nOffsetX, m_nOffsetY);
    return rect;
}

int KeyboardTestCtrl::AddKeyItem(CString name, int code, CString image, CRect rect) {
    auto* key = new KEY_TEST_INFO{};
    key->code = code;
    key->name = name;
    key->rect = rect;
    if (!image.IsEmpty()) {
        // A picture that cannot be loaded leaves the key with its name.
        std::unique_ptr<Gdiplus::Image> loaded(MRender::LoadImageFromFile(GetSkinFolder() + image));
        if (loaded && loaded->GetLastStatus() == Gdiplus::Ok) {
            key->imageWidth = static_cast<int>(loaded->GetWidth());
            key->imageHeight = static_cast<int>(loaded->GetHeight());
            // The record takes over the image here; until this point the unique_ptr deletes one
            // that failed to load properly.
            key->image = loaded.release();
        }
    }
    // The lock is taken after the file has been read, so drawing need not wait for the disk. Index
    // and insertion share one lock, which keeps the index equal to the key's position in the list.
    ScopedLock lock(m_keyLock);
    key->index = static_cast<int>(m_keys.size());
    m_keys.push_back(key);
    return key->index;
}

// Changes the first key with this code; a later key with the same code keeps its state. An unknown
// code changes nothing, though the repaint is still requested, after the lock has been released.
void KeyboardTestCtrl::SetKeyState(int code, int state) {
    {
        ScopedLock lock(m_keyLock);
        for (KEY_TEST_INFO* key : m_keys) {
            if (key->code != code) continue;
            key->state = state;
            break;
        }
    }
    RequestRepaint();
}

// Returns -1 for a code that no key has, which differs from the 0 that ResetKeyState stores.
int KeyboardTestCtrl::GetKeyState(int code) {
    ScopedLock lock(m_keyLock);
    for (const KEY_TEST_INFO* key : m_keys) {
        if (key->code == code) return key->state;
    }
    return -1;
}

void KeyboardTestCtrl::ResetKeyState() {
    {
        ScopedLock lock(m_keyLock);
        for (KEY_TEST_INFO* key : m_keys) key->state = 0;
    }
    RequestRepaint();
}

void KeyboardTestCtrl::ClearItem() {
    {
        ScopedLock lock(m_keyLock);
        for (KEY_TEST_INFO* key : m_keys) {
            delete key->image;
            delete key;
        }
        m_keys.clear();
    }
    RequestRepaint();
}

void KeyboardTestCtrl::RequestRepaint() {
    if (m_bVisible && m_pParent) m_pParent->OnControlUpdate(m_rect, 1, this);
}

void KeyboardTestCtrl::DrawControl(HDC& dc, CRect) {
    DrawThroughCache(*this, m_memSurface, dc, [this](HDC memory, int w, int h) {
        ::Sleep(1);
        DrawPicture(memory, w, h);
    });
}

void KeyboardTestCtrl::DrawRectange(Gdiplus::Graphics& g, float x, float y, float width, float height,
                                    Gdiplus::Color pen, Gdiplus::Color fill, bool mark, int band) {
    Gdiplus::SolidBrush fillBrush(fill);
    g.FillRectangle(&fillBrush, x, y, width, height);
    if (band > 0) {
        Gdiplus::SolidBrush bandBrush{Gdiplus::Color(kBandColor)};
        g.FillRectangle(&bandBrush, x, y, width, static_cast<float>(band));
    }
    // The outline is inset at the left and top but ends on the far edges: for x = 10 and width =
    // 40 its line runs from 12 to 50. The mark is a small triangle in the top right corner, in the
    // outline's colour.
    Gdiplus::Pen outline(pen, 2.0f);
    g.DrawRectangle(&outline, x + 2, y + 2, width - 2, height - 2);
    if (!mark) return;
    const Gdiplus::PointF corner[] = {{x + width - 10, y + 1}, {x + width, y + 1}, {x + width, y + 10}};
    Gdiplus::SolidBrush markBrush(pen);
    g.FillPolygon(&markBrush, corner, 3);
}

void KeyboardTestCtrl::DrawPicture(HDC dc, int width, int height) {
    Gdiplus::Graphics graphics(dc);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    // Example: with a width of 1000 and a layout of 900 the frame starts at 20 and is 960 wide, so
    // it encloses the keys, which run from 50 to 950.
    MRender::DrawRoundRectange(graphics, static_cast<float>((width - m_nLayoutWidth - 2 * kFrameMargin) / 2), 3.0f,
                               static_cast<float>(m_nLayoutWidth + 2 * kFrameMargin), static_cast<float>(height - 6),
                               kFrameCorner, Gdiplus::Color(kUntestedColor), 2.0f, false, Gdiplus::Color(0));

    Gdiplus::FontFamily* family = GetFontFamily(m_strFontName.GetString());
    std::unique_ptr<Gdiplus::Font> font;
    // Without a font family the font stays null: names are left out, but caps and pictures are
    // still drawn.
    if (family) font = std::make_unique<Gdiplus::Font>(family, kLabelFontSize, m_fontStyle, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    Gdiplus::SolidBrush textBrush(m_textColor);

    // Held for the whole loop, since ClearItem could otherwise delete a record or its image while
    // it is being drawn.
    ScopedLock lock(m_keyLock);
    for (const KEY_TEST_INFO* key : m_keys) {
        const CRect cap = GetRealRect(CRect(key->rect));
        const float x = static_cast<float>(cap.left);
        const float y = static_cast<float>(cap.top);
        const float w = static_cast<float>(cap.Width());
        const float h = static_cast<float>(cap.Height());
        switch (key->state) {
        case 1:
            DrawRectange(graphics, x, y, w, h, Gdiplus::Color(kHeldColor), Gdiplus::Color(kKeyFill), true, 0);
            break;
        case 2:
            DrawRectange(graphics, x, y, w, h, Gdiplus::Color(kTestedColor), Gdiplus::Color(kKeyFill), true, 0);
            break;
        default:
            DrawRectange(graphics, x, y, w, h, Gdiplus::Color(kUntestedColor), Gdiplus::Color(kKeyFill), false, 0);
            break;
        }
        if (key->image) {
            // The picture keeps its own size and takes the place of the name. On a cap 50 wide a
            // picture 20 wide starts 15 from the left; a larger one overhangs both sides.
            graphics.DrawImage(key->image, cap.left + (cap.Width() - key->imageWidth) / 2,
                               cap.top + (cap.Height() - key->imageHeight) / 2, key->imageWidth, key->imageHeight);
        } else if (font && !key->name.IsEmpty()) {
            // The box is moved but not made smaller, so the name's centre lies 1 pixel right of
            // and 5 below the cap's centre.
            const Gdiplus::RectF box(x + 1, y + 5, w, h);
            graphics.DrawString(key->name.GetString(), key->name.GetLength(), font.get(), box, &format, &textBrush);
        }
    }
}
