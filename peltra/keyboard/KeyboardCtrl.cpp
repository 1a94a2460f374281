#include "KeyboardCtrl.h"

#include "BackdropLayers.h"
#include "CKeyboardTips.h"
#include "ControlFactory.h"
#include "KeyLookChange.h"
#include "MRender.h"
#include "Manager.h"
#include "SkinImage.h"

namespace {

// The picture whose own repaint request this thread is making (its drawing cache is
// cleared for new key values only; the pixels beneath stay).
thread_local const KeyboardCtrl* t_ownRequest = nullptr;

MControl* CreateKeyboard(const ControlCreateArgs& a) { return new KeyboardCtrl(a.parent, a.id, a.rect, a.visible); }

const ControlRegistration kWindowKeyboard(ControlFactory::Window(), L"KeyboardCtrl", &CreateKeyboard);
const ControlRegistration kPanelKeyboard(MPanel::Factory(), L"KeyboardCtrl", &CreateKeyboard);

void LoadSkinImage(const CString& name, SharedImages::Image& slot) {
    int width = 0, height = 0;
    ::LoadSkinImage(name, slot, width, height);
}

}  // namespace

KeyboardCtrl::KeyboardCtrl(MObject* parent, UINT id, CRect rect, BOOL visible)
    : MPanel(parent, id, rect, visible),
      m_borderColor(Manager::m_keyboard_bordercolor.GetValue()),
      m_centerFormat(std::make_unique<Gdiplus::StringFormat>()),
      m_nearFormat(std::make_unique<Gdiplus::StringFormat>()),
      m_textBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFFFFFF))),
      m_shadowBrush(std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFF505050))) {
    m_centerFormat->SetAlignment(Gdiplus::StringAlignmentCenter);
    m_centerFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
    m_nearFormat->SetAlignment(Gdiplus::StringAlignmentNear);
    m_nearFormat->SetLineAlignment(Gdiplus::StringAlignmentCenter);
}

KeyboardCtrl::~KeyboardCtrl() {
    if (m_pTips) {
        if (::IsWindow(m_pTips->GetSafeHwnd())) m_pTips->DestroyWindow();
        delete m_pTips;
    }
    ClearItem();
}

// ---- Overridden slots ----

void KeyboardCtrl::InitControl(PaintManager* manager) {
    MPanel::InitControl(manager);
    SetControlRect(m_rect);
}

LRESULT KeyboardCtrl::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    return MPanel::OnMessage(ctrlId, code, wParam, lParam);
}

void KeyboardCtrl::SetControlRect(CRect rect) {
    {
        // The worker may be setting the layout size right now: the rectangle, the size
        // and the offset change together.
        ScopedLock lock(m_keyLock);
        m_rect = rect;
        if (!rect.IsRectEmpty() && m_nLayoutWidth != 0 && m_nLayoutHeight != 0) RecomputeOffset();
    }
    // Another place has other pixels beneath.
    m_backdrop.Stale();
    PrepareBackdropLayer();
    RequestRepaint();
}

void KeyboardCtrl::PrepareBackdropLayer() {
    // The image stretched to the picture's size while the picture waits to be drawn.
    if (!m_rect.IsRectEmpty()) BackdropLayers::Shared().Prepare(m_pKeyboardImage, m_rect.Width(), m_rect.Height());
}

void KeyboardCtrl::SetUpdate(BOOL valid, DWORD value) {
    if (!valid && t_ownRequest != this) m_backdrop.Stale();
    MPanel::SetUpdate(valid, value);
}

BOOL KeyboardCtrl::OnControlTimer() {
    if (!m_bVisible) return 0;
    m_nRun = 1;
    return 1;
}

// The pointer handlers are in KeyboardCtrlSelect.cpp.

BOOL KeyboardCtrl::OnControlKeyDown(UINT vk, UINT repeat, UINT flags) {
    return MControl::OnControlKeyDown(vk, repeat, flags);
}

// ---- Layout ----

void KeyboardCtrl::SetWidthAndHeight(int width, int height) {
    ScopedLock lock(m_keyLock);
    m_nLayoutWidth = width;
    m_nLayoutHeight = height;
    if (!m_rect.IsRectEmpty()) RecomputeOffset();
}

POINT KeyboardCtrl::GetPictureOffset() const {
    ScopedLock lock(m_keyLock);
    return {m_nOffsetX, m_nOffsetY};
}

void KeyboardCtrl::RecomputeOffset() {
    // The caller holds the key-list lock.
    // Integer division truncates towards zero: a layout wider than the control gets a
    // negative offset.
    m_nOffsetX = (m_rect.Width() - m_nLayoutWidth) / 2;
    m_nOffsetY = (m_rect.Height() - m_nLayoutHeight) / 2;
}

