// Profiles: the defaults of a fresh database, the names shown and made up, and the
// commands new, delete, rename and select over every profile box there is.
#include <atomic>
#include <mutex>
#include <thread>

#include "AppMessage.h"
#include "KeyPageFixture.h"
#include "LanguageText.h"
#include "ProfileNames.h"
#include "WaitDlg.h"
#include "../support/JoinWhilePumping.h"

using namespace keypage_test;

namespace {
CString Prefix() { return GetLanguageText(L"KB.DIALOG", 101); }
CString DefaultName(int n) { return Prefix() + Named(L" %d", n); }

std::vector<int> ProfileIds() {
    RecordList<ProfileRecord> profiles;
    EXPECT_FALSE(SettingsDatabase::GetInstance().Profiles().GetProfiles(profiles).Failed());
    std::vector<int> ids;
    for (const auto& p : profiles) ids.push_back(p->profile);
    return ids;
}
}  // namespace

TEST(ProfileNames, ShownNamesReplaceOnlyTheExactStoredBeginnings) {
    const struct {
        const wchar_t* stored;
        const wchar_t* shown;
    } cases[] = {
        {L"Profile 2", L"P! 2"},
        {L"\u914D\u7F6E\u65B9\u68483", L"P!3"},
        {L"profile 2", L"profile 2"},
        {L"My keys", L"My keys"},
        {L"Profil", L"Profil"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShownProfileName(c.stored, L"P!"), c.shown) << c.stored;
}

TEST(ProfileNames, UniqueNameTakesTheFirstGapAndStopsAtAThousand) {
    EXPECT_EQ(MakeUniqueProfileName(L"P", std::vector<CString>{}), L"P 1");
    EXPECT_EQ(MakeUniqueProfileName(L"P", std::vector<CString>{L"P 1", L"P 3"}), L"P 2");
    EXPECT_EQ(MakeUniqueProfileName(L"P", std::vector<CString>{L"p 1", L"P 1 "}), L"P 1");
    std::vector<CString> all;
    for (int n = 1; n <= 1001; ++n) all.push_back(Named(L"P %d", n));
    EXPECT_EQ(MakeUniqueProfileName(L"P", all), L"P 1000");
}

TEST_F(KeyPageTest, FreshDatabaseHasThreeDefaultProfilesTheFirstActiveInEveryBox) {
    ASSERT_GE(Boxes().size(), 2u);   // the key page's reference box and the frame's
    ExpectBoxes({DefaultName(1), DefaultName(2), DefaultName(3)}, 0);
    const std::vector<int> ids = ProfileIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(db.Profiles().GetActiveProfile(), ids[0]);
    EXPECT_EQ(dlg->Shared().CurrentProfile(), ids[0]);
    EXPECT_EQ(dlg->Shared().LightProfile(), ids[0]);
    EXPECT_EQ(dlg->ProfileHost().SelectedKeyProfile(), ids[0]);
    // Each has its default key map: two rows (layers 0 and 1) per key of the picture.
    const int keys = static_cast<int>(dynamic_cast<KeyboardCtrl*>(dlg->GetControl(73))->GetKeyItems().size());
    for (int id : ids) {
        for (int layer : {0, 1}) {
            RecordList<KeyMacroRecord> rows;
            EXPECT_EQ(db.KeyAssignments().GetKeyMacrosOfLayer(id, layer, rows).Rows(), keys) << id << " " << layer;
        }
    }
    KeyMacroRecord row;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(ids[1], 0, 4, row));
    EXPECT_EQ(row.macro_type, 2);
    EXPECT_EQ(row.macro_value, 4);
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(ids[1], 1, 4, row));
    EXPECT_EQ(row.macro_type, 12);
    EXPECT_EQ(row.macro_value, 1);
    CString value;
    EXPECT_TRUE(db.Profiles().GetConfigValue(ids[2], L"enable_light", value));
}

TEST_F(KeyPageTest, StoredNamesAreShownWithTheLanguagesWordAndReloadKeepsThem) {
    const std::vector<int> ids = ProfileIds();
    EXPECT_TRUE(db.Profiles().RenameProfile(ids[1], L"Profile 2x"));
    EXPECT_TRUE(db.Profiles().RenameProfile(ids[2], L"profile 3"));
    dlg->QueueTask(kTaskShowPages);   // the reload of every page
    ASSERT_TRUE(PumpUntil([&] { return Box(75)->GetItemText(2) == L"profile 3"; }, 30000));
    ExpectBoxes({DefaultName(1), Prefix() + L" 2x", L"profile 3"}, 0);
    CString stored;
    db.Profiles().GetProfileName(ids[1], stored);
    EXPECT_EQ(stored, L"Profile 2x");
}

