/*
 * Implements check boxes, radio buttons and their variants as one input machine with different
 * cell drawing. A press sets m_bPress, and a release inside the answering area calls OnClicked,
 * where check boxes toggle and radio buttons check themselves and clear their group. CellOf turns
 * a look (0 normal, 1 hover, 2 pressed, 3 disabled) and the check into the strip cell kept in
 * m_nState, so the check must be updated before CellOf is called. Drawing then paints the cell's
 * image, if the class has one, and its title.
 */
#include "CCheckButton.h"

#include "ButtonStrip.h"
#include "ControlFactory.h"
#include "MPanel.h"
#include "Manager.h"
#include "PaintManager.h"

using namespace button_strip;

namespace {

// One instantiation per class gives the factories a plain function pointer; each class must
// therefore keep this six-argument constructor.
template <typename Button>
MControl* CreateChecked(const ControlCreateArgs& a) {
    return new Button(a.parent, a.id, a.rect, a.title, a.visible, a.enabled);
}

// These objects register the classes by name as they are constructed during static initialisation.
// Windows and panels have separate factories, so a class usable in both needs two entries;
// TextCheckButton is registered for windows only and KeyLayerButton for panels only.
const ControlRegistration kWindowCheck(ControlFactory::Window(), L"CCheckButton", &CreateChecked<CCheckButton>);
const ControlRegistration kPanelCheck(MPanel::Factory(), L"CCheckButton", &CreateChecked<CCheckButton>);
const ControlRegistration kWindowRadio(ControlFactory::Window(), L"CRadioButton", &CreateChecked<CRadioButton>);
const ControlRegistration kPanelRadio(MPanel::Factory(), L"CRadioButton", &CreateChecked<CRadioButton>);
const ControlRegistration kWindowSelect(ControlFactory::Window(), L"CSelectButton", &CreateChecked<CSelectButton>);
const ControlRegistration kPanelSelect(MPanel::Factory(), L"CSelectButton", &CreateChecked<CSelectButton>);
const ControlRegistration kWindowTextCheck(ControlFactory::Window(), L"TextCheckButton",
                                           &CreateChecked<TextCheckButton>);
const ControlRegistration kPanelKeyLayer(MPanel::Factory(), L"KeyLayerButton", &CreateChecked<KeyLayerButton>);

constexpr UINT kSpace = 32;
constexpr Gdiplus::ARGB kCheckDisabledText = 0xFE808080;

// The y at which an image cell of the given height is centred in a cell of height h.
int ImageTop(int h, int imageHeight) { return (h - imageHeight) / 2; }

}  // namespace

// ---- CCheckButton ----

CCheckButton::CCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, title, visible, enabled, 1) {
    m_bTabStop = 1;
    m_uVAlignment = 4;
    m_nImageCount = 8;
}

CCheckButton::~CCheckButton() = default;

void CCheckButton::DrawControl(HDC& dc, CRect) {
    // The disabled cell overrides m_nState here, because SetControlCheck and UncheckByGroup store
    // an enabled look even in a disabled button.
    DrawStrip(*this, m_memSurface, dc, CellCount(), m_bEnabled ? m_nState : CellOf(3),
         [this](Gdiplus::Graphics& g, int i, int w, int h) { DrawCell(g, i, w, h); });
}

void CCheckButton::DrawCell(Gdiplus::Graphics& g, int i, int w, int h) {
    DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, i * w, ImageTop(h, m_nImageHeight));
    // Example: with a 16 x 16 box in cell 1 of a strip of 100 x 20 cells, the title starts at x =
    // 100 + 16 + 8 = 124, y = 2, and is 76 wide, ending at the cell's right edge.
    const Gdiplus::RectF rect(static_cast<float>(i * w + m_nImageWidth + 8), (h - m_nImageHeight) * 0.5f,
                              static_cast<float>(w - m_nImageWidth - 8), static_cast<float>(m_nImageHeight));
    DrawTitle(g, TextStyleOf(*this, m_textHint), m_strTitle, rect,
              i == 3 || i == 7 ? Gdiplus::Color(kCheckDisabledText) : m_textColor, Gdiplus::StringAlignmentNear,
              Gdiplus::StringAlignmentCenter);
}

void CCheckButton::ChangeState(int state) { ShowState(*this, m_nState, state); }

