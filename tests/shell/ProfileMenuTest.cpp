// The profile menu that the frame's and every page's profile button opens: below the
// button, with the rows new, delete and rename, and a row chosen reaches the profile
// commands whichever button opened it.
#include <windows.h>

#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "MainWindowFixture.h"
#include "RecordList.h"
#include "SettingsDatabase.h"

namespace {
using namespace dialog_test;

class ProfileMenuTest : public MainWindowFixture<> {
protected:
    int ProfileCount() {
        RecordList<ProfileRecord> profiles;
        return db.Profiles().GetProfiles(profiles).Rows();
    }
};

TEST_F(ProfileMenuTest, EveryProfileButtonOpensTheMenuBelowItAndItsNewRowMakesAProfile) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0 && dlg->Frame().Controls().homePanel &&
               !dlg->Frame().Controls().homePanel->IsVisible();
    }));
    const struct {
        UINT button;   // the button clicked
        UINT anchor;   // the button the menu opens below
        const char* owner;
    } cases[] = {
        {50, 50, "frame"},
        {76, 76, "key page"},
        {213, 76, "macro page (below the key page's button)"},
        {111, 111, "advanced-key page"},
        {263, 263, "performance page"},
        {136, 136, "lighting page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        MControl* anchor = dlg->GetControl(c.anchor);
        ASSERT_NE(anchor, nullptr);
        POINT below{anchor->GetRect().left, anchor->GetRect().top + 30};
        ::ClientToScreen(window, &below);
        const int before = ProfileCount();
        RECT place{};
        UiScript script({[&] {
            HWND menu = FindDialogWindow(L"Menu Window");
            if (!menu) return false;
            ::GetWindowRect(menu, &place);
            Click(menu, 60, 27);   // the first row: new
            return true;
        }});
        dlg->OnMessage(c.button, 2, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return script.Finished(); }, 30000));
        EXPECT_EQ(place.left, below.x);
        EXPECT_EQ(place.top, below.y);
        EXPECT_TRUE(PumpUntil([&] { return ProfileCount() == before + 1 && dlg->Worker().Tasks().Count() == 0; }, 30000))
            << ProfileCount() << " profiles, " << before << " before";
    }
}
}  // namespace
