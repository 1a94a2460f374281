/*
 * Drives combo boxes with sent window messages and collects what they report and paint.
 * Notifications are appended to vectors in order of arrival. Painted surfaces come through the one
 * observer of PaintManager, which copies them into a map under a mutex; tests then read copies by
 * window handle. A picture exists only for a paint made while a recorder lives, so the recorder
 * has to come first.
 */
#include "ComboTestSupport.h"

#include <algorithm>
#include <mutex>

#include "TestOutput.h"

void ComboTest::SetUp() { ASSERT_TRUE(m_gdiplus.Started()); }

// Handles messages still queued while GDI+ is alive; the session member is destroyed only after
// this.
void ComboTest::TearDown() { PumpFor(20); }

LRESULT RecordingParent::OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    notifications.push_back({ctrlId, code, wParam, lParam});
    return 0;
}

// ---- ComboDialog ----

HWND ComboDialog::Open(CRect screenRect) {
    HWND window = Create(nullptr, L"Combo test", WS_POPUP | WS_VISIBLE, 0, screenRect);
    if (window) ::SetForegroundWindow(window);
    PumpFor(30);
    return window;
}

BOOL ComboDialog::OnInitDialog() {
    const BOOL result = MDialog::OnInitDialog();
    EnableWndDrag(FALSE);
    return result;
}

LRESULT ComboDialog::OnMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) {
    messages.push_back({ctrlId, code, wParam, lParam});
    // The callback gets a reference into the vector, good only until the next notification is
    // recorded; one that triggers more has to copy it first.
    if (onMessage) onMessage(messages.back());
    return 0;
}

std::vector<UINT> ComboDialog::Codes(UINT id) const {
    std::vector<UINT> codes;
    for (const Notification& n : messages) {
        if (n.id == id) codes.push_back(n.code);
    }
    return codes;
}

// ---- Input and pumping ----

void Click(HWND window, int x, int y) {
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Only the second half of a real double click is sent: a down and up before it would count as a
// click, which opens the drop-down.
void DoubleClick(HWND window, int x, int y) {
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void PressKey(HWND window, UINT virtualKey, wchar_t character) {
    const UINT scan = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // Bits 0 to 15 hold the repeat count and 16 to 23 the scan code, so Enter with scan code 0x1C
    // gives 0x001C0001. The release adds bits 30 and 31; the cast keeps bit 31 from extending the
    // sign into a 64-bit LPARAM.
    const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
    const LPARAM up = down | (1 << 30) | (static_cast<LPARAM>(1) << 31);
    ::SendMessageW(window, WM_KEYDOWN, virtualKey, down);
    if (character) ::SendMessageW(window, WM_CHAR, character, down);
    ::SendMessageW(window, WM_KEYUP, virtualKey, up);
}

// ---- Drop-down ----

namespace {

BOOL CALLBACK FindComboWnd(HWND window, LPARAM found) {
    wchar_t name[32] = {};
    ::GetWindowTextW(window, name, 32);
    if (wcscmp(name, L"ComboWnd") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

}  // namespace

HWND FindDropDown() {
    // Stays null when no window matches. Only this thread's windows are searched, so another test
    // program's drop-down is not picked up.
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindComboWnd, reinterpret_cast<LPARAM>(&found));
    return found;
}

CComboBoxList* ListOf(HWND dropDown) {
    auto* window = reinterpret_cast<MWindow*>(::GetWindowLongPtrW(dropDown, GWLP_USERDATA));
    auto* popup = dynamic_cast<MPopupWnd*>(window);
    return popup ? dynamic_cast<CComboBoxList*>(popup->GetControl(88)) : nullptr;
}

CRect ScreenRect(HWND window) {
    CRect rect;
    ::GetWindowRect(window, &rect);
    return rect;
}

// ---- Paint recording ----

namespace {

std::mutex g_picturesLock;
std::map<HWND, ScopedPaintRecorder::Picture> g_pictures;

void Record(PaintManager* manager, HDC, const BYTE* bits, int cx, int cy, const CRect&) {
    ScopedPaintRecorder::Picture picture;
    picture.cx = cx;
    picture.cy = cy;
    picture.pixels.resize(static_cast<size_t>(cx) * cy);
    const auto* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) {
        // The surface is stored bottom row first, the picture top row first: with cy 3, row 0 is
        // copied from row 2.
        std::copy(rows + static_cast<size_t>(cy - 1 - y) * cx, rows + static_cast<size_t>(cy - y) * cx,
                  picture.pixels.begin() + static_cast<size_t>(y) * cx);
    }
    std::lock_guard<std::mutex> hold(g_picturesLock);
    g_pictures[manager->GetPaintWnd()] = std::move(picture);
}

}  // namespace

ScopedPaintRecorder::ScopedPaintRecorder() {
    {
        std::lock_guard<std::mutex> hold(g_picturesLock);
        // Windows reuses handles, so a picture left from an earlier recorder could be taken for
        // one of a new window.
        g_pictures.clear();
    }
    PaintManager::SetPaintObserver(&Record);
}

// The observer is cleared, not restored, so recorders can't be nested.
ScopedPaintRecorder::~ScopedPaintRecorder() { PaintManager::SetPaintObserver(nullptr); }

ScopedPaintRecorder::Picture ScopedPaintRecorder::Of(HWND window) {
    std::lock_guard<std::mutex> hold(g_picturesLock);
    auto it = g_pictures.find(window);
    return it == g_pictures.end() ? Picture() : it->second;
}

bool SaveScreenshot(const wchar_t* name, const std::vector<std::pair<HWND, ScopedPaintRecorder::Picture>>& parts) {
    CRect all;
    for (const auto& part : parts) all |= ScreenRect(part.first);
    if (all.IsRectEmpty()) return false;
    Gdiplus::Bitmap shot(all.Width(), all.Height(), PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&shot);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
    }
    for (const auto& [window, picture] : parts) {
        const CRect place = ScreenRect(window);
        for (int y = 0; y < picture.cy; ++y) {
            for (int x = 0; x < picture.cx; ++x) {
                // Positions are relative to the corner of the union: with all.left 100, a window
                // at 120 starts at x 20. Later parts cover earlier ones, so the dialog belongs
                // before its drop-down.
                shot.SetPixel(place.left - all.left + x, place.top - all.top + y,
                              Gdiplus::Color(0xFF000000 | picture.Rgb(x, y)));
            }
        }
    }
    return SavePng(shot, TestOutputFile(name));
}

ScopedRecordingBoxes::ScopedRecordingBoxes() {
    ControlFactory::Window().Register(L"MComboBox", &RecordingBox<MComboBox>::Create, &m_previous1);
    ControlFactory::Window().Register(L"MComboBox2", &RecordingBox<MComboBox2>::Create, &m_previous2);
}

ScopedRecordingBoxes::~ScopedRecordingBoxes() {
    // The factory outlives this object, so without the old creators later tests would get
    // recording boxes as well.
    ControlFactory::Window().Register(L"MComboBox", m_previous1);
    ControlFactory::Window().Register(L"MComboBox2", m_previous2);
}