BOOL CCheckButton::SetControlFocus(BOOL focus) {
    MControl::SetControlFocus(focus);
    // The base class has already been told of the focus; a hidden or disabled control stops here
    // without asking for a redraw.
    if (!m_bVisible || !m_bEnabled) return 0;
    m_bFocus = focus;
    Rebuild(*this);
    return 1;
}

void CCheckButton::SetControlEnabled(BOOL enabled) {
    if (!m_bEnabled == !enabled) return;
    MControl::SetControlEnabled(enabled);
    // Enabling goes to the normal look even under the pointer; the next mouse move brings the
    // hover look. The check itself is untouched.
    m_nState = CellOf(enabled ? 0 : 3);
    RepaintCell(*this);
}

bool CCheckButton::Answers(CPoint pt) {
    if (!m_rect.PtInRect(pt)) return false;
    // The control's rectangle may be much wider than its text; the empty part to the right of the
    // label neither hovers nor clicks.
    return pt.x < m_rect.left + LabelRight();
}

int CCheckButton::LabelRight() {
    // The label starts 8 pixels right of the box (DrawCell); a few pixels beyond its ink
    // still count, as the focus frame of a Windows check box reaches past its text.
    constexpr int kLabelGap = 8, kBeyondLabel = 4;
    const CString face = GetTextFont();
    // Measuring builds a font, and this runs on mouse moves, so the width is kept until the title,
    // face or size differs from those it was measured with.
    if (m_measuredSize != m_nFontWidth || m_measuredTitle != m_strTitle || m_measuredFace != face) {
        const int label = m_strTitle.IsEmpty() ? 0 : MeasureTitle(TextStyleOf(*this, m_textHint), m_strTitle).Width;
        // Example: a 16-pixel box and a 50-pixel label give 16 + 8 + 50 + 4 = 78; without a title
        // only the 16 pixels of the box answer.
        m_labelRight = m_nImageWidth + (label > 0 ? kLabelGap + label + kBeyondLabel : 0);
        m_measuredTitle = m_strTitle;
        m_measuredFace = face;
        m_measuredSize = m_nFontWidth;
    }
    return m_labelRight;
}

BOOL CCheckButton::OnCheckMouseResponse(UINT, CPoint pt) { return Answers(pt) ? 1 : 0; }

BOOL CCheckButton::OnControlMouseMove(UINT, CPoint pt) {
    // While the button is held down, moves leave the pressed look alone until the release.
    if (!m_bEnabled || m_bPress) return 0;
    return ShowState(*this, m_nState, CellOf(Answers(pt) ? 1 : 0));
}

BOOL CCheckButton::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || !Answers(pt)) return 0;
    m_bPress = 1;
    if (m_nCheck) m_bFocus = 1;
    ChangeState(CellOf(2));
    return 1;
}

BOOL CCheckButton::OnControlLButtonUp(UINT, CPoint pt) {
    const BOOL pressed = m_bPress;
    // Cleared before the enabled test, so a control disabled in mid-press does not stay pressed
    // and ignore later moves.
    m_bPress = 0;
    if (!m_bEnabled) return 0;
    const bool inside = Answers(pt);
    if (inside && pressed) OnClicked();
    // CellOf is evaluated after OnClicked and so sees the new check. A CSelectButton just checked
    // by the click stays on cell 2, and ShowState has nothing to repaint.
    return ShowState(*this, m_nState, CellOf(inside ? 1 : 0));
}

void CCheckButton::OnClicked() {
    // Flipped before the message goes out, so a handler that reads the check gets the new value.
    m_nCheck = !m_nCheck;
    SendMessageW(BMC_CLICK, 0, 0);
}

int CCheckButton::SetCheck(int check) {
    // A disabled control refuses the change; the returned value is the check as it stands, which
    // tells the caller whether it took effect. No notification is sent on either path.
    if (!m_bEnabled) return m_nCheck;
    m_nCheck = check;
    m_nState = CellOf(0);
    RepaintCell(*this);
    return m_nCheck;
}

BOOL CCheckButton::TakeImageQuietly(ImgResInfo* info) {
    // A failed load leaves the previous image and its measures in place. Success only stores the
    // fields and asks for no repaint.
    if (!info || !info->image) return 0;
    m_pImage = info->image;
    m_nImageWidth = info->width;
    m_nImageHeight = info->height;
    m_nImageCount = info->count;
    return 1;
}

