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

// Waits until the other thread has reached the round. It spins first, so that the waiting
// thread goes on the moment the other arrives; on a busy machine the other thread may
// have no processor, so a long wait gives the processor away now and then.
void WaitForRound(const std::atomic<int>& theirs, int round) {
    for (int spins = 1; theirs.load() < round; ++spins) {
        if (spins % 1000 == 0) std::this_thread::yield();
    }
}

// Two threads meet at every round: each announces its arrival and waits for the other's
// before it makes its call, so the calls of a round start together.
void MeetAt(int round, std::atomic<int>& mine, const std::atomic<int>& theirs) {
    mine = round;
    WaitForRound(theirs, round);
}

// Waits for the given number of processor pauses. After the meeting each side waits a
// little, a different amount in each round, so that over the rounds the two calls meet at
// every offset from each other instead of at the one the meeting happens to leave.
void Stagger(int spins) {
    for (int i = 0; i < spins; ++i) YieldProcessor();
}

// Keeps the calling thread on the process's nth processor while it lives (nothing changes
// where the process has fewer). The two sides of a race run on two processors, so that
// their calls can overlap at all: a busy machine could otherwise run both on one, taking
// turns.
class OnProcessor {
public:
    explicit OnProcessor(int nth) {
        DWORD_PTR process = 0, system = 0;
        if (!::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system)) return;
        for (DWORD_PTR processor = 1; processor != 0; processor <<= 1) {
            if ((process & processor) && nth-- == 0) {
                m_before = ::SetThreadAffinityMask(::GetCurrentThread(), processor);
                return;
            }
        }
    }
    ~OnProcessor() {
        if (m_before != 0) ::SetThreadAffinityMask(::GetCurrentThread(), m_before);
    }
    OnProcessor(const OnProcessor&) = delete;
    OnProcessor& operator=(const OnProcessor&) = delete;

private:
    DWORD_PTR m_before = 0;
};

// The layout size (worker) and the control's rectangle (UI thread) change at the same
// moment, round after round; once both calls of a round are done the layout is centred
// in the rectangle the control has, for the size it has. On two processors and
// staggered, about one round in five shows a missing lock, so a few hundred rounds show
// it: the case runs a fixed number of rounds, fewer when a busy machine has not finished
// them within a few seconds, and its verdict never depends on how many it ran.
TEST_F(KeyboardConcurrencyTest, ResizeWhileTheLayoutLoadsKeepsTheLayoutCentred) {
    RecordingParent parent;
    KeyboardCtrl picture(&parent, 1, CRect(0, 0, 1200, 450), TRUE);
    const SIZE sizes[] = {{1100, 400}, {500, 150}};
    const CRect rects[] = {CRect(10, 10, 1210, 460), CRect(0, 0, 700, 300)};
    constexpr int kRounds = 20000;
    constexpr ULONGLONG kEnoughMs = 5000;

    std::atomic<int> workerRound{0}, uiRound{0}, workerDone{0}, lastRound{kRounds};
    std::thread worker([&] {
        const OnProcessor second(1);
        for (int round = 1; round <= lastRound; ++round) {
            MeetAt(round, workerRound, uiRound);
            if (round > lastRound) break;
            Stagger(round % 61);
            const SIZE& size = sizes[round % 2];
            picture.SetWidthAndHeight(size.cx, size.cy);
            workerDone = round;
        }
    });

    int offCentre = 0, rounds = 0;
    const OnProcessor first(0);
    const ULONGLONG end = ::GetTickCount64() + kEnoughMs;
    for (int round = 1; round <= kRounds; ++round) {
        if (::GetTickCount64() > end) {
            // The worker waits at this round's meeting: it ends there.
            lastRound = rounds;
            uiRound = round;
            break;
        }
        MeetAt(round, uiRound, workerRound);
        Stagger(round % 53);
        // The rectangle follows its own cycle of three, so every pairing of size and
        // rectangle comes up.
        const CRect& rect = rects[(round / 3) % 2];
        picture.SetControlRect(rect);
        WaitForRound(workerDone, round);
        const SIZE& size = sizes[round % 2];
        const POINT offset = picture.GetPictureOffset();
        if (offset.x != (rect.Width() - size.cx) / 2 || offset.y != (rect.Height() - size.cy) / 2) ++offCentre;
        rounds = round;
    }
    worker.join();
    EXPECT_EQ(offCentre, 0) << "of " << rounds << " rounds";
}

}  // namespace
