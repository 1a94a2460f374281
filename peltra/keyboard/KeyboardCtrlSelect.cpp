// Picking keys with the pointer: the hover and current key, checked keys, frame select,
// the advanced-key picks, the lookups the pages make after a drop, and the key tip.
//
// The worker may empty and refill the keys between two pointer messages, so a stored
// hover or current index is checked against the key count under the lock before any
// record is touched. Notifications and repaint requests are made after the lock is
// released: the parent's handler may call back into the picture.
#include "CKeyboardTips.h"
#include "KeyLookChange.h"
#include "KeyboardCtrl.h"
#include "Manager.h"
#include "WindowScale.h"

#include <algorithm>

namespace {

// Notification codes of the picture (wParam and lParam as the handlers below give them).
constexpr UINT kPressed = BMC_LBUTTON_DOWN;
constexpr UINT kReleased = BMC_CLICK;
constexpr UINT kRightReleased = BMC_RBUTTON_UP;

constexpr DWORD kTipWindowStyle = 0x96000080;
constexpr int kMinimumFrame = 6;  // a narrower or lower frame selects nothing

bool IsOneKeyKind(int type) { return type >= ADVKEY_DKS && type <= ADVKEY_TGL; }
bool IsPairKind(int type) { return type >= ADVKEY_RS && type <= ADVKEY_OKS; }
bool IsAdvancedKind(int type) { return IsOneKeyKind(type) || IsPairKind(type); }

}  // namespace

// ---- Hit testing ----

CRect KeyboardCtrl::CapInWindow(const KEY_INFO& key) {
    CRect cap = GetRealRect(CRect(key.rect));
    cap.OffsetRect(m_rect.left, m_rect.top);
    return cap;
}

int KeyboardCtrl::KeyAtPoint(CPoint pt) {
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (CapInWindow(*m_keys[i]).PtInRect(pt)) return static_cast<int>(i);
    return -1;
}

int KeyboardCtrl::ValidIndex(int index) const {
    return index >= 0 && index < static_cast<int>(m_keys.size()) ? index : -1;
}

// ---- Pointer ----

BOOL KeyboardCtrl::OnControlMouseMove(UINT flags, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_nFrameSelect && (flags & MK_LBUTTON) && m_nMode != AdvKeyMode) {
        // Dragging with frame select checks every key the pointer passes and unchecks none.
        if (!m_rect.PtInRect(pt)) return 1;
        m_nDragging = 1;
        {
            ScopedLock lock(m_keyLock);
            m_nHoverIndex = KeyAtPoint(pt);
            if (m_nHoverIndex >= 0) {
                KEY_INFO* key = m_keys[m_nHoverIndex];
                m_nCurKeyValue = key->code;
                key->checked = 1;
            }
        }
        RequestRepaint();
        return 1;
    }
    m_cutTips.FollowPointer(*this, pt);
    const int previous = m_nHoverIndex;
    // Whether the picture shows the change: a move between keys that look the same under
    // the pointer draws nothing again.
    bool shown = false;
    {
        ScopedLock lock(m_keyLock);
        if (m_rect.PtInRect(pt)) {
            const int hover = ValidIndex(m_nHoverIndex);
            if (hover >= 0 && CapInWindow(*m_keys[hover]).PtInRect(pt)) return 1;
            m_nHoverIndex = KeyAtPoint(pt);
        } else {
            m_nHoverIndex = -1;
        }
        for (int index : {ValidIndex(previous), ValidIndex(m_nHoverIndex)}) {
            if (index >= 0) shown = shown || HoverLights(m_nMode, *m_keys[index], GetRealRect(CRect(m_keys[index]->rect)));
        }
    }
    // While the fast timer runs the picture is repainted at every tick anyway.
    if (m_nHoverIndex == previous || m_nRun) return 0;
    if (shown) RequestRepaint();
    return 1;
}

