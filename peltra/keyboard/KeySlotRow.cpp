/*
 * Keeps a row of key slots, paints them and turns pointer events into a hovered slot, a current
 * slot and messages to the parent. Draw gives each slot its rectangle, relative to the control,
 * and hit testing relies on those rectangles, so a slot can be hit only after it has been drawn.
 * Moves set the hover, a press or a drag makes the hovered slot current, and PutCurrent writes a
 * key into the current one. The slot list is guarded by the lock, which methods may take again
 * while holding it.
 */
#include "KeySlotRow.h"

#include <algorithm>

#include "ButtonStrip.h"
#include "MControlFont.h"
#include "MRender.h"

namespace {

constexpr int kFirstX = KeySlotGeometry::kLeft;
constexpr int kTop = KeySlotGeometry::kTop;
constexpr int kSlotSize = KeySlotGeometry::kSize;
constexpr Gdiplus::ARGB kMarkedFrame = 0xFF3F4440;
// The smallest size a key's name shrinks to before it is cut short.
constexpr int kSmallestName = 9;

void RequestRepaint(MControl& control) {
    if (control.IsVisible() && control.GetParantObject())
        control.GetParantObject()->OnControlUpdate(control.GetRect(), TRUE, &control);
}

}  // namespace

KeySlotRow::~KeySlotRow() {
    ScopedLock guard(lock);
    slots.clear();
}

void KeySlotRow::Add(CString name, int code) {
    auto slot = std::make_unique<KeySlotInfo>();
    slot->name = name;
    slot->code = code;
    slots.push_back(std::move(slot));
}

// A negative current names no slot, so after this PutCurrent refuses keys until a slot is
// selected, pressed or dragged over.
void KeySlotRow::Clear() {
    ScopedLock guard(lock);
    slots.clear();
    hover = -1;
    current = -2;
}

bool KeySlotRow::Put(int index, const CString& name, int code, int second) {
    ScopedLock guard(lock);
    if (index < 0 || index >= static_cast<int>(slots.size())) return false;
    KeySlotInfo& slot = *slots[index];
    slot.name = name;
    slot.code = code;
    slot.second = second;
    return true;
}

bool KeySlotRow::Get(int index, CString& name, int& code, int& second) {
    ScopedLock guard(lock);
    if (index < 0 || index >= static_cast<int>(slots.size())) return false;
    const KeySlotInfo& slot = *slots[index];
    name = slot.name;
    code = slot.code;
    second = slot.second;
    return true;
}

// Put takes the lock a second time, so the lock must allow re-entry by its own thread. Advancing
// may step past the end: with three slots, filling slot 2 leaves current at 3, and the next call
// returns false.
bool KeySlotRow::PutCurrent(const CString& name, int code, int second, bool advance) {
    ScopedLock guard(lock);
    if (!Put(current, name, code, second)) return false;
    if (advance) ++current;
    return true;
}

// The index is not checked here; Put refuses it later if it is out of range.
bool KeySlotRow::Select(int index) {
    if (index == current) return false;
    current = index;
    return true;
}

int KeySlotRow::Count() {
    ScopedLock guard(lock);
    return static_cast<int>(slots.size());
}

CRect KeySlotRow::SlotRect(int index) {
    ScopedLock guard(lock);
    if (index < 0 || index >= static_cast<int>(slots.size())) return CRect();
    return CRect(slots[index]->rect);
}

