/*
 * Joins a font-carrying control to a row of key slots: control events and setters are passed on to
 * m_slots, and a repaint is requested where the row reports a change. Derived editors choose the
 * look in DrawControl and decide in SetCurValue whether the current slot advances.
 */
#include "KeySlotEditor.h"

#include "ControlCache.h"

KeySlotEditor::KeySlotEditor(MObject* parent, UINT id, CRect rect, BOOL visible, BOOL enabled)
    : MControlFont(parent, id, rect, L"", visible, enabled, 1) {}

KeySlotEditor::~KeySlotEditor() = default;

void KeySlotEditor::DrawSlots(HDC& dc, const KeySlotLook* look) {
    DrawThroughCache(*this, m_memSurface, dc, [&](HDC memory, int, int) { m_slots.Draw(memory, look, *this); });
}

BOOL KeySlotEditor::OnControlMouseMove(UINT, CPoint pt) { return m_slots.MouseMove(*this, pt); }
BOOL KeySlotEditor::OnControlLButtonDown(UINT, CPoint) { return m_slots.ButtonDown(*this); }
BOOL KeySlotEditor::OnControlLButtonUp(UINT, CPoint pt) { return m_slots.ButtonUp(*this, pt); }

// Neither this nor AddItem asks for a repaint; the new type or slot shows at the next one.
void KeySlotEditor::SetCtrlType(int type) { m_slots.type = type; }
void KeySlotEditor::AddItem(CString name, int value) { m_slots.Add(name, value); }

void KeySlotEditor::DeleteAllItems() {
    m_slots.Clear();
    RequestRepaint();
}

void KeySlotEditor::SetSelectItem(int index) {
    if (m_slots.Select(index)) RequestRepaint();
}

void KeySlotEditor::PutCurrentKey(const CString& name, int code, int second, bool advance) {
    if (m_slots.PutCurrent(name, code, second, advance)) RequestRepaint();
}

void KeySlotEditor::SetItemValue(int index, CString name, int code, int second) {
    if (m_slots.Put(index, name, code, second)) RequestRepaint();
}

// An index that names no slot leaves the three outputs as the caller set them.
void KeySlotEditor::GetItemValue(int index, CString& name, int& code, int& second) {
    m_slots.Get(index, name, code, second);
}

void KeySlotEditor::DragMove(CPoint point) { m_slots.DragMove(*this, point); }
