#include "KeySOCDCtrl.h"

#include "ControlCache.h"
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
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

KeySOCDCtrl::~KeySOCDCtrl() = default;

void KeySOCDCtrl::DrawControl(HDC& dc, CRect) {
    const int type = m_slots.type;
    const KeySlotLook* look = type == 6 || type == 8 || type == 10 ? &kBoundKeysLook : nullptr;
    DrawThroughCache(*this, m_memSurface, dc, [&](HDC memory, int, int) { m_slots.Draw(memory, look, *this); });
}

BOOL KeySOCDCtrl::OnControlMouseMove(UINT, CPoint pt) { return m_slots.MouseMove(*this, pt); }
BOOL KeySOCDCtrl::OnControlLButtonDown(UINT, CPoint) { return m_slots.ButtonDown(*this); }
BOOL KeySOCDCtrl::OnControlLButtonUp(UINT, CPoint pt) { return m_slots.ButtonUp(*this, pt); }

void KeySOCDCtrl::SetCtrlType(int type) { m_slots.type = type; }
void KeySOCDCtrl::AddItem(CString name, int value) { m_slots.Add(name, value); }

void KeySOCDCtrl::DeleteAllItems() {
    m_slots.Clear();
    RequestRepaint();
}

void KeySOCDCtrl::SetSelectItem(int index) {
    if (m_slots.Select(index)) RequestRepaint();
}

void KeySOCDCtrl::SetCurValue(CString name, int code, int second) {
    if (m_slots.PutCurrent(name, code, second, false)) RequestRepaint();
}

void KeySOCDCtrl::SetItemValue(int index, CString name, int code, int second) {
    if (m_slots.Put(index, name, code, second)) RequestRepaint();
}

void KeySOCDCtrl::GetItemValue(int index, CString& name, int& code, int& second) {
    m_slots.Get(index, name, code, second);
}

void KeySOCDCtrl::DragMove(CPoint point) { m_slots.DragMove(*this, point); }
