// How the keyboard picture notes a key's change: in the modes that draw changed keys
// only, the key's places as last drawn and as it looks now join the changed places when
// the two looks differ (also for values the program wrote into the record itself before
// asking); in the other modes, and for a key not drawn yet, the whole picture is to be
// drawn again. The caller holds the key-list lock.
#pragma once

#include "KeyboardCtrl.h"

// The two-row Enter: a cap of the Enter key taller than one row, drawn in its own shape.
inline bool IsTallEnter(const KEY_INFO& key, const CRect& cap) {
    constexpr int kEnterCode = 40;
    constexpr int kTallEnterHeight = 50;   // a cap taller than this is a two-row Enter
    return key.code == kEnterCode && cap.Height() > kTallEnterHeight;
}

// Whether the pointer over the key lights it: only the key-mapping modes draw the
// hovered key (the advanced-key mode only the two-row Enter); the others draw it as any
// other key.
inline bool HoverLights(int mode, const KEY_INFO& key, const CRect& cap) {
    return mode == CustomMode || (mode == AdvKeyMode && IsTallEnter(key, cap));
}

template <typename Change>
void KeyboardCtrl::ChangeKeyLook(KEY_INFO& key, Change change) {
    change(key);
    const size_t at = static_cast<size_t>(key.index);
    if (!RedrawsChangedKeys() || !m_drawn.valid || at >= m_drawn.keys.size() || m_drawn.keys[at].key != &key) {
        m_changedPlaces = CRect(0, 0, m_rect.Width(), m_rect.Height());
        return;
    }
    const KeyLook now = KeyLookOf(key);
    if (now == m_drawn.keys[at]) return;
    m_changedPlaces |= m_drawn.keys[at].Reach();
    m_changedPlaces |= now.Reach();
}