TEST_F(KeyPageTest, DeletingTheFirstOfThreeSelectsTheNewFirstAndANewProfileFillsTheGap) {
    const std::vector<int> ids = ProfileIds();
    dlg->Profiles().Remove();
    ExpectBoxes({DefaultName(2), DefaultName(3)}, 0);
    EXPECT_EQ(ProfileIds(), (std::vector<int>{ids[1], ids[2]}));
    EXPECT_EQ(db.Profiles().GetActiveProfile(), ids[1]);
    EXPECT_EQ(dlg->Shared().CurrentProfile(), ids[1]);
    EXPECT_EQ(ProfileApplies(), 1);

    dlg->Profiles().New();
    ExpectBoxes({DefaultName(2), DefaultName(3), DefaultName(1)}, 2);
    const int created = ProfileIds().back();
    EXPECT_GT(created, ids[2]);
    EXPECT_EQ(db.Profiles().GetActiveProfile(), created);
    EXPECT_EQ(dlg->Shared().LightProfile(), created);
    EXPECT_GT(db.KeyAssignments().CountKeyMacros(created), 0);
    EXPECT_EQ(ProfileApplies(), 2);
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyPageTest, DeletingTheSecondOfTwoLeavesOneAndTheLastCannotBeDeleted) {
    dlg->Profiles().Remove();   // three to two
    Box(75)->SetCurSel(1);
    dlg->Profiles().Remove();
    ExpectBoxes({DefaultName(2)}, 0);
    g_boxes.clear();
    dlg->Profiles().Remove();
    ExpectBoxes({DefaultName(2)}, 0);
    EXPECT_EQ(ProfileIds().size(), 1u);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].message, GetLanguageText(L"KB.DIALOG", 220));
    EXPECT_EQ(g_boxes[0].title, GetLanguageText(L"KB.DIALOG", 221));
    EXPECT_EQ(g_boxes[0].style, 0);
    EXPECT_EQ(ProfileApplies(), 2);
}

TEST_F(KeyPageTest, ChoosingAProfileInABoxMakesItCurrentEverywhereAndSendsIt) {
    const std::vector<int> ids = ProfileIds();
    MComboBox* frameBox = Box(49);
    ASSERT_NE(frameBox, nullptr);
    frameBox->SetCurSel(2);
    keyboard.ClearReceived();
    SendMessageW(window, WM_NULL, 0, 0);
    EXPECT_EQ(dlg->OnMessage(49, 2, 2, 0), 1);   // the box's notification of a chosen item
    ExpectBoxes({DefaultName(1), DefaultName(2), DefaultName(3)}, 2);
    EXPECT_EQ(db.Profiles().GetActiveProfile(), ids[2]);
    EXPECT_EQ(dlg->Shared().CurrentProfile(), ids[2]);
    // Task 6 writes the profile: the key maps (0x09) among the rest.
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (const auto& report : keyboard.Received()) {
                if (report.bytes[2] == 0x09) return true;
            }
            return false;
        },
        30000));
}

