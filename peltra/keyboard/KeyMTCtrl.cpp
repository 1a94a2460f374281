#include "KeyMTCtrl.h"

#include "ControlCache.h"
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
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

KeyMTCtrl::~KeyMTCtrl() = default;

void KeyMTCtrl::DrawControl(HDC& dc, CRect) {
    const KeySlotLook* look = m_slots.type == 2 ? &kModTapLook : m_slots.type == 4 ? &kToggleLook : nullptr;
    DrawThroughCache(*this, m_memSurface, dc, [&](HDC memory, int, int) { m_slots.Draw(memory, look, *this); });
}

BOOL KeyMTCtrl::OnControlMouseMove(UINT, CPoint pt) { return m_slots.MouseMove(*this, pt); }
BOOL KeyMTCtrl::OnControlLButtonDown(UINT, CPoint) { return m_slots.ButtonDown(*this); }
BOOL KeyMTCtrl::OnControlLButtonUp(UINT, CPoint pt) { return m_slots.ButtonUp(*this, pt); }

void KeyMTCtrl::SetCtrlType(int type) { m_slots.type = type; }
void KeyMTCtrl::AddItem(CString name, int value) { m_slots.Add(name, value); }

void KeyMTCtrl::DeleteAllItems() {
    m_slots.Clear();
    RequestRepaint();
}

void KeyMTCtrl::SetSelectItem(int index) {
    if (m_slots.Select(index)) RequestRepaint();
}

void KeyMTCtrl::SetCurValue(CString name, int code, int second) {
    if (m_slots.PutCurrent(name, code, second, true)) RequestRepaint();
}

void KeyMTCtrl::SetItemValue(int index, CString name, int code, int second) {
    if (m_slots.Put(index, name, code, second)) RequestRepaint();
}

void KeyMTCtrl::GetItemValue(int index, CString& name, int& code, int& second) {
    m_slots.Get(index, name, code, second);
}

void KeyMTCtrl::DragMove(CPoint point) { m_slots.DragMove(*this, point); }