BOOL CCheckButton::SetImage(UINT resId, CString type, int count) {
    if (!m_pManager) return 0;
    return TakeImageQuietly(m_pManager->AddImgResInfo(resId, type, count, TRUE));
}

BOOL CCheckButton::SetImage(const wchar_t* file, int count) {
    if (!m_pManager || !TakeImageQuietly(m_pManager->AddImgResInfo(file, count))) return 0;
    m_strImagePath = file;
    return 1;
}

// ---- CRadioButton ----

CRadioButton::CRadioButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {}

CRadioButton::~CRadioButton() = default;

void CRadioButton::DrawControl(HDC& dc, CRect clip) { CCheckButton::DrawControl(dc, clip); }

void CRadioButton::DrawCell(Gdiplus::Graphics& g, int i, int w, int h) {
    DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, i * w, ImageTop(h, m_nImageHeight));
    if (m_strTitle.IsEmpty()) return;
    const TextStyle style = TextStyleOf(*this, m_textHint);
    const Gdiplus::Size extent = MeasureTitle(style, m_strTitle);
    // Alignment 1 centres and 2 right-aligns the text, anything else starts at 0: a 60-pixel text
    // in a 120-pixel cell gets x = 30 when centred. The box width and the gap are added to x
    // afterwards.
    const int x = m_uAlignment == 1 ? (w - extent.Width) / 2 : m_uAlignment == 2 ? w - extent.Width : 0;
    const int y = m_uVAlignment == 4 ? (h - extent.Height) / 2 : m_uVAlignment == 8 ? h - extent.Height : 0;
    DrawTitle(g, style, m_strTitle,
              CellRect(i * w + x + m_nImageWidth + 8, y + 2, w - m_nImageWidth - x - 3, extent.Height),
              i == 3 || i == 7 ? Gdiplus::Color(kDisabledText) : m_textColor, Gdiplus::StringAlignmentNear,
              Gdiplus::StringAlignmentNear);
}

BOOL CRadioButton::OnControlKeyDown(UINT vk, UINT, UINT modifier) {
    if (vk != kSpace || modifier != 0 || !m_bFocus) return 0;
    if (m_bEnabled) {
        const int was = m_nCheck;
        m_nCheck = 1;
        m_nState = CellOf(0);
        // Space can check a radio button but not uncheck it. The group is walked only when the
        // check is new, while the key message below goes out for each accepted press.
        if (!was) {
            ResetGroupCheck();
            RepaintCell(*this);
        }
    }
    SendMessageW(BMC_KEY_CHANGE, 0, m_nCheck);
    return 1;
}

int CRadioButton::SetCheck(int check) {
    if (!m_bEnabled) return m_nCheck;
    const int old = m_nCheck;
    m_nCheck = check;
    m_nState = CellOf(0);
    // Any change of value unchecks the rest of the group, a change to 0 included; repeating the
    // present value leaves the siblings alone.
    if (check != old) ResetGroupCheck();
    RepaintCell(*this);
    return m_nCheck;
}

// Unlike SetCheck, this works on a disabled button and leaves the siblings alone, so the caller
// must keep the group consistent.
void CRadioButton::SetControlCheck(int check) {
    m_nCheck = check;
    m_nState = CellOf(0);
    RepaintCell(*this);
}

void CRadioButton::OnClicked() {
    m_nCheck = 1;
    // The siblings are cleared before the message, so its handler finds the group already settled.
    ResetGroupCheck();
    SendMessageW(BMC_CLICK, 0, 0);
}

// Sends no message: a sibling losing its check is reported only through the button that gained it.
void CRadioButton::UncheckByGroup() {
    m_nCheck = 0;
    m_nState = 0;
    RepaintCell(*this);
}

