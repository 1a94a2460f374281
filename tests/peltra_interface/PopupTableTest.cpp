// The popups that carry windowless controls (the combo drop-down's base, the popup menu
// and the key-function menu) lay out one table of virtual operations: after MWindow's own
// slots, GetParent .. OnDestroy in one fixed order. The program and derived popups call
// through these slots, so every class must keep them in that order, one after the other.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "MPopupWnd.h"
#include "MenuExWnd.h"
#include "MenuWnd.h"

namespace {

// The table slot a pointer to a virtual member function names: the compiler's member
// pointer holds 1 + the byte offset of the slot in its table (and an adjustment of this).
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
    struct Representation {
        std::ptrdiff_t address;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation representation{};
    std::memcpy(&representation, &member, sizeof representation);
    if ((representation.address & 1) == 0) return -1;  // not a virtual function
    return (representation.address - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

template <class... Members>
std::vector<std::ptrdiff_t> SlotsOf(Members... members) {
    return {SlotOf(members)...};
}

// The window side of the popups' table, in slot order, from the last slot of MWindow on.
template <class Popup>
std::vector<std::ptrdiff_t> PopupTable() {
    return SlotsOf(&Popup::OnDestroyMessage, &Popup::GetParent, &Popup::InitUI, &Popup::UISize, &Popup::OnMessage,
                   &Popup::OnUserCloseWindow, &Popup::CloseWindow, &Popup::OnCreate, &Popup::OnSize,
                   &Popup::OnMouseMove, &Popup::OnMouseLeave, &Popup::OnMouseHover, &Popup::OnMouseWheel,
                   &Popup::OnLButtonDown, &Popup::OnLButtonUp, &Popup::OnLButtonDblClk, &Popup::OnRButtonDown,
                   &Popup::OnRButtonUp, &Popup::OnRButtonDblClk, &Popup::OnKeyDown, &Popup::OnNcHitTest,
                   &Popup::OnGetMinMaxInfo, &Popup::OnNcCalcSize, &Popup::OnNcActivate,
                   &Popup::OnWindowPosChanging, &Popup::OnWindowPosChanged, &Popup::OnPaint, &Popup::OnTimer,
                   &Popup::OnNcPaint, &Popup::OnClose, &Popup::PostNcDestroy, &Popup::OnDestroy);
}

template <class Popup>
void ExpectPopupTable(const char* name) {
    SCOPED_TRACE(name);
    const std::vector<std::ptrdiff_t> slots = PopupTable<Popup>();
    ASSERT_EQ(SlotOf(&MWindow::OnDestroyMessage), slots.front());
    for (std::size_t i = 1; i < slots.size(); ++i) EXPECT_EQ(slots[i - 1] + 1, slots[i]) << "entry " << i;
}

}  // namespace

TEST(PopupTableTest, PopupsLayOutOneTableOfHandlersInOneOrder) {
    ExpectPopupTable<MPopupWnd>("MPopupWnd");
    ExpectPopupTable<MenuWnd>("MenuWnd");
    ExpectPopupTable<MenuExWnd>("MenuExWnd");
    ExpectPopupTable<KeyMenuWnd>("KeyMenuWnd");
}