BOOL KeyboardCtrl::OnControlLButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    m_nDragging = 0;
    // A plain click starts a new selection; Ctrl adds to it.
    if (!m_nFrameSelect && !(Manager::ReadKeyState(VK_CONTROL) & 0x8000) && m_nMode != AdvKeyMode)
        ResetAllItemCheck(0);
    const int previous = m_nCurIndex;
    bool checksReset = false;
    if (!m_rect.PtInRect(pt)) {
        m_nPressX = m_nPressY = m_nEndX = m_nEndY = 0;
    } else {
        m_nPressX = m_nEndX = pt.x;
        m_nPressY = m_nEndY = pt.y;
        m_nCurKeyValue = 0;
        int code = 0;
        {
            ScopedLock lock(m_keyLock);
            m_nCurIndex = ValidIndex(m_nHoverIndex);
            if (m_nCurIndex >= 0) {
                KEY_INFO& key = *m_keys[m_nCurIndex];
                code = key.code;
                m_nCurKeyValue = code;
                if (m_nFrameSelect) {
                    key.checked = key.checked ? 0 : 1;
                    ToggleKeyColor(key);
                } else if (m_nMode == AdvKeyMode && !PickAdvancedKey(key, checksReset)) {
                    m_nCurIndex = -1;
                }
            }
        }
        SendMessageW(kPressed, static_cast<WPARAM>(m_nCurIndex), static_cast<LPARAM>(code));
    }
    if (m_nCurIndex != previous || m_nFrameSelect || checksReset) RequestRepaint();
    return 1;
}

void KeyboardCtrl::ToggleKeyColor(KEY_INFO& key) {
    // A click paints the key in the chosen colour, whatever colour it shows (one read
    // from the keyboard, say); a click on a key that shows the chosen colour takes it
    // back to the colour it had before.
    if (key.color != m_toggleColor) {
        m_colorsBeforeClick[key.code] = key.color;
        key.color = m_toggleColor;
        return;
    }
    auto before = m_colorsBeforeClick.find(key.code);
    key.color = before != m_colorsBeforeClick.end() ? before->second : 0;
    if (before != m_colorsBeforeClick.end()) m_colorsBeforeClick.erase(before);
}

bool KeyboardCtrl::PickAdvancedKey(KEY_INFO& key, bool& checksReset) {
    if (!m_nAdvKeySelectFlag) return false;
    if (IsAdvancedKind(key.type)) {
        // A key that already is an advanced key can only be picked while no kind is being
        // edited; it becomes the only pick, earlier checks stay.
        if (IsAdvancedKind(m_nAdvKeyType)) return false;
        ClearSelectItem();
        m_advSelection.push_back({0, key.code});
        key.checked = 1;
        return true;
    }
    if (IsOneKeyKind(m_nAdvKeyType)) {
        SetAllChecks(0);
        checksReset = true;
        m_advSelection.push_back({0, key.code});
        key.checked = 1;
        return true;
    }
    if (!IsPairKind(m_nAdvKeyType)) return false;
    if (key.checked) {
        // Unpicking a key frees its slot for the next pick.
        key.checked = 0;
        m_nNextPickSlot = DeleteSelectItem(key.code);
        m_nCurIndex = -1;
        return true;
    }
    if (m_nNextPickSlot == 0) {
        m_advSelection.push_back({0, key.code});
        key.checked = 1;
        m_nNextPickSlot = 1;
        return true;
    }
    if (m_nNextPickSlot == 1 && m_advSelection.size() < 2) {
        m_advSelection.push_back({1, key.code});
        key.checked = 1;
        return true;
    }
    return false;
}

BOOL KeyboardCtrl::OnControlLButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled) return 0;
    if (m_nDragging) {
        m_nDragging = 0;
        m_nPressX = m_nPressY = m_nEndX = m_nEndY = 0;
        RequestRepaint();
    }
    if (m_rect.PtInRect(pt)) {
        if (m_nCurIndex == -1) m_nCurKeyValue = -1;
        SendMessageW(kReleased, static_cast<WPARAM>(m_nCurIndex), 0);
    }
    return 1;
}

BOOL KeyboardCtrl::OnControlRButtonDown(UINT, CPoint pt) {
    if (!m_bEnabled || m_nMode == AdvKeyMode || !m_nFrameSelect) return 0;
    if (m_rect.PtInRect(pt)) {
        m_nPressX = pt.x;
        m_nPressY = pt.y;
    } else {
        m_nDragging = 0;
        m_nPressX = m_nPressY = m_nEndX = m_nEndY = 0;
    }
    return 1;
}

