// A keyboard carried from one computer to another: the key that plays a macro the first
// computer wrote is named at the connect on a second computer, also when that one's
// settings already hold macros of their own, and the keyboard's macro steps stay as they
// are after a key change there. The computer that wrote them reads the key as its own,
// after a restart too. Each run is the main window started anew on one computer's
// settings (its registry key and data folder) against the same simulated keyboard,
// driven through the program's own loop with real clicks.
#include <array>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "KeyPageFixture.h"
#include "LanguageText.h"
#include "Manager.h"
#include "MacroStepRecord.h"
#include "OwnDeviceName.h"
#include "ProgramLoop.h"
#include "RealInput.h"
#include "RegistrySettings.h"
#include "UIMessageBox.h"
#include "WindowPicture.h"
#include "WorkerTask.h"
#include "WorkerUi.h"

using namespace keypage_test;

namespace {
constexpr int kF12 = 0x45, kEsc = 0x29;
constexpr uint8_t kPlaysMacro = 0x70;

// The notices the program showed, (title, message), each also shown as the program does.
// The worker tells them.
std::mutex g_noticesLock;
std::vector<std::pair<CString, CString>> g_notices;
int RecordAndShowBox(HWND owner, const CString& message, const CString& title, int style) {
    if (style == shell_services::kNoticeStyle) {
        std::lock_guard lock(g_noticesLock);
        g_notices.emplace_back(title, message);
    }
    return worker_ui::ShowMessageBox(owner, message, title, style);
}
std::vector<std::pair<CString, CString>> Notices() {
    std::lock_guard lock(g_noticesLock);
    return g_notices;
}
void ForgetNotices() {
    std::lock_guard lock(g_noticesLock);
    g_notices.clear();
}

class ForeignMacroKeysTest : public KeyAssignmentTest {
protected:
    std::unique_ptr<OwnDeviceName> secondComputer;
    CString firstComputer;
    int savedLanguage = 0;

    void SetUp() override {
        KeyAssignmentTest::SetUp();
        if (HasFatalFailure()) return;
        firstComputer = deviceName;
        savedLanguage = g_nLanguageId;
        g_nLanguageId = 1033;
        InstallShellServices();
        shell_services::SetShowMessageBox(&RecordAndShowBox);
        ForgetNotices();
        ASSERT_TRUE(WaitForDefaultMacros());
    }
    void TearDown() override {
        CloseMainWindow();
        secondComputer.reset();
        Manager::SetDeviceName(firstComputer);
        g_nLanguageId = savedLanguage;
        KeyAssignmentTest::TearDown();
    }

    // The macro page makes the default macros "M 1" to "M 10" at the connect.
    bool WaitForDefaultMacros() {
        return PumpUntil([&] {
            RecordList<MacroRecord> macros;
            return db.Macros().GetAllMacros(macros).Rows() == 10;
        });
    }
    // The program ended and started again on `computer`'s settings, against the keyboard
    // as it is: connected, its default macros made, the notices of the connect shown.
    void StartProgramOn(const CString& computer) {
        CloseMainWindow();
        db.Close();
        Manager::SetDeviceName(computer);
        ReadRegistryLcid();   // the program's start makes its key
        keyboard.ProgramRestarted();
        ForgetNotices();
        dlg = std::make_unique<TestKeyboardDlg>(ProgramPages(), WindowParts());
        ASSERT_NE(Open(), nullptr);
        ASSERT_TRUE(WaitConnected([&] { return dlg->ProfileHost().SelectedKeyProfile() > 0; }));
        ASSERT_TRUE(WaitForDefaultMacros());
        PumpFor(300);   // the notice posted by the connect
        profile = dlg->ProfileHost().SelectedKeyProfile();
        picture = dynamic_cast<KeyboardCtrl*>(dlg->GetControl(kPicture));
        ASSERT_NE(picture, nullptr);
    }
    int MacroNamed(const wchar_t* name) {
        RecordList<MacroRecord> macros;
        EXPECT_FALSE(db.Macros().GetAllMacros(macros).Failed());
        for (const auto& macro : macros) {
            if (macro->name == name) return macro->macro_id;
        }
        ADD_FAILURE() << "no macro";
        return 0;
    }
    std::array<uint8_t, 3> KeyboardRecord(int code) {
        std::lock_guard lock(keyboard.Mutex());
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const size_t at = static_cast<size_t>(dlg->Session().KeyCodePositions().at(code)) * 3;
        return {map[at], map[at + 1], map[at + 2]};
    }
    std::vector<uint8_t> KeyboardMacroImage() {
        std::lock_guard lock(keyboard.Mutex());
        return keyboard.Memory(simkbd::kMacroImageMemory, 0);
    }
    // A real click on a point of the window's client area through the program's loop, as
    // steps: the window raised and the pointer brought there, then the click.
    std::vector<ProgramLoopScript::Step> RealClickAt(POINT client) {
        POINT screen = client;
        ::ClientToScreen(window, &screen);
        return {[this, screen] {
                    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                    MovePointerTo(screen);
                    return true;
                },
                [screen] {
                    ClickScreenAt(screen);
                    return true;
                }};
    }
    bool KeyMapsWritten() {
        return dlg->Worker().Tasks().Count() == 0 && !dlg->Dialogs().KeyboardWriting() && keyboard.ReceivedCommands(0x09).size() >= 20;
    }
};

const wchar_t kNamedF12[] =
    L"The keyboard holds macro keys (F12) that this computer does not have. They keep working on the keyboard until a "
    L"change on the Key Mapping, Advanced Keys or Macros page, or another profile chosen, replaces them.";
}  // namespace