CRect KeyboardCtrl::GetRealRect(CRect rect) {
    rect.OffsetRect(m_nOffsetX, m_nOffsetY);
    return rect;
}

void KeyboardCtrl::RequestRepaint() {
    if (!m_bVisible || !m_pParent) return;
    const KeyboardCtrl* outer = t_ownRequest;
    t_ownRequest = this;
    m_pParent->OnControlUpdate(m_rect, 1, this);
    t_ownRequest = outer;
}

// ---- Images ----

void KeyboardCtrl::SetKeyboardImage(CString name) {
    LoadSkinImage(name, m_pKeyboardImage);
    // A new image at the old address must not pass for the kept one.
    m_backdrop.Stale();
    PrepareBackdropLayer();
}

void KeyboardCtrl::SetKeyState1Image(CString name) {
    int width = 0;
    LoadSkinImage(name, m_pKeyState1, width, m_nState1CellHeight);
    m_nState1CellWidth = width / kBadgeCells;
}

void KeyboardCtrl::SetKeyState2Image(CString name) { LoadSkinImage(name, m_pKeyState2); }
void KeyboardCtrl::SetKeyState3Image(CString name) { LoadSkinImage(name, m_pKeyState3); }

// ---- Keys ----

int KeyboardCtrl::AddKeyItem(CString name, CString desc, int code, CRect rect, CString icon, int color) {
    auto* key = new KEY_INFO{};
    key->code = code;
    key->name = name;
    key->desc = desc;
    key->rect = rect;
    key->color = static_cast<DWORD>(color);
    key->actuation = 36;
    key->pressSensitivity = 2;
    key->releaseSensitivity = 5;
    key->topDeadZone = 2;
    key->bottomDeadZone = 5;
    SharedImages::Image keyIcon;
    if (!icon.IsEmpty()) LoadSkinImage(icon, keyIcon, key->iconWidth, key->iconHeight);
    key->icon = keyIcon.get();
    // The worker adds keys while the UI thread may be drawing: the index is the count at
    // the moment the record joins the list.
    ScopedLock lock(m_keyLock);
    if (keyIcon) m_keyIcons.push_back(std::move(keyIcon));
    key->index = static_cast<int>(m_keys.size());
    m_keys.push_back(key);
    m_firstKeyOfCode.emplace(code, key);   // a later key of the same code is not the first
    return key->index;
}

void KeyboardCtrl::ClearItem() {
    ScopedLock lock(m_keyLock);
    for (KEY_INFO* key : m_keys) delete key;
    m_keys.clear();
    m_firstKeyOfCode.clear();
    m_keyIcons.clear();
    m_colorsBeforeClick.clear();
    m_nHoverIndex = -1;
    m_nCurIndex = -1;
}

KEY_INFO* KeyboardCtrl::FindKey(int code) {
    const auto found = m_firstKeyOfCode.find(code);
    if (found != m_firstKeyOfCode.end() && found->second->code == code) return found->second;
    // The records are the owner's to write (GetKeyItems): a code not indexed, or changed
    // there since its key was added, is looked for as the list holds it now.
    for (KEY_INFO* key : m_keys) {
        if (key->code == code) return key;
    }
    return nullptr;
}

void KeyboardCtrl::SetKeyItemInfo(int code, CString name, int type, CString tip1) {
    ScopedLock lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) {
        key->name = name;
        key->type = type;
        key->tip1 = tip1;
    }
}

void KeyboardCtrl::SetKeyDesc(int code, CString text) {
    ScopedLock lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) {
        key->name = text;
        key->desc = text;
    }
}

void KeyboardCtrl::SetKeyboardCtrlMode(int mode) { m_nMode = mode; }

void KeyboardCtrl::SetKeyColor(int code, DWORD color) {
    ScopedLock lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) ChangeKeyLook(*key, [color](KEY_INFO& k) { k.color = color; });
}

void KeyboardCtrl::RepaintChangedKeys() {
    CRect places;
    {
        ScopedLock lock(m_keyLock);
        places = m_changedPlaces;
        m_changedPlaces.SetRectEmpty();
        if (places.IsRectEmpty() || !m_bVisible || !m_pParent) return;
        places.OffsetRect(m_rect.left, m_rect.top);
        places &= m_rect;
    }
    if (places.IsRectEmpty()) return;
    if (!RedrawsChangedKeys()) {
        RequestRepaint();
        return;
    }
    // The kept picture stays valid: the next paint of these places draws the changed keys
    // into it and copies it there.
    m_keysChanged = true;
    m_pParent->OnControlUpdate(places, FALSE, this);
}

void KeyboardCtrl::SetKeyboardColor(DWORD color) {
    m_keyboardColor = 0xFF000000 | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}
