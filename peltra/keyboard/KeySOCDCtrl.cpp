/*
 * An editor for bound keys that supplies only its slot look and the types it is drawn for, leaving
 * the slots, the pointer and the notifications to KeySlotEditor.
 */
#include "KeySOCDCtrl.h"

#include "ControlFactory.h"
#include "MPanel.h"

namespace {

MControl* CreateSOCDEditor(const ControlCreateArgs& a) {
    return new KeySOCDCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowSOCDEditor(ControlFactory::Window(), L"KeySOCDCtrl", &CreateSOCDEditor);
const ControlRegistration kPanelSOCDEditor(MPanel::Factory(), L"KeySOCDCtrl", &CreateSOCDEditor);

// Bound keys: slots 75 pixels apart, a thin frame and no highlight.
constexpr KeySlotLook kBoundKeysLook{75, false, 0xFF3F4440, 1.0f, 0xFFE8E8E8, false};

}  // namespace

KeySOCDCtrl::KeySOCDCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : KeySlotEditor(parent, id, rect, visible, enabled) {}

KeySOCDCtrl::~KeySOCDCtrl() = default;

// For a type other than 6, 8 or 10 the look is null and the row paints nothing.
void KeySOCDCtrl::DrawControl(HDC& dc, CRect) {
    const int type = m_slots.type;
    DrawSlots(dc, type == 6 || type == 8 || type == 10 ? &kBoundKeysLook : nullptr);
}

// Without advance the filled slot stays current, so the next key replaces this one.
void KeySOCDCtrl::SetCurValue(CString name, int code, int second) { PutCurrentKey(name, code, second, false); }