// A profile apply waits for no page: chosen while the window's thread is busy, the
// profile reaches the keyboard all the same, with the chosen profile's light mode (the
// lighting page, which shows the mode, has not run yet). The pages show the profile once
// the window's thread runs again.
TEST_F(KeyPageTest, AProfileChosenWhileTheWindowIsBusyIsSentAndThePagesThenShowIt) {
    const std::vector<int> ids = ProfileIds();
    ASSERT_GE(ids.size(), 2u);
    const int chosen = ids[1];
    constexpr int kKey = 9;
    constexpr int kLightMode = 7;
    // The chosen profile differs on each page: a key's label, live travel, the light mode.
    KeyMacroRecord row;
    ASSERT_TRUE(db.KeyAssignments().GetKeyMacro(chosen, 0, kKey, row));
    row.macro_desc = L"Chosen";
    ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(row));
    ASSERT_TRUE(db.Profiles().SetConfigValue(chosen, L"debug_mode", L"1"));
    ASSERT_TRUE(db.Lighting().SetActiveLightMode(chosen, kLightMode));
    auto* picture = dynamic_cast<KeyboardCtrl*>(dlg->GetControl(73));
    ASSERT_NE(picture, nullptr);
    auto label = [&] {
        for (const KEY_INFO* key : picture->GetKeyItems()) {
            if (key->code == kKey) return CString(key->name);
        }
        return CString(L"?");
    };
    ASSERT_NE(label(), L"Chosen");
    ASSERT_EQ(dlg->Shared().DebugMode(), 0);
    auto lightModeOnKeyboard = [&] {
        std::lock_guard lock(keyboard.Mutex());
        return static_cast<int>(keyboard.Memory(simkbd::kSettingsBlockMemory, 0)[simkbd::SettingsBlockIndex(17)]);
    };

    // The connection's last window changes are done: the worker waits for nothing.
    ASSERT_TRUE(WorkerIdle());
    PumpFor(300);
    QueueProfileAppliesWithoutWaitDialog();
    MComboBox* frameBox = Box(49);
    ASSERT_NE(frameBox, nullptr);
    frameBox->SetCurSel(1);
    keyboard.ClearReceived();
    ASSERT_EQ(dlg->OnMessage(49, 2, 1, 0), 1);
    // This thread runs no message until the keyboard has the profile.
    const ULONGLONG giveUp = ::GetTickCount64() + 10000;
    while (!ProfileSent() && ::GetTickCount64() < giveUp) ::Sleep(10);
    EXPECT_TRUE(ProfileSent()) << "the profile apply waited for the window's thread";
    EXPECT_EQ(lightModeOnKeyboard(), kLightMode);
    EXPECT_EQ(dlg->Shared().LightMode(), kLightMode);

    EXPECT_TRUE(PumpUntil([&] { return label() == L"Chosen" && dlg->Shared().DebugMode() == 1; }, 10000))
        << "the pages do not show the chosen profile";
    EXPECT_TRUE(PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0 && ProfileSent(); }, 30000));
    EXPECT_EQ(dlg->Shared().LightMode(), kLightMode);
    EXPECT_EQ(dlg->ProfileHost().SelectedKeyProfile(), chosen);
}

TEST_F(KeyPageTest, RenamingInTheFrameBoxStoresTheNameAndAnEmptyNameRestoresIt) {
    const std::vector<int> ids = ProfileIds();
    MComboBox* frameBox = Box(49);
    ASSERT_NE(frameBox, nullptr);
    auto rename = [&](const wchar_t* text) {
        dlg->Shared().ShownPage() = kKeyPage;   // the key page renames in the frame's box
        dlg->Profiles().StartRename();
        ASSERT_NE(frameBox->GetEditWindow(), nullptr);
        ASSERT_TRUE(::IsWindowVisible(frameBox->GetEditWindow()->GetSafeHwnd()));
        ::SetWindowTextW(frameBox->GetEditWindow()->GetSafeHwnd(), text);
        dlg->SetFocusControl(nullptr);   // the focus leaves the box (as a press elsewhere does): the edit closes
        ASSERT_FALSE(::IsWindowVisible(frameBox->GetEditWindow()->GetSafeHwnd()));
    };
    rename(L"Gaming");
    ExpectBoxes({L"Gaming", DefaultName(2), DefaultName(3)}, 0);
    CString stored;
    db.Profiles().GetProfileName(ids[0], stored);
    EXPECT_EQ(stored, L"Gaming");
    rename(L"");
    ExpectBoxes({L"Gaming", DefaultName(2), DefaultName(3)}, 0);
    EXPECT_EQ(frameBox->GetTitleEx(), L"Gaming");
    db.Profiles().GetProfileName(ids[0], stored);
    EXPECT_EQ(stored, L"Gaming");
    // A page without a profile box opens nothing.
    dlg->Shared().ShownPage() = kNoPage;
    dlg->Profiles().StartRename();
    EXPECT_FALSE(::IsWindowVisible(frameBox->GetEditWindow()->GetSafeHwnd()));
}