BOOL KeyboardCtrl::OnControlRButtonUp(UINT, CPoint pt) {
    if (!m_bEnabled || m_nMode == AdvKeyMode) return 0;
    if (m_rect.PtInRect(pt)) {
        // A right click unchecks the key under the pointer.
        bool unchecked = false;
        {
            ScopedLock lock(m_keyLock);
            const int hover = ValidIndex(m_nHoverIndex);
            if (hover >= 0) {
                m_keys[hover]->checked = 0;
                unchecked = true;
            }
        }
        m_nCurIndex = -1;
        m_nCurKeyValue = -1;
        if (unchecked) RequestRepaint();
        SendMessageW(kRightReleased, static_cast<WPARAM>(-1), 0);
    }
    if (m_nDragging) {
        m_nDragging = 0;
        m_nPressX = m_nPressY = m_nEndX = m_nEndY = 0;
    }
    return 1;
}

void KeyboardCtrl::DragMove(CPoint pt) {
    if (!m_bEnabled) return;
    const int previous = m_nHoverIndex;
    if (m_rect.PtInRect(pt)) {
        ScopedLock lock(m_keyLock);
        const int hover = ValidIndex(m_nHoverIndex);
        if (hover >= 0 && CapInWindow(*m_keys[hover]).PtInRect(pt)) return;
        m_nHoverIndex = KeyAtPoint(pt);
    } else {
        m_nHoverIndex = -1;
    }
    if (m_nHoverIndex != previous) RequestRepaint();
}

int KeyboardCtrl::GetKeyCodeByPoint(CPoint pt) {
    int code = 0;
    {
        ScopedLock lock(m_keyLock);
        const int index = KeyAtPoint(pt);
        if (index >= 0) code = m_keys[index]->code;
    }
    RequestRepaint();
    return code;
}

void KeyboardCtrl::CalFrameSelect() {
    CRect frame(m_nPressX, m_nPressY, m_nEndX, m_nEndY);
    frame.NormalizeRect();
    const bool empty = frame.Width() < kMinimumFrame || frame.Height() < kMinimumFrame;
    ScopedLock lock(m_keyLock);
    for (KEY_INFO* key : m_keys) {
        const CRect cap = CapInWindow(*key);
        CRect meet;
        key->checked = !empty && meet.IntersectRect(&cap, &frame) ? 1 : 0;
    }
}

// ---- Selection ----

int KeyboardCtrl::GetCheckItemCount() {
    ScopedLock lock(m_keyLock);
    int count = 0;
    for (const KEY_INFO* key : m_keys)
        if (key->checked) ++count;
    return count;
}

void KeyboardCtrl::SetKeyCheck(int code, int value) {
    ScopedLock lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) key->checked = value;
}

void KeyboardCtrl::InvertSelectItem() {
    {
        ScopedLock lock(m_keyLock);
        for (KEY_INFO* key : m_keys) key->checked = key->checked ? 0 : 1;
        m_nCurIndex = -1;
    }
    RequestRepaint();
}

void KeyboardCtrl::ResetAllItemCheck() {
    bool changed = false;
    {
        ScopedLock lock(m_keyLock);
        changed = !ChecksAlready(0);
        for (KEY_INFO* key : m_keys) key->checked = 0;
        m_nCurIndex = -1;
    }
    if (changed) RequestRepaint();
}

bool KeyboardCtrl::ChecksAlready(int value) const {
    if (m_nCurIndex != -1) return false;
    return std::all_of(m_keys.begin(), m_keys.end(), [value](const KEY_INFO* key) { return key->checked == value; });
}

void KeyboardCtrl::SetAllChecks(int value) {
    for (KEY_INFO* key : m_keys) key->checked = value;
    m_nCurIndex = -1;
    ClearSelectItem();
}

void KeyboardCtrl::ResetAllItemCheck(int value) {
    bool changed = false;
    {
        ScopedLock lock(m_keyLock);
        changed = !ChecksAlready(value);
        SetAllChecks(value);
    }
    // Drawing every key anew is the picture's dearest paint: none is asked for when no
    // key's look changes (an editor cancelled before any key was picked).
    if (changed) RequestRepaint();
}