TEST_F(ForeignMacroKeysTest, AMacroKeyAnotherComputerWroteIsNamedAndItsStepsStayAfterAKeyChange) {
    // The first computer gives its macro "M 1" two steps and F12 plays it.
    const int macro = MacroNamed(L"M 1");
    MacroStepRecord press;
    press.macro_id = macro, press.type = 2, press.value = 'Q', press.delay_time = 30;
    MacroStepRecord release = press;
    release.type = 3, release.record_index = 1;
    ASSERT_TRUE(db.Macros().InsertMacroSteps({press, release}));
    Store(kF12, 0, 3, macro, 0, L"M 1");
    ReadRegistryLcid();
    dlg->QueueTask(kTaskSendKeyMaps);
    ASSERT_TRUE(PumpUntil([&] { return KeyboardRecord(kF12)[0] == kPlaysMacro && dlg->Worker().Tasks().Count() == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return !dlg->Dialogs().KeyboardWriting(); }));
    const std::vector<uint8_t> written = KeyboardMacroImage();
    const auto played = simkbd::PlayedMacroSteps(written, KeyboardRecord(kF12)[1], 1);
    ASSERT_EQ(played.size(), 2u);

    // Its next start reads F12 as its own "M 1": nothing to tell.
    ASSERT_NO_FATAL_FAILURE(StartProgramOn(firstComputer));
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Row(kF12).macro_type, 3);
    EXPECT_EQ(Row(kF12).macro_value, MacroNamed(L"M 1"));

    // A second computer used for the first time: a new database, whose macros are made
    // after the read. Used once more: its database holds the default macros.
    secondComputer = std::make_unique<OwnDeviceName>();
    const CString second = secondComputer->Name();
    for (const char* run : {"first run", "second run"}) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(StartProgramOn(second));
        const auto notices = Notices();
        EXPECT_EQ(notices.size(), 1u);
        for (const auto& [title, message] : notices) {
            EXPECT_EQ(title, L"Keys this computer does not have");
            EXPECT_EQ(message, kNamedF12);
        }
        // F12 keeps this computer's own assignment, which is no macro.
        EXPECT_NE(Row(kF12).macro_type, 3);
        EXPECT_EQ(KeyboardMacroImage(), written);
    }
    EXPECT_NE(ShownNotice(), nullptr);
    RECT shown{};
    ::GetWindowRect(window, &shown);
    EXPECT_TRUE(SavePicturePng(ScreenPicture(CRect(shown.left, shown.top, shown.right, shown.bottom)), L"foreign_macro_key_notice.png"));

    // The user resets Esc on the key page, real clicks through the program's loop, with the
    // notice still showing: the key maps are written, the macro steps are not.
    keyboard.ClearReceived();
    std::vector<ProgramLoopScript::Step> steps = RealClickAt(PointOfKey(kEsc));
    steps.push_back([&] { return picture->GetCurrentKeyValue() == kEsc; });
    for (auto& step : RealClickAt(Centre(kResetKey))) steps.push_back(std::move(step));
    steps.push_back([&] { return KeyMapsWritten(); });
    bool savedAfter = false;
    steps.push_back([&] {
        savedAfter = !SaveWindowPicture(window, L"foreign_macro_key_after_key_change.png").Empty();
        return true;
    });
    EXPECT_TRUE(ProgramLoopScript::Run(*dlg, std::move(steps), [&] {
        dlg->Worker().Stop();
        ::DestroyWindow(window);
    }));
    EXPECT_TRUE(savedAfter);
    EXPECT_TRUE(keyboard.ReceivedCommands(0x0D).empty());
    EXPECT_EQ(KeyboardMacroImage(), written);
    EXPECT_EQ(simkbd::PlayedMacroSteps(KeyboardMacroImage(), 0, 1), played);
    // The key map the notice said a key change replaces: F12 is this computer's F12 again.
    EXPECT_NE(KeyboardRecord(kF12)[0], kPlaysMacro);
}