TEST_F(KeyPageTest, EveryPagesBoxAndMenuReachTheProfileCommandsBehindTheWaitDialog) {
    const std::vector<int> ids = ProfileIds();
    // A profile chosen in the macro page's, the performance page's and the frame's box.
    const struct {
        UINT box;
        int index;
    } choices[] = {{212, 1}, {262, 2}, {49, 0}};
    for (const auto& c : choices) {
        ASSERT_NE(Box(c.box), nullptr) << c.box;
        Box(c.box)->SetCurSel(c.index);
        keyboard.ClearReceived();
        EXPECT_EQ(dlg->OnMessage(c.box, 2, c.index, 0), 1) << c.box;
        // The call returns once the worker has sent the profile and ended the wait dialog.
        ASSERT_NE(dlg->Dialogs().ShownWaitDialog(), nullptr);
        EXPECT_EQ(dlg->Dialogs().ShownWaitDialog()->GetSafeHwnd(), nullptr) << c.box;
        EXPECT_FALSE(keyboard.ReceivedCommands(0x09).empty()) << c.box;
        ExpectBoxes({DefaultName(1), DefaultName(2), DefaultName(3)}, c.index);
        EXPECT_EQ(db.Profiles().GetActiveProfile(), ids[c.index]) << c.box;
        EXPECT_EQ(dlg->ProfileHost().SelectedPerformanceProfile(), ids[c.index]) << c.box;
    }
    // The performance page's profile menu makes a new profile.
    SendMessageW(window, WM_PERFPAGE_MENU, 0, 101);
    ExpectBoxes({DefaultName(1), DefaultName(2), DefaultName(3), DefaultName(4)}, 3);
    // An imported profile joins every box under its shown name and becomes the current one.
    const int imported = dlg->Profiles().CreateWithDefaults(L"Profile 9");
    ASSERT_GT(imported, 0);
    dlg->Profiles().ShowImported(L"Profile 9", imported);
    ExpectBoxes({DefaultName(1), DefaultName(2), DefaultName(3), DefaultName(4), DefaultName(9)}, 4);
    EXPECT_EQ(dlg->Shared().CurrentProfile(), imported);
    EXPECT_EQ(dlg->ProfileHost().SelectedKeyProfile(), imported);
}

// The worker reloads the profiles (as after every connect) while the user makes, chooses
// and deletes profiles. Whenever the UI thread looks, the current and lighting profiles,
// the database's active profile, every box and the selection the worker uses name the
// same profile; and the worker never finds no profile selected.
TEST_F(KeyPageTest, ProfileChangesWhileTheWorkerReloadsTheProfilesStayTogether) {
    // The test's thread stands in for the worker (the only thread that talks to the
    // keyboard), reloading the profiles again and again.
    dlg->Worker().Stop();
    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0}, noProfile{0};
    std::thread worker([&] {
        while (!stop) {
            dlg->Pages().LoadProfiles();
            ++reloads;
            for (int i = 0; i < 200; ++i) {
                const auto seen = dlg->Shared().Selected();
                if (seen.key <= 0 || seen.advanced <= 0 || seen.lighting <= 0 || seen.performance <= 0) ++noProfile;
            }
        }
    });
    int apart = 0, rounds = 0;
    const DWORD start = ::GetTickCount();
    while ((::GetTickCount() - start < 3000 || rounds < 40 || reloads.load() < 6) && ::GetTickCount() - start < 60000) {
        switch (rounds % 4) {
        case 0: SendMessageW(window, WM_PERFPAGE_MENU, 0, 101); break;   // a new profile
        case 2: SendMessageW(window, WM_PERFPAGE_MENU, 0, 102); break;   // the selected one deleted
        default: {
            MComboBox* reference = Box(75);
            const int index = rounds % reference->GetItemCount();
            reference->SetCurSel(index);
            dlg->OnMessage(75, 2, index, 0);
            break;
        }
        }
        PumpFor(rounds % 7);
        const int active = db.Profiles().GetActiveProfile();
        bool together = dlg->Shared().CurrentProfile() == active && dlg->Shared().LightProfile() == active &&
                        dlg->Shared().Selected().key == active && dlg->Shared().Selected().performance == active;
        for (auto [id, box] : Boxes()) together = together && box->GetCurData() == active;
        if (!together) ++apart;
        ++rounds;
    }
    stop = true;
    ASSERT_TRUE(JoinWhilePumping(worker));
    ASSERT_GE(reloads.load(), 6);
    ASSERT_GE(rounds, 40);
    EXPECT_EQ(apart, 0) << "of " << rounds << " rounds";
    EXPECT_EQ(noProfile.load(), 0);
}