BOOL CRadioButton::ResetGroupCheck() {
    const wchar_t* className = GetClassNameW();
    const bool liveOnly = WalksLiveSiblingsOnly();
    // The visitor runs with the list's lock held, so work added to it must not wait for a thread
    // that needs that lock. A sibling is unchecked only if it passes the class test, is a
    // CRadioButton and has the same group name; with liveOnly, hidden or disabled ones keep their
    // check.
    return ForEachSibling(*this, [&](MControl* entry) {
        if (entry == this || !entry->IsClass(className)) return;
        if (liveOnly && (!entry->IsVisible() || !entry->IsEnabled())) return;
        auto* sibling = dynamic_cast<CRadioButton*>(entry);
        if (sibling && sibling->m_strGroupName == m_strGroupName) sibling->UncheckByGroup();
    });
}

// ---- CSelectButton ----

CSelectButton::CSelectButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible, BOOL enabled)
    : CRadioButton(parent, id, rect, title, visible, enabled) {
    SetTextColor(Gdiplus::Color(0xFEFFFFFF));
    // The strip has four cells instead of eight, which is why CellOf is replaced below to stay
    // within 0 to 3.
    m_nImageCount = 4;
}

CSelectButton::~CSelectButton() = default;

// Checked shows the selected cell 2, except while disabled.
int CSelectButton::CellOf(int look) const {
    if (look == 3) return 3;
    // A checked button gives 2 for normal, hover and pressed alike, so moving the pointer over it
    // causes no repaint.
    return m_nCheck ? 2 : look;
}

// ---- TextCheckButton ----

TextCheckButton::TextCheckButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                                 BOOL enabled)
    : CCheckButton(parent, id, rect, title, visible, enabled) {
    SetTextColor(Gdiplus::Color(0xFEFFFFFF));
}

TextCheckButton::~TextCheckButton() = default;

void TextCheckButton::DrawCell(Gdiplus::Graphics& g, int i, int w, int h) {
    DrawImageCell(g, m_pImage, m_nImageWidth, m_nImageHeight, i, i * w, ImageTop(h, m_nImageHeight));
    // Indexed by strip cell, so i must stay within 0 to 7. The second half is not a copy of the
    // first: cell 4 takes the pressed colour and cell 6 the normal one.
    const Gdiplus::Color colours[8] = {m_textColor,    m_hoverColor, m_pressedColor, m_disabledColor,
                                       m_pressedColor, m_hoverColor, m_textColor,    m_disabledColor};
    // Only cell 2 shifts the title; cell 6 keeps it in place.
    const int d = PressedOffset(i);
    DrawTitle(g, TextStyleOf(*this, m_textHint), m_strTitle, CellRect(i * w + d, d, w, h), colours[i],
              Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
}

BOOL TextCheckButton::OnControlKeyDown(UINT vk, UINT, UINT modifier) {
    if (vk != kSpace || modifier != 0 || !m_bFocus) return 0;
    SetCheck(!m_nCheck);
    // Reads m_nCheck again rather than assuming the toggle worked, since SetCheck refuses while
    // disabled.
    SendMessageW(BMC_KEY_CHANGE, 0, m_nCheck);
    return 1;
}

void TextCheckButton::SetTextButtonColor(Gdiplus::Color normal, Gdiplus::Color hover, Gdiplus::Color pressed,
                                         Gdiplus::Color disabled) {
    SetTextColor(normal);
    m_hoverColor = hover;
    m_pressedColor = pressed;
    m_disabledColor = disabled;
}

// ---- KeyLayerButton ----

KeyLayerButton::KeyLayerButton(MObject* parent, UINT id, CRect rect, const wchar_t* title, BOOL visible,
                               BOOL enabled)
    : CRadioButton(parent, id, rect, title, visible, enabled) {
    // A fixed name puts sibling buttons of this class into one group without any set-up, so
    // checking one unchecks the others.
    m_strGroupName = L"KeyLayerButton";
}

KeyLayerButton::~KeyLayerButton() = default;

void KeyLayerButton::DrawCell(Gdiplus::Graphics& g, int i, int w, int h) {
    const Gdiplus::Color dim(0xC8FFFFFF);
    // No image is drawn, so colour alone shows the state: opaque white in cell 0, the selection
    // colour in cells 4 and 5, and white at alpha 200 of 255 in the rest.
    const Gdiplus::Color colour = i == 0 ? Gdiplus::Color(0xFFFFFFFF) : (i == 4 || i == 5) ? Manager::m_select_color : dim;
    DrawTitle(g, TextStyleOf(*this, m_textHint), m_strTitle, CellRect(i * w, 0, w, h), colour,
              Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter);
}
