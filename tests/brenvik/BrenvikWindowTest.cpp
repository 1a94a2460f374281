// The updater's window driven with real messages under Wine: clicks run the upgrade on
// its own thread against the simulated keyboard, the window shows the outcome.
#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BrenvikDlg.h"
#include "BrenvikTestSupport.h"
#include "FirmwareKind.h"
#include "Pump.h"
#include "Resource.h"
#include "ScopedEnvironmentVariable.h"
#include "TestOutput.h"

using namespace brenvik;
using brenvik_test::UpdaterTest;

namespace {
// The window with its window moves recorded instead of done, and optionally without the
// upgrade thread (so that it stays busy).
class TestDlg : public CBrenvikDlg {
public:
    // Client points at which the window asked to be moved, in click order.
    std::vector<POINT> moves;
    // With false no upgrade runs, so nothing reports an end and the window stays busy after a
    // click on start.
    bool startThreads = true;
    // Counts requests to start a thread, including those that startThreads holds back.
    int threadsStarted = 0;
    // Progress values in the order the window handled them, which may be later than the worker
    // posted them.
    std::vector<int> progressSeen;

protected:
    void BeginWindowMove(POINT point) override { moves.push_back(point); }
    void StartUpgradeThread() override {
        ++threadsStarted;
        if (startThreads) CBrenvikDlg::StartUpgradeThread();
    }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        // Only recorded here; the base class still handles the message and gives the answer.
        if (message == WM_UPGRADE_PROGRESS) progressSeen.push_back(static_cast<int>(wParam));
        return CBrenvikDlg::OnMessage(message, wParam, lParam, result);
    }
};