void KeySlotRow::Draw(HDC dc, const KeySlotLook* look, MControlFont& owner) {
    if (!look) return;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    Gdiplus::FontFamily* family = owner.GetFontFamily(owner.GetTextFont().GetString());
    Gdiplus::SolidBrush textBrush(owner.GetTextColor());
    // A key's name stays in its slot: smaller, or on two lines, and never smaller than
    // readable on a window shown scaled down.
    const int size = owner.GetFontWidth();
    const int smallest = owner.ReadableTextSize(std::min(size, kSmallestName));
    // The upper size is raised to the smallest one when the font is set below it, so the range
    // given to the fitter is never reversed.
    const CaptionFitter::Box box{kSlotSize - 2, kSlotSize - 2, std::max(size, smallest), smallest, false};
    ScopedLock guard(lock);
    cutTips.Clear();
    int x = kFirstX;
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        KeySlotInfo& slot = *slots[i];
        // Painting changes state here: an advance made by PutCurrent is undone by the next paint,
        // so such a row keeps filling slot 0.
        if (look->resetCurrent) current = 0;
        slot.rect = RECT{x, kTop, x + kSlotSize, kTop + kSlotSize};
        const bool marked = look->highlightMarked && (i == current || i == hover);
        const float side = static_cast<float>(kSlotSize);
        MRender::DrawRoundRectange(graphics, static_cast<float>(x), static_cast<float>(kTop), side, side, 6.0f,
                                   Gdiplus::Color(marked ? kMarkedFrame : look->frame),
                                   marked ? 2.0f : look->frameWidth, Gdiplus::Color(look->fill));
        if (family && !slot.name.IsEmpty()) {
            DrawFittedCaption(graphics, captions, cutTips, family, Gdiplus::FontStyleRegular, slot.name, box,
                              Gdiplus::RectF(static_cast<float>(x), static_cast<float>(kTop), side, side), textBrush);
        }
        // With a pitch of 80, slot 2 starts 160 pixels right of slot 0; a pitch of 0 stacks the
        // slots, the last one on top.
        x += look->pitch;
    }
}

// Returns true only when the pointer is still in the slot already hovered; otherwise the hover is
// searched anew and changed tells whether it ended up different. The stored rectangles are shifted
// by the control's corner because pt is in the same coordinates as the control's own rectangle.
bool KeySlotRow::TrackHover(const MControl& owner, CPoint pt, bool& changed) {
    const CRect control = owner.GetRect();
    const int before = hover;
    changed = false;
    ScopedLock guard(lock);
    auto contains = [&](int index) {
        CRect rect(slots[index]->rect);
        rect.OffsetRect(control.left, control.top);
        return rect.PtInRect(pt) != FALSE;
    };
    if (control.PtInRect(pt)) {
        if (hover >= 0 && hover < static_cast<int>(slots.size()) && contains(hover)) {
            button_strip::SetHandCursor(true);
            return true;
        }
        hover = -1;
        button_strip::SetHandCursor(false);
        for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
            if (contains(i)) {
                hover = i;
                break;
            }
        }
    } else {
        hover = -1;
        button_strip::SetHandCursor(false);
    }
    changed = hover != before;
    return false;
}

BOOL KeySlotRow::MouseMove(MControl& owner, CPoint pt) {
    if (!owner.IsEnabled()) return 0;
    cutTips.FollowPointer(owner, pt);
    bool changed = false;
    if (TrackHover(owner, pt, changed)) return 1;
    if (changed) RequestRepaint(owner);
    return 0;
}

void KeySlotRow::DragMove(MControl& owner, CPoint pt) {
    if (!owner.IsEnabled()) return;
    bool changed = false;
    if (TrackHover(owner, pt, changed) || !changed) return;
    // Leaving every slot leaves no slot current, so a drop there puts the key nowhere.
    current = hover;
    RequestRepaint(owner);
}

// Takes the slot from the last move's hover, not from the press point.
BOOL KeySlotRow::ButtonDown(MControl& owner) {
    if (!owner.IsEnabled() || hover == -1) return 0;
    current = hover;
    RequestRepaint(owner);
    return 0;
}

// A release inside the hovered slot sends BMC_ITEM_DELETE, one outside it BMC_CLICK. SlotRect lets
// go of the lock before the parent is called, and the repaint is requested after the parent has
// handled the message.
BOOL KeySlotRow::ButtonUp(MControl& owner, CPoint pt) {
    if (!owner.IsEnabled() || hover == -1) return 0;
    current = hover;
    CRect slot = SlotRect(hover);
    slot.OffsetRect(owner.GetRect().left, owner.GetRect().top);
    const UINT code = slot.PtInRect(pt) ? BMC_ITEM_DELETE : BMC_CLICK;
    if (MObject* parent = owner.GetParantObject()) parent->OnBaseMessage(owner.GetControlID(), code, 0, 0);
    RequestRepaint(owner);
    return 0;
}
