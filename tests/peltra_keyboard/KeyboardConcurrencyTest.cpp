// The worker's layout reload racing the UI thread: the key list is emptied and refilled
// in a loop while the window paints and the UI thread edits and reads keys by code.
#include <atomic>
#include <thread>

#include "KeyboardTestSupport.h"

namespace {

class KeyboardConcurrencyTest : public KeyboardTest {};

// The worker's sequence for one reconnect: empty, size, colour, every key, then a live
// travel and a calibration reading per key.
void ReloadLayout(KeyboardCtrl& picture, const KeyboardLayout& layout, int round) {
    picture.ClearItem();
    picture.SetWidthAndHeight(layout.width, layout.height);
    picture.SetKeyboardColor(static_cast<DWORD>(layout.backgroundColor));
    for (const LayoutKey& key : layout.keys)
        picture.AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), L"", 0x232323);
    for (const LayoutKey& key : layout.keys) {
        picture.SetKeyActuation(key.code, round % 41);
        picture.SetKeyCalibration(key.code, round % 41, 1, 200, round);
    }
}

TEST_F(KeyboardConcurrencyTest, ReloadOnAnotherThreadWhileTheWindowPaintsAndEdits) {
    const KeyboardLayout layout = ReadBuiltInLayout();
    ASSERT_EQ(87u, layout.keys.size());
    KeyboardDialog dialog;
    KeyboardCtrl* picture = OpenPictureWindow(dialog);
    ASSERT_NE(nullptr, picture);

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        while (!stop) {
            ReloadLayout(*picture, layout, ++rounds);
            // A real reload waits for the keyboard between rounds; without a pause the
            // worker would take the lock back at once, round after round.
            ::Sleep(1);
        }
    });

    int consistentReads = 0;
    const DWORD start = ::GetTickCount();
    for (int i = 0; ::GetTickCount() - start < 3000; ++i) {
        const int code = layout.keys[i % layout.keys.size()].code;
        picture->SetKeyColor(code, static_cast<DWORD>(i & 0xFFFFFF));
        picture->SetKeyPerfInfo(code, 1, 0x11, 30, 3, 4, 2, 5, 1);
        int values[8] = {};
        picture->GetKeyPerfInfo(code, values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                                values[7]);

        picture->EnterCriSec();
        const std::vector<KEY_INFO*> keys = picture->GetKeyItems();
        bool consistent = keys.size() <= layout.keys.size();
        for (size_t k = 0; consistent && k < keys.size(); ++k) consistent = keys[k]->index == static_cast<int>(k);
        picture->LeaveCriSec();
        EXPECT_TRUE(consistent) << "count " << keys.size();
        if (!consistent) break;
        ++consistentReads;

        ::InvalidateRect(dialog.Hwnd(), nullptr, FALSE);
        ::UpdateWindow(dialog.Hwnd());
        // Paints come from UpdateWindow above: the worker keeps the window invalid, so a
        // pump that took WM_PAINT too would never run dry.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE))
            ::DispatchMessageW(&msg);
    }
    stop = true;
    worker.join();
    EXPECT_GT(rounds.load(), 0);
    EXPECT_GT(consistentReads, 0);

    // After the last reload the picture holds the whole layout again.
    const std::vector<KEY_INFO*> keys = picture->GetKeyItems();
    ASSERT_EQ(layout.keys.size(), keys.size());
    EXPECT_EQ(layout.keys.back().code, keys.back()->code);
    dialog.DestroyWindow();
}

}  // namespace

namespace {

// Two threads meet at every round: each announces its arrival and waits for the other's
// before it makes its call, so the calls of a round overlap as closely as they can.
void MeetAt(int round, std::atomic<int>& mine, const std::atomic<int>& theirs) {
    mine = round;
    while (theirs.load() < round) {
    }
}

// The layout size (worker) and the control's rectangle (UI thread) change at the same
// moment, round after round; once both calls of a round are done the layout is centred
// in the rectangle the control has, for the size it has.
TEST_F(KeyboardConcurrencyTest, ResizeWhileTheLayoutLoadsKeepsTheLayoutCentred) {
    RecordingParent parent;
    KeyboardCtrl picture(&parent, 1, CRect(0, 0, 1200, 450), TRUE);
    const SIZE sizes[] = {{1100, 400}, {500, 150}};
    const CRect rects[] = {CRect(10, 10, 1210, 460), CRect(0, 0, 700, 300)};

    std::atomic<int> workerRound{0}, uiRound{0}, workerDone{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int round = 1; !stop; ++round) {
            MeetAt(round, workerRound, uiRound);
            if (stop) break;
            const SIZE& size = sizes[round % 2];
            picture.SetWidthAndHeight(size.cx, size.cy);
            workerDone = round;
        }
    });

    int offCentre = 0, rounds = 0;
    const DWORD start = ::GetTickCount();
    // At least two seconds and a thousand rounds (a slow or busy machine takes longer to
    // reach them), within a bound that ends the test on a machine that cannot.
    const auto running = [&](int round) {
        const DWORD elapsed = ::GetTickCount() - start;
        return (elapsed < 2000 || round <= 1000) && elapsed < 30000;
    };
    for (int round = 1; running(round); ++round) {
        MeetAt(round, uiRound, workerRound);
        // The rectangle follows its own cycle of three, so every pairing of size and
        // rectangle comes up.
        const CRect& rect = rects[(round / 3) % 2];
        picture.SetControlRect(rect);
        while (workerDone.load() < round) {
        }
        const SIZE& size = sizes[round % 2];
        const POINT offset = picture.GetPictureOffset();
        if (offset.x != (rect.Width() - size.cx) / 2 || offset.y != (rect.Height() - size.cy) / 2) ++offCentre;
        rounds = round;
    }
    stop = true;
    uiRound = rounds + 1;
    worker.join();
    EXPECT_GT(rounds, 1000);
    EXPECT_EQ(offCentre, 0) << "of " << rounds << " rounds";
}

}  // namespace
