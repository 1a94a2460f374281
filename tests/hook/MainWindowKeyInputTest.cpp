// The main window's key input: its hook handler's held keys and answers (hand-built
// events), and the advanced-key page's pressed-keys list fed by raw input from real keys,
// emptied when the page is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AdvancedKeyPage.h"
#include "AppMessage.h"
#include "CKeyTestCtrl.h"
#include "HookTestSupport.h"
#include "KeyPage.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "MainWindowFixture.h"
#include "SimKeyboard.h"
#include "PageAccess.h"

namespace {
constexpr UINT kIdPressedKeyList = 123;
constexpr int kAdvancedKeyTab = 2;
constexpr int kKeyTab = 0;
constexpr int kUsageA = 4;

// The program's pages, the key page recording what its capture receives.
class CapturingPages : public PageFactory {
public:
    PageSet MakePages(const PageContext& context) const override {
        PageSet pages = ProgramPages().MakePages(context);
        pages.keys = std::make_unique<CapturingKeyPage>(context.keyHost, context.shared, captured);
        return pages;
    }
    mutable std::vector<InputEventInfo> captured;

private:
    struct CapturingKeyPage : KeyPage {
        CapturingKeyPage(KeyPageHost& host, SharedDeviceState& shared, std::vector<InputEventInfo>& captured)
            : KeyPage(host, shared), m_captured(captured) {}
        void OnKeyCaptured(const InputEventInfo& event) override { m_captured.push_back(event); }
        std::vector<InputEventInfo>& m_captured;
    };
};

LRESULT SendHookEvent(TestKeyboardDlg& window, WPARAM message, DWORD vk, DWORD scan, DWORD flags) {
    KBDLLHOOKSTRUCT event = HookEvent(vk, scan, flags);
    return window.OnWindowMessage(WM_HOOKKEY, message, reinterpret_cast<LPARAM>(&event));
}
}  // namespace

TEST(MainWindowHookTest, HeldKeysMakeRepeatsKindZeroAndEveryKeyIsSwallowed) {
    CapturingPages pages;
    TestKeyboardDlg window(pages);   // no window, no worker
    window.Capture().SetMode(3);
    struct Step {
        WPARAM message;
        DWORD vk, scan, flags;
        int kind, released, code;
    };
    const Step steps[] = {
        {WM_KEYDOWN, 'A', 30, 0, 2, 0, 'A'},
        {WM_KEYDOWN, 'A', 30, 0, 0, 0, 'A'},                  // auto-repeat of a held key
        {WM_SYSKEYDOWN, VK_LMENU, 56, 0, 2, 0, 226},
        {WM_KEYUP, 'A', 30, LLKHF_UP, 2, 1, 'A'},
        {WM_KEYDOWN, 'A', 30, 0, 2, 0, 'A'},                  // pressed anew after the release
        {WM_KEYDOWN, VK_HOME, 71, 0, 2, 0, VK_NUMPAD7},
        {WM_SYSKEYUP, VK_LMENU, 56, LLKHF_UP, 2, 1, 226},
    };
    for (const Step& step : steps) EXPECT_EQ(SendHookEvent(window, step.message, step.vk, step.scan, step.flags), 1);
    ASSERT_EQ(pages.captured.size(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages.captured[i].kind, steps[i].kind);
        EXPECT_EQ(pages.captured[i].released, steps[i].released);
        EXPECT_EQ(pages.captured[i].code, steps[i].code);
    }
    EXPECT_EQ(window.OnWindowMessage(WM_HOOKKEY, WM_KEYDOWN, 0), 0);   // no event
    KBDLLHOOKSTRUCT event = HookEvent('B', 48, 0);
    EXPECT_EQ(window.OnWindowMessage(WM_HOOKKEY, WM_MOUSEMOVE, reinterpret_cast<LPARAM>(&event)), 1);
    window.Capture().SetMode(0);   // no capture: swallowed all the same, nobody told
    EXPECT_EQ(SendHookEvent(window, WM_KEYDOWN, 'C', 46, 0), 1);
    EXPECT_EQ(pages.captured.size(), std::size(steps));
}

class AdvancedKeyPageRawInputTest : public MainWindowFixture<> {
protected:
    CKeyTestCtrl* list = nullptr;

    void SetUp() override {
        MainWindowFixture::SetUp();
        // No keyboard: the window stays on its start view, so only the test switches pages.
        keyboard.Unplug();
        ASSERT_NE(Open(), nullptr);
        // The advanced-key page's list of pressed keys, as the page builds it.
        list = dynamic_cast<CKeyTestCtrl*>(dlg->GetControl(kIdPressedKeyList));
        ASSERT_NE(list, nullptr);
    }
    // Rows of usage A: (count, the opacity of the last).
    std::pair<size_t, int> RowsOfA() {
        size_t count = 0;
        int alpha = 0;
        for (const KeyTestItem& row : list->GetRows()) {
            if (row.code != kUsageA) continue;
            ++count;
            alpha = row.alpha;
        }
        return {count, alpha};
    }
};

TEST_F(AdvancedKeyPageRawInputTest, HeldKeyListedOnceFadesOnReleaseAndLeavingEmptiesTheList) {
    const WORD scanA = static_cast<WORD>(MapVirtualKeyW('A', MAPVK_VK_TO_VSC));
    const KeyStroke press{'A', scanA, false}, release{'A', scanA, true};

    // Before the page is shown nothing is listed.
    InjectKeys({press, release});
    EXPECT_EQ(RowsOfA().first, 0u);

    dlg->OnPageTabSelected(kAdvancedKeyTab);
    ASSERT_TRUE(AdvancedPageOf(*dlg).ListensToRawInput());
    InjectKeys({press, press, press});   // held: auto-repeated presses add nothing
    EXPECT_EQ(RowsOfA(), std::make_pair(size_t{1}, CKeyTestCtrl::kHeldAlpha));
    EXPECT_EQ(list->GetRows().front().name, L"A");
    InjectKeys({release});
    auto [count, alpha] = RowsOfA();
    EXPECT_TRUE(count == 0 || alpha < CKeyTestCtrl::kHeldAlpha) << count << " " << alpha;   // fading

    // Leaving while a key is held empties the list; the release happens elsewhere and the
    // key is listed again on return.
    InjectKeys({press});
    ASSERT_EQ(RowsOfA().first > 0, true);
    dlg->OnPageTabSelected(kKeyTab);
    EXPECT_FALSE(AdvancedPageOf(*dlg).ListensToRawInput());
    EXPECT_TRUE(list->GetRows().empty());
    InjectKeys({release});
    dlg->OnPageTabSelected(kAdvancedKeyTab);
    InjectKeys({press});
    EXPECT_EQ(RowsOfA(), std::make_pair(size_t{1}, CKeyTestCtrl::kHeldAlpha));
    InjectKeys({release});
}