// Packs a client point the way mouse messages carry it, x in the low word and y in the high word.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// RECT has no comparison operator; a vector can be compared and is printed side by side when a
// check fails.
std::vector<LONG> Sides(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// A 32-bit top-down DIB the window's content is drawn into, readable pixel by pixel.
class Picture {
public:
    Picture(int width, int height) : m_width(width), m_height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height puts row 0 at the top, so At can index with y * width + x. At 32 bits
        // a pixel the rows need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap.Reset(CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0));
        m_previous = SelectObject(m_dc, m_bitmap.Get());
    }
    ~Picture() {
        // The bitmap has to leave the DC before it is deleted. m_bitmap releases it only after
        // this body has run, when the DC is already gone.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    COLORREF At(int x, int y) const {
        // A DIB pixel holds red in bits 16 to 23, a COLORREF holds it in the lowest byte, so red
        // and blue change places: 0x0019F0EA becomes RGB(0x19, 0xF0, 0xEA). The coordinates are
        // not checked and must lie inside the picture.
        const uint32_t p = m_bits[y * m_width + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Saved for a look at what the window showed.
    void SavePng(const std::wstring& name) const {
        // The bitmap is taken out of the DC while it is saved, as GDI calls that read a bitmap's
        // bits expect it not to be selected, and is put back for further drawing.
        SelectObject(m_dc, m_previous);
        ::SavePng(m_bitmap.Get(), name);
        SelectObject(m_dc, m_bitmap.Get());
    }

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    GdiObject<HBITMAP> m_bitmap;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_bits = nullptr;
};

constexpr COLORREF kFrame = RGB(0xAF, 0xB9, 0xCC);
constexpr COLORREF kBackground = RGB(0x0F, 0x17, 0x1D);
constexpr COLORREF kBar = RGB(0x19, 0xF0, 0xEA);
constexpr COLORREF kButtonBorder = RGB(0x19, 0xF0, 0xEA);       // start button, normal frame
constexpr COLORREF kButtonBorderLit = RGB(0x5F, 0xF7, 0xF2);    // start button, hovered frame

// Gives a test one created and painted window on the test's own thread. Clicks are sent and take
// effect before the call returns, while messages from the upgrade thread wait until the test
// pumps. Tests rely on this to check the busy state right after a click.
class WindowTest : public UpdaterTest {
protected:
    void SetUp() override {
        UpdaterTest::SetUp();
        m_dialog = std::make_unique<TestDlg>();
        ASSERT_NE(m_dialog->Create(), nullptr);
        m_window = m_dialog->GetSafeHwnd();
        // RDW_UPDATENOW has the window painted before the call returns, without a message loop.
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    void TearDown() override {
        // The window goes first, while the warning sink and the device holder that the base class
        // clears are still in place.
        m_dialog.reset();
        UpdaterTest::TearDown();
    }
    void Click(int x, int y) { SendMessageW(m_window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y)); }
    // The centre of the start button: (170 + 330) / 2 = 250 and (190 + 230) / 2 = 210.
    void ClickStart() { Click(250, 210); }
    bool WaitUntilIdle() {
        // Pumping is what lets the window leave the busy state, since the end of the upgrade
        // reaches it as a posted message.
        return PumpUntil([this] { return !m_dialog->IsBusy(); }, 60000);
    }
    // The progress argument is where the bar stopped, which tells at which stage the upgrade gave
    // up.
    void ExpectFailed(int progress) {
        EXPECT_FALSE(m_dialog->IsBusy());
        EXPECT_TRUE(m_dialog->IsFailed());
        EXPECT_EQ(m_dialog->ButtonText(), L"升级失败");
        EXPECT_EQ(m_dialog->Progress(), progress);
        EXPECT_FALSE(loader().Finished());
    }
    // Calls the window's own drawing on a memory DC of the client size, so the pixels do not
    // depend on what covers the window on screen.
    std::unique_ptr<Picture> Draw() {
        RECT client;
        GetClientRect(m_window, &client);
        auto picture = std::make_unique<Picture>(client.right, client.bottom);
        m_dialog->Draw(picture->dc(), client.right, client.bottom);
        return picture;
    }

    std::unique_ptr<TestDlg> m_dialog;
    HWND m_window = nullptr;
};
}  // namespace

TEST_F(WindowTest, OpensAt500By260WithItsButtonsWhereThePaintingPutsThem) {
    RECT client;
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 260);
    EXPECT_TRUE(IsWindowVisible(m_window));
    // WS_CAPTION combines two style bits, WS_BORDER and WS_DLGFRAME; comparing with 0 requires
    // both to be absent.
    EXPECT_EQ(GetWindowLongPtrW(m_window, GWL_STYLE) & WS_CAPTION, 0);
    EXPECT_NE(GetWindowLongPtrW(m_window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // Its title names it in the taskbar, in both languages.
    wchar_t title[128] = {};
    GetWindowTextW(m_window, title, 128);
    EXPECT_STREQ(title, L"Brenvik Firmware Upgrade \u56FA\u4EF6\u5347\u7EA7");
    EXPECT_EQ(Sides(m_dialog->ButtonRect()), (std::vector<LONG>{170, 190, 330, 230}));
    EXPECT_EQ(Sides(m_dialog->CloseRect()), (std::vector<LONG>{460, 10, 490, 40}));
    EXPECT_EQ(m_dialog->ButtonText(), L"Start");
    EXPECT_EQ(m_dialog->Progress(), 0);

    // The about item on the system menu.
    wchar_t item[64] = {};
    // FALSE asks for the window's own copy of the system menu; TRUE would reset it and lose the
    // added item.
    GetMenuStringW(GetSystemMenu(m_window, FALSE), IDM_ABOUTBOX, item, 64, MF_BYCOMMAND);
    EXPECT_STREQ(item, L"关于 Brenvik(&A)...");
    // A nonzero answer tells the system that the background needs no erasing.
    EXPECT_EQ(SendMessageW(m_window, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_NE(SendMessageW(m_window, WM_QUERYDRAGICON, 0, 0), 0);
}

TEST_F(WindowTest, FindsSwitchesAndFlashesTheKeyboard) {
    ClickStart();
    // No message has been pumped since the click, so the busy state and its text come from the
    // click itself, however fast the thread runs.
    EXPECT_TRUE(m_dialog->IsBusy());
    EXPECT_EQ(m_dialog->ButtonText(), L"升级中");
    ASSERT_TRUE(WaitUntilIdle());

    EXPECT_EQ(m_dialog->ButtonText(), L"升级成功");
    EXPECT_EQ(m_dialog->Progress(), 300);
    EXPECT_FALSE(m_dialog->IsFailed());
    ASSERT_FALSE(m_dialog->progressSeen.empty());
    EXPECT_EQ(m_dialog->progressSeen.back(), 300);
    EXPECT_EQ(loader().ApplicationReports().size(), 1u);  // the enter-boot command
    EXPECT_TRUE(loader().Finished());
    // Compares the whole flash memory, so bytes written past the end of the image would fail the
    // check too.
    EXPECT_EQ(loader().Flash(), Flashed(EmbeddedImage()));
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(WindowTest, KeyboardInItsBootLoaderIsFlashedWithoutEnterBootAndCanBeFlashedAgain) {
    loader().EnterBootLoader();
    // The keyboard stays in its boot loader after the first upgrade, so the second one also has to
    // manage without the enter-boot command.
    loader().SetRestartAfterFinal(false);
    ClickStart();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(m_dialog->ButtonText(), L"升级成功");
    EXPECT_TRUE(loader().ApplicationReports().empty());

    // A further click starts a new upgrade from a bar at 0.
    loader().ClearReceived();
    ClickStart();
    EXPECT_EQ(m_dialog->Progress(), 0);
    EXPECT_EQ(m_dialog->ButtonText(), L"升级中");
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(m_dialog->ButtonText(), L"升级成功");
    EXPECT_EQ(m_dialog->Progress(), 300);
    EXPECT_EQ(loader().ReceivedCommands(0x81).size(), 1u);
    EXPECT_EQ(m_dialog->threadsStarted, 2);
}

// Both cases end at the same place, with no boot loader found. They differ in whether an
// application was there to receive the enter-boot command: one report with the keyboard plugged
// in, none without it.
TEST_F(WindowTest, NoBootLoaderFailsAtTwentyAndTheNextClickEndsTheProgram) {
    struct Case {
        const char* name;
        bool plugged;
        bool ignoresEnterBoot;
    };
    for (const Case c : {Case{"no keyboard", false, false}, Case{"keyboard stays in its application", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.plugged) {
            loader().SetIgnoreEnterBoot(c.ignoresEnterBoot);
        } else {
            keyboard().Unplug();
        }
        // Each case needs a new window, because the last click of a case ends the one it used.
        // After the swap the former window stays alive until the end of the loop pass.
        auto dialog = std::make_unique<TestDlg>();
        ASSERT_NE(dialog->Create(), nullptr);
        m_dialog.swap(dialog);
        m_window = m_dialog->GetSafeHwnd();
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        ClickStart();
        ASSERT_TRUE(WaitUntilIdle());
        ExpectFailed(20);
        EXPECT_EQ(loader().ApplicationReports().size(), c.plugged ? 1u : 0u);
        EXPECT_TRUE(loader().Received().empty());

        // In the failed state the start button closes the window instead of trying again, so the
        // thread count stays at 1.
        ClickStart();
        EXPECT_TRUE(m_dialog->HasEnded());
        EXPECT_EQ(m_dialog->Result(), IDCANCEL);
        EXPECT_EQ(m_dialog->threadsStarted, 1);
        // The next case expects a connected keyboard.
        keyboard().Plug();
    }
}

TEST_F(WindowTest, BootLoaderFailuresShowTheFailedState) {
    using simkbd::BootFault;
    struct Case {
        const char* name;
        std::function<void(simkbd::SimBootLoader&)> arm;
        int progress;  // where the last progress message left the bar
    };
    // Whole pieces of 32 bytes in an image of 109672 bytes: 3427, the remaining 8 bytes being
    // dropped by the division. The expected bar positions below depend on this image size.
    const int pieces = 109672 / 32;
    // Programming moves the bar from 10 over 120 units, verifying from 130 over 160, both in
    // integer division. A failure at program piece 100 leaves it at 10 + 12000 / 3427 = 13, one at
    // verify piece 7 at 130 + 1120 / 3427 = 130.
    const Case cases[] = {
        {"erase", [](auto& l) { l.FailErase(); }, 5},
        {"program piece 100", [](auto& l) { l.FailProgramChunk(100); }, 10 + 120 * 100 / pieces},
        {"program piece unanswered", [](auto& l) { l.FailProgramChunk(0, BootFault::NoReply); }, 10},
        {"verify piece 7", [](auto& l) { l.FailVerifyChunk(7, BootFault::ErrorByte0); }, 130 + 160 * 7 / pieces},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader().Reset(brenvik_test::UpdaterIds());
        // Armed after the reset and before the click, so the fault is in place when the upgrade
        // thread starts.
        c.arm(loader());
        auto dialog = std::make_unique<TestDlg>();
        ASSERT_NE(dialog->Create(), nullptr);
        m_dialog.swap(dialog);
        m_window = m_dialog->GetSafeHwnd();
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        ClickStart();
        ASSERT_TRUE(WaitUntilIdle());
        ExpectFailed(c.progress);
        // A failed erase, program or verify step must stop the sequence before command 0x84 goes
        // out.
        EXPECT_TRUE(loader().ReceivedCommands(0x84).empty());
        EXPECT_TRUE(loader().InBootLoader());  // ready for another try
    }
}

TEST_F(WindowTest, UnusableImageShowsTheFailedStateWithoutFlashing) {
    // One byte above the limit. Being static, it can be used by the lambdas without a capture, and
    // its bytes stay valid while the upgrade thread reads them.
    static const std::vector<uint8_t> oversized(kMaxImageSize + 1, 0x11);
    struct Case {
        const char* name;
        UpgradeContext::ImageLoader load;
        std::vector<std::wstring> warnings;
    };
    // The first case looks in a module that does not carry the firmware resource, and only this
    // one warns. The other two claim to be loaded, so it is their size, 0 or one byte too many,
    // that has to stop the upgrade.
    const Case cases[] = {
        {"missing", [] { return LoadFirmwareResource(GetModuleHandleW(L"kernel32.dll")); }, {L"查找资源失败"}},
        {"empty", [] { return FirmwareImage{oversized.data(), 0, true}; }, {}},
        {"oversized", [] { return FirmwareImage{oversized.data(), oversized.size(), true}; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case compares the full list, so warnings of the case before must not remain in it.
        m_warnings.clear();
        loader().Reset(brenvik_test::UpdaterIds());
        UpgradeContext::Instance().SetImageLoader(c.load);
        auto dialog = std::make_unique<TestDlg>();
        ASSERT_NE(dialog->Create(), nullptr);
        m_dialog.swap(dialog);
        m_window = m_dialog->GetSafeHwnd();
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

        ClickStart();
        ASSERT_TRUE(WaitUntilIdle());
        // The bar is still at 0: the image is rejected before any progress is shown.
        ExpectFailed(0);
        EXPECT_TRUE(loader().Received().empty());
        EXPECT_EQ(m_warnings, c.warnings);
    }
}

TEST_F(WindowTest, OnlyTheWindowsThreadChangesWhatItShows) {
    loader().EnterBootLoader();
    ClickStart();
    // The upgrade completes while the window handles no message: its state stays as the
    // click left it until the posted messages are handled.
    const ULONGLONG deadline = GetTickCount64() + 60000;
    while (!loader().Finished() && GetTickCount64() < deadline) Sleep(10);
    ASSERT_TRUE(loader().Finished());
    // Gives the thread time to post its last messages after the loader has finished; they must
    // stay queued without effect.
    Sleep(50);
    EXPECT_TRUE(m_dialog->IsBusy());
    EXPECT_EQ(m_dialog->ButtonText(), L"升级中");
    EXPECT_EQ(m_dialog->Progress(), 0);
    // Only now are the queued messages dispatched, and the same window moves on to its final
    // state.
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(m_dialog->ButtonText(), L"升级成功");
}

TEST_F(WindowTest, WhileBusyClicksMoveTheWindow) {
    // Keeps the window busy for the whole test, with no real progress to interfere.
    m_dialog->startThreads = false;
    ClickStart();
    ASSERT_TRUE(m_dialog->IsBusy());
    Click(250, 210);   // start button
    Click(475, 25);    // close button
    EXPECT_EQ(m_dialog->threadsStarted, 1);
    EXPECT_FALSE(m_dialog->HasEnded());
    // The first click started the upgrade and is not among the moves. The two made while busy are,
    // though they hit the buttons.
    ASSERT_EQ(m_dialog->moves.size(), 2u);
    EXPECT_EQ(m_dialog->moves[1].x, 475);
    EXPECT_EQ(m_dialog->moves[1].y, 25);

    // Progress messages move the bar and answer 1.
    EXPECT_EQ(SendMessageW(m_window, WM_UPGRADE_PROGRESS, 150, kStepProgram), 1);
    EXPECT_EQ(m_dialog->Progress(), 150);
}

TEST_F(WindowTest, IdleClicksOutsideTheButtonsMoveTheWindowAndCloseEnds) {
    // A point outside both button rectangles, so it counts as a grip for moving the window.
    Click(100, 100);
    EXPECT_EQ(m_dialog->moves.size(), 1u);
    EXPECT_EQ(m_dialog->threadsStarted, 0);
    // The centre of the close rectangle, (460 + 490) / 2 = 475 and (10 + 40) / 2 = 25.
    Click(475, 25);
    EXPECT_TRUE(m_dialog->HasEnded());
    EXPECT_EQ(m_dialog->Result(), IDCANCEL);
    EXPECT_FALSE(IsWindow(m_window));
}

TEST_F(WindowTest, HoverLightsTheButtonUnderTheMouse) {
    SendMessageW(m_window, WM_MOUSEMOVE, 0, At(200, 200));
    EXPECT_TRUE(m_dialog->IsHoverButton());
    EXPECT_FALSE(m_dialog->IsHoverClose());
    // The button's top edge is at y = 190, so row 191 lies within its border, at the middle of its
    // width.
    EXPECT_EQ(Draw()->At(250, 191), kButtonBorderLit);
    // Straight from one button to the other: the first has to lose its light when the second gets
    // it.
    SendMessageW(m_window, WM_MOUSEMOVE, 0, At(480, 20));
    EXPECT_FALSE(m_dialog->IsHoverButton());
    EXPECT_TRUE(m_dialog->IsHoverClose());
    auto picture = Draw();
    EXPECT_EQ(picture->At(250, 191), kButtonBorder);
    // Ten pixels left of the centre at (475, 25), which is on the disc but clear of the cross.
    EXPECT_EQ(picture->At(465, 25), RGB(0xC8, 0x3C, 0x32));  // the hovered close button's disc
}

TEST_F(WindowTest, PicturesOfTheIdleAndFinishedWindow) {
    auto idle = Draw();
    idle->SavePng(TestOutputFile(L"brenvik_idle.png"));
    EXPECT_EQ(idle->At(0, 0), kFrame);
    EXPECT_EQ(idle->At(499, 259), kFrame);
    EXPECT_EQ(idle->At(1, 1), kBackground);
    EXPECT_EQ(idle->At(100, 140), kBackground);  // no bar at 0
    EXPECT_EQ(idle->At(250, 191), kButtonBorder);
    EXPECT_EQ(idle->At(475, 25), kFrame);  // centre of the close cross
    // Counts pixels of exactly the text colour. Smoothed glyph edges have mixed colours and do not
    // count, so the checks ask only for a modest minimum.
    auto textPixels = [&](const Picture& p, RECT r) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) n += p.At(x, y) == kFrame;
        }
        return n;
    };
    EXPECT_GT(textPixels(*idle, {150, 10, 350, 40}), 20);   // "Firmware Upgrade"
    EXPECT_GT(textPixels(*idle, {40, 70, 460, 100}), 20);   // the firmware identifier

    // Moves the bar without any upgrade running, which gives a fixed position to look at.
    SendMessageW(m_window, WM_UPGRADE_PROGRESS, 150, kStepProgram);
    auto half = Draw();
    EXPECT_EQ(half->At(30, 125), kBar);
    // The bar starts at x = 30, so 150 * 440 / 300 = 220 pixels end at x = 249 and 250 is
    // background again. Row 162 is its last one.
    EXPECT_EQ(half->At(249, 162), kBar);         // 150 of 300 over 440 pixels: 220 wide
    EXPECT_EQ(half->At(250, 140), kBackground);
    EXPECT_EQ(half->At(30, 163), kBackground);

    loader().EnterBootLoader();
    ClickStart();
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(m_dialog->ButtonText(), L"升级成功");
    auto finished = Draw();
    finished->SavePng(TestOutputFile(L"brenvik_finished.png"));
    EXPECT_EQ(finished->At(30, 140), kBar);
    EXPECT_EQ(finished->At(469, 140), kBar);
    // A full bar of 440 pixels covers x = 30 to 469, so this is the first column after it.
    EXPECT_EQ(finished->At(470, 140), kBackground);
    EXPECT_EQ(finished->At(0, 0), kFrame);
}

TEST_F(WindowTest, ABuildWithTheTestImageSaysSoAndSendsNothingToAnyKeyboard) {
    constexpr COLORREF kWarning = RGB(0xF5, 0xB3, 0x2E);
    // Under the test runner's switch the window flashes as usual.
    EXPECT_FALSE(m_dialog->IsWithoutFirmware());
    // The variable is missing until this object goes out of scope at the end of the test. The
    // fixture's window was created before that and is therefore the one allowed to flash.
    ScopedEnvironmentVariableRemoval asTheUserGetsIt(kFlashTestImageVariable);
    // Preconditions: without a test image, or with flashing still allowed, the cases below would
    // prove nothing.
    ASSERT_TRUE(CarriesTestImage());
    ASSERT_FALSE(MayFlashEmbeddedImage());
    struct Case {
        const char* name;
        bool inBootLoader;
    };
    for (const Case c : {Case{"keyboard running its firmware", false}, Case{"keyboard in its boot loader", true}}) {
        SCOPED_TRACE(c.name);
        loader().Reset(brenvik_test::UpdaterIds());
        if (c.inBootLoader) loader().EnterBootLoader();
        m_warnings.clear();
        // The window has to be created anew now that the variable is gone, to show how it starts
        // for a user.
        auto dialog = std::make_unique<TestDlg>();
        ASSERT_NE(dialog->Create(), nullptr);
        m_dialog.swap(dialog);
        m_window = m_dialog->GetSafeHwnd();
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_TRUE(m_dialog->IsWithoutFirmware());

        // On start: both lines in the warning colour where the image's name stands.
        auto picture = Draw();
        if (!c.inBootLoader) picture->SavePng(TestOutputFile(L"brenvik_without_firmware.png"));
        // The two areas meet at y = 95. The bottom row is excluded, so no pixel counts for both
        // lines.
        auto warningPixels = [&](RECT r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y) {
                for (int x = r.left; x < r.right; ++x) n += picture->At(x, y) == kWarning;
            }
            return n;
        };
        EXPECT_GT(warningPixels({20, 65, 480, 95}), 50);    // the English line
        EXPECT_GT(warningPixels({20, 95, 480, 125}), 50);   // the Chinese line

        // On the button: the message, and nothing starts.
        ClickStart();
        // Compares the whole list, so the message must appear exactly once.
        EXPECT_EQ(m_warnings, std::vector<std::wstring>{kWithoutFirmwareMessage});
        EXPECT_EQ(m_dialog->threadsStarted, 0);
        EXPECT_FALSE(m_dialog->IsBusy());
        EXPECT_FALSE(m_dialog->IsFailed());
        EXPECT_EQ(m_dialog->ButtonText(), L"Start");
        // The upgrade thread's body on its own refuses too.
        brenvik_test::ProgressRecorder recorder;
        // Runs on the test's own thread and returns when done, going around the check made on the
        // click.
        CBrenvikDlg::UpgradeWorker(recorder.window());
        // Messages dispatched here are recorded too, and Drain returns them with the rest, so none
        // escapes the next check.
        PumpFor(100);
        EXPECT_TRUE(recorder.Drain().empty());
        EXPECT_TRUE(loader().ApplicationReports().empty());
        EXPECT_TRUE(loader().Received().empty());
        // The refusal must leave the keyboard in the mode it was in, without switching it either
        // way.
        EXPECT_EQ(loader().InBootLoader(), c.inBootLoader);
    }
}

TEST_F(WindowTest, AboutItemOpensTheAboutBox) {
    // Written by the closer thread and read by the test, hence atomic.
    std::atomic<bool> seen{false};
    // A second thread has to press OK, because the WM_SYSCOMMAND sent below does not return while
    // the box is open.
    std::thread closer([&] {
        // Limits the search, so that the join below also returns when no box ever appears.
        const ULONGLONG deadline = GetTickCount64() + 30000;
        while (GetTickCount64() < deadline) {
            // The box counts as open once its controls exist and it is shown.
            HWND about = FindWindowW(L"#32770", L"关于 Brenvik");
            wchar_t name[64] = {};
            if (about && IsWindowVisible(about) && GetDlgItemTextW(about, IDC_ABOUT_NAME, name, 64) > 0) {
                seen = std::wstring(name) == L"Brenvik，1.0 版" && GetDlgItem(about, IDOK) != nullptr;
                // Posted, so this thread does not wait for the box to handle it; the parameter is
                // the one a click on OK produces.
                PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                return;
            }
            Sleep(20);
        }
    });
    SendMessageW(m_window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    // The thread uses seen by reference, so it must have ended before the result is read and the
    // variable goes away.
    closer.join();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(IsWindow(m_window));
}

namespace {
// Which pixels of a cell differ from the background colour: the glyph's ink.
std::vector<bool> InkOf(const Picture& picture, const RECT& cell, COLORREF background) {
    std::vector<bool> ink;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) ink.push_back(picture.At(x, y) != background);
    }
    return ink;
}
}  // namespace

TEST_F(WindowTest, FailedStateDrawsItsChineseTextInChineseGlyphs) {
    const LCID chinese = MAKELCID(2052, SORT_DEFAULT);
    const LCID previous = GetThreadLocale();
    // Changes the locale of this thread only, which is the one that draws the picture; it is put
    // back after the drawing.
    SetThreadLocale(chinese);
    keyboard().Unplug();
    ClickStart();
    ASSERT_TRUE(WaitUntilIdle());
    ExpectFailed(20);
    keyboard().Plug();
    auto picture = Draw();
    picture->SavePng(TestOutputFile(L"brenvik_failed_2052.png"));
    SetThreadLocale(previous);

    // The text in the window's face: "Arial", 20 px, bold, GB2312, which the system
    // must complete with a face that has the Chinese glyphs.
    const std::wstring text = m_dialog->ButtonText();
    GdiObject<HFONT> font(CreateFontW(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial"));
    HGDIOBJ previousFont = SelectObject(picture->dc(), font.Get());
    std::vector<WORD> glyphs(text.size());
    // With this flag a character the font lacks is reported as 0xFFFF, not as the index of the
    // default glyph.
    GetGlyphIndicesW(picture->dc(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    std::vector<int> ends(text.size());
    SIZE extent{};
    // Fills ends with the running width up to each character. The limit of 0 has no effect because
    // no fit count is asked for.
    GetTextExtentExPointW(picture->dc(), text.c_str(), static_cast<int>(text.size()), 0, nullptr, ends.data(), &extent);
    // The font must be out of the DC before its owner deletes it.
    SelectObject(picture->dc(), previousFont);
    for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for character " << i;

    // Centred in the button on one line: one cell per character. Missing glyphs would
    // all draw the same box; four real glyphs are four different shapes.
    const RECT button = m_dialog->ButtonRect();
    // Half of the free space on each side: a text 80 pixels wide in the 160 pixel button would
    // start at 170 + 40 = 210.
    const int left = button.left + (button.right - button.left - extent.cx) / 2;
    const int top = button.top + (button.bottom - button.top - extent.cy) / 2;
    // The button's fill, taken 8 pixels inside its left edge at mid height, where centred text
    // does not reach.
    const COLORREF fill = picture->At(button.left + 8, (button.top + button.bottom) / 2);
    std::vector<std::vector<bool>> cells;
    int start = left;
    for (size_t i = 0; i < text.size(); ++i) {
        // ends counts from the start of the text, start is a client coordinate. With ends of 20
        // and 40 the second cell starts at left + 20 and is 20 wide.
        const int width = left + ends[i] - start;
        const RECT cell{start, top, start + width, top + extent.cy};
        start += width;
        cells.push_back(InkOf(*picture, cell, fill));
        const size_t inked = std::count(cells.back().begin(), cells.back().end(), true);
        // More than a tenth of the cell must be ink, which rules out a blank cell that would also
        // differ from the others.
        EXPECT_GT(inked, cells.back().size() / 10) << "character " << i << " has almost no ink";
        for (size_t j = 0; j < i; ++j) {
            // Lists of different length are unequal whatever was drawn, so only cells of the same
            // size say anything about the shapes.
            if (cells[j].size() == cells[i].size()) {
                EXPECT_NE(cells[j], cells[i]) << "characters " << j << " and " << i;
            }
        }
    }
}
