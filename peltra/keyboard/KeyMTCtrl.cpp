#include "KeyMTCtrl.h"

#include "ControlFactory.h"
#include "MPanel.h"

namespace {

MControl* CreateMTEditor(const ControlCreateArgs& a) {
    return new KeyMTCtrl(a.parent, a.id, a.rect, a.visible, a.enabled);
}

const ControlRegistration kWindowMTEditor(ControlFactory::Window(), L"KeyMTCtrl", &CreateMTEditor);
const ControlRegistration kPanelMTEditor(MPanel::Factory(), L"KeyMTCtrl", &CreateMTEditor);

// Mod-tap: slots 80 pixels apart, the current or hovered one highlighted.
constexpr KeySlotLook kModTapLook{80, true, 0xFF646464, 1.0f, 0xFFF7F7F7, false};
// Toggle: every slot in one place, always highlighted, and always current.
constexpr KeySlotLook kToggleLook{0, true, 0xFF3F4440, 2.0f, 0xFFF7F7F7, true};

}  // namespace

KeyMTCtrl::KeyMTCtrl(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : KeySlotEditor(parent, id, rect, visible, enabled) {}

KeyMTCtrl::~KeyMTCtrl() = default;

void KeyMTCtrl::DrawControl(HDC& dc, CRect) {
    DrawSlots(dc, m_slots.type == 2 ? &kModTapLook : m_slots.type == 4 ? &kToggleLook : nullptr);
}

void KeyMTCtrl::SetCurValue(CString name, int code, int second) { PutCurrentKey(name, code, second, true); }
