/*
 * Gives the button tests a real dialog that logs what its controls send, strips of known colours
 * to load as images, and ways to send mouse messages and read painted pixels. A test writes a
 * strip, hands its name to a button, sends mouse messages and then checks the pixels or the log.
 * SetUp needs GDI+ running before it opens the dialog, and TearDown destroys the dialog before
 * deleting the strips. Factory entries and the balloon observer are global state, so small scope
 * objects set them and undo them.
 */
#include "ButtonTestSupport.h"

#include <memory>

#include "Manager.h"

// ---- ButtonDialog ----

HWND ButtonDialog::Open(int w, int h) {
    return Create(nullptr, L"Buttons", WS_POPUP | WS_VISIBLE, 0, CRect(60, 60, 60 + w, 60 + h));
}

LRESULT ButtonDialog::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    messages.push_back({ctrlId, code, wParam, lParam, ::GetCurrentThreadId()});
    return 0;
}

LRESULT ButtonDialog::OnControlUpdate(CRect rect, BOOL erase, MControl* control) {
    // Counts repaint requests made on a thread other than the window's own, then passes them on as
    // usual. Without a window there is no owner thread to compare with.
    if (m_hWnd && ::GetWindowThreadProcessId(m_hWnd, nullptr) != ::GetCurrentThreadId()) ++foreignRepaints;
    return MDialog::OnControlUpdate(rect, erase, control);
}

std::vector<UINT> ButtonDialog::CodesOf(UINT id) const {
    std::vector<UINT> codes;
    for (const Message& m : messages) {
        if (m.id == id) codes.push_back(m.code);
    }
    return codes;
}

// ---- ScopedFactoryEntry ----

ScopedFactoryEntry::ScopedFactoryEntry(ControlFactory& factory, const wchar_t* name, ControlCreator creator)
    : m_factory(factory), m_name(name) {
    // Keeps the creator that was there before, so that the destructor can put it back. Nested
    // entries for one name must therefore end in reverse order.
    m_listed = factory.Register(name, creator, &m_previous);
}

ScopedFactoryEntry::~ScopedFactoryEntry() {
    if (m_listed) m_factory.Register(m_name, m_previous);
}

MControl* CreatePlainPanel(const ControlCreateArgs& a) { return new MPanel(a.parent, a.id, a.rect, a.visible); }

// ---- BalloonRecorder ----

namespace {

void RecordBalloon(PaintManager*, const ButtonBalloon::Call& call) {
    // A null text is logged as an empty string, because a string must not be built from a null
    // pointer.
    BalloonRecorder::Calls().push_back({call.show, call.text ? call.text : L"", call.pt, static_cast<int>(call.type),
                                        static_cast<int>(call.mode), call.key});
}

}  // namespace

BalloonRecorder::BalloonRecorder() {
    // The log outlives each recorder, so calls left by an earlier test are dropped before
    // observing starts.
    Calls().clear();
    ButtonBalloon::SetObserver(&RecordBalloon);
}

BalloonRecorder::~BalloonRecorder() { ButtonBalloon::SetObserver(nullptr); }

// Static because the observer is a plain function with no recorder object to write to.
std::vector<BalloonRecorder::Call>& BalloonRecorder::Calls() {
    static std::vector<Call> calls;
    return calls;
}

// All eight differ, so one pixel tells which cell is shown: RGB(230, 210, 30) can only be cell 3.
const std::vector<COLORREF> kCellColours = {RGB(220, 40, 40),  RGB(40, 200, 40),  RGB(40, 60, 220),
                                            RGB(230, 210, 30), RGB(200, 40, 200), RGB(30, 200, 200),
                                            RGB(250, 140, 20), RGB(120, 120, 120)};

// ---- ButtonTest ----

void ButtonTest::SetUp() {
    ASSERT_TRUE(m_gdiplus.Started());
    ASSERT_NE(nullptr, dialog.Open());
    // A press beside the buttons would start the system's move loop, which waits for a
    // real mouse button.
    dialog.EnableWndDrag(FALSE);
}

void ButtonTest::TearDown() {
    dialog.DestroyWindow();
    for (const std::wstring& file : m_files) ::DeleteFileW((GetSkinFolder() + file.c_str()).GetString());
}

// Returns the bare file name; the skin folder is added here for saving and again in TearDown for
// deleting. Cell i starts at i * cellW, so four cells of 60 give a bitmap 240 wide with cell 2 at
// 120.
std::wstring ButtonTest::WriteStrip(const std::vector<COLORREF>& cells, int cellW, int h) {
    static int serial = 0;
    const CString folder = GetSkinFolder();
    ::CreateDirectoryW((GetAppFolder() + L"skins").GetString(), nullptr);
    ::CreateDirectoryW(folder.GetString(), nullptr);
    // The process id keeps parallel runs apart, the serial number keeps the strips of one run
    // apart.
    const std::wstring name =
        L"test_strip_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++serial) + L".png";
    Gdiplus::Bitmap bitmap(cellW * static_cast<int>(cells.size()), h, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    for (size_t i = 0; i < cells.size(); ++i) {
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(cells[i]), GetGValue(cells[i]), GetBValue(cells[i])));
        graphics.FillRectangle(&brush, static_cast<int>(i) * cellW, 0, cellW, h);
    }
    EXPECT_TRUE(SavePng(bitmap, (folder + name.c_str()).str()));
    m_files.push_back(name);
    return name;
}

// Paints the window anew on each call, so the answer reflects the current state. A point outside
// the picture gives CLR_INVALID.
COLORREF ButtonTest::PixelAt(int x, int y) {
    const WindowPicture picture = PaintWindowPicture(dialog.Hwnd());
    if (x < 0 || y < 0 || x >= picture.cx || y >= picture.cy) return CLR_INVALID;
    const DWORD p = picture.Rgb(x, y);
    // The picture holds red in the high byte, a COLORREF in the low one: 0xDC2828 becomes
    // 0x2828DC.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

WindowPicture ButtonTest::SaveScreenshot(const char* name) {
    const std::string file = std::string(name) + ".png";
    WindowPicture picture = SaveWindowPicture(dialog.Hwnd(), std::wstring(file.begin(), file.end()).c_str());
    EXPECT_FALSE(picture.Empty());
    return picture;
}

// Takes client coordinates and returns after the window has handled the message, so results can be
// checked at once. The real cursor does not move.
void ButtonTest::Mouse(UINT msg, int x, int y, WPARAM flags) {
    ::SendMessageW(dialog.Hwnd(), msg, flags, MAKELPARAM(x, y));
}

// Dispatches messages until done answers true or the time is up. With an empty done it pumps for
// the whole time and returns false.
bool ButtonTest::PumpUntil(DWORD timeoutMs, const std::function<bool()>& done) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The real cursor is elsewhere: leave and hover notices would end the test's hover.
            if (msg.message == WM_MOUSELEAVE || msg.message == WM_MOUSEHOVER) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            // Leaves the inner loop when messages keep arriving, which could otherwise hold it
            // past the timeout for good.
            if (::GetTickCount() - start > timeoutMs + 200) break;
        }
        // Asked before the clock, so a condition met at the last moment still counts.
        if (done && done()) return true;
        if (::GetTickCount() - start >= timeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}