int KeyboardCtrl::GetSelectKey() {
    ScopedLock lock(m_keyLock);
    for (const KEY_INFO* key : m_keys)
        if (key->checked) return key->code >= 1 && key->code <= 255 ? key->code : -1;
    return -1;
}

void KeyboardCtrl::SetCurrentKeyValue(int value) {
    m_nCurKeyValue = value;
    if (m_nMode == AdvKeyMode) {
        // Here the current key value is what is picked: the value's low half becomes the
        // pick of slot 0, its high half the pick of slot 1.
        ClearSelectItem();
        const int first = value > 0 ? value & 0xFFFF : 0;
        const int second = value > 0 ? (value >> 16) & 0xFFFF : 0;
        if (first) m_advSelection.push_back({0, first});
        if (second) m_advSelection.push_back({1, second});
        m_nNextPickSlot = first ? 1 : 0;
    }
    if (value != -1) return;
    m_nCurIndex = -1;
    RequestRepaint();
}

int KeyboardCtrl::GetCurrentKeyValue() {
    if (m_nMode != AdvKeyMode) return m_nCurKeyValue;
    const auto low = [](int code) { return static_cast<unsigned>(code) & 0xFFFFu; };
    switch (m_advSelection.size()) {
        case 0: return 0;
        case 1: {
            const AdvKeySelection& only = m_advSelection[0];
            return static_cast<int>(only.slot == 0 ? low(only.code) : low(only.code) << 16);
        }
        default: {
            // The first entry counts as slot 1 unless it is slot 0.
            const AdvKeySelection& first = m_advSelection[0];
            const AdvKeySelection& second = m_advSelection[1];
            const AdvKeySelection& slot0 = first.slot == 0 ? first : second;
            const AdvKeySelection& slot1 = first.slot == 0 ? second : first;
            return static_cast<int>((low(slot1.code) << 16) | low(slot0.code));
        }
    }
}

int KeyboardCtrl::DeleteSelectItem(int code) {
    for (auto entry = m_advSelection.begin(); entry != m_advSelection.end(); ++entry) {
        if (entry->code != code) continue;
        const int slot = entry->slot;
        m_advSelection.erase(entry);
        return m_advSelection.empty() ? 0 : slot;
    }
    return m_advSelection.empty() ? 0 : -1;
}

void KeyboardCtrl::ClearSelectItem() {
    m_advSelection.clear();
    m_nNextPickSlot = 0;
}

// ---- Key tips ----

void KeyboardCtrl::SetTipKey(int code, CString tip1, CString tip2) {
    ScopedLock lock(m_keyLock);
    if (KEY_INFO* key = FindKey(code)) {
        key->tip1 = tip1;
        key->tip2 = tip2;
    }
}

void KeyboardCtrl::ResetTipKey() {
    ScopedLock lock(m_keyLock);
    for (KEY_INFO* key : m_keys) {
        key->tip1.Empty();
        key->tip2.Empty();
    }
}

void KeyboardCtrl::SetTips(KEY_INFO* key, CRect cap, bool show) {
    if (!m_bTipsEnabled) return;
    const HWND owner = m_pManager ? m_pManager->GetPaintWnd() : nullptr;
    if (!m_pTips) {
        m_pTips = new CKeyboardTips;
        m_pTips->Create(owner, L"KeyboardTip Window", kTipWindowStyle, 0, CRect());
        m_pTips->LoadBKImage(L"img_tip_bk.png");
    }
    if (!show) {
        m_pTips->ShowWindow(SW_HIDE);
        return;
    }
    if (!key) return;
    POINT anchor = {cap.left + cap.Width() / 2, cap.top};
    if (owner) WindowScale::ComposedToScreen(owner, &anchor);
    {
        ScopedLock lock(m_keyLock);
        if (!key->tip1.IsEmpty() || !key->tip2.IsEmpty())
            m_pTips->SetAirBladderMsg(key->desc.GetString(), key->tip1.GetString(), key->tip2.GetString(), anchor);
        else
            m_pTips->SetAirBladderMsg(key->desc.GetString(), L"Keyboard", key->desc.GetString(), anchor);
    }
    m_pTips->ShowWindow(SW_SHOW);
}
