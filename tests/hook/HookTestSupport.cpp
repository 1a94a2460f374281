#include "HookTestSupport.h"

#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <thread>

#include "PaintManager.h"
#include "../support/TestOutput.h"

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    PumpUntil([&] { return GetTickCount64() >= end; }, milliseconds + 1000);
}

void InjectKeys(const std::vector<KeyStroke>& strokes) {
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        for (const KeyStroke& stroke : strokes) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = stroke.virtualKey;
            input.ki.wScan = stroke.scanCode;
            input.ki.dwFlags = stroke.release ? KEYEVENTF_KEYUP : 0;
            SendInput(1, &input, sizeof(input));
            Sleep(20);
        }
        sent = true;
    });
    PumpUntil([&] { return sent.load(); });
    sender.join();
    PumpFor(150);
}

std::vector<KeyStroke> TypeLetter(wchar_t letter) {
    const WORD virtualKey = static_cast<WORD>(letter);
    const WORD scan = static_cast<WORD>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
    return {{virtualKey, scan, false}, {virtualKey, scan, true}};
}

KBDLLHOOKSTRUCT HookEvent(DWORD virtualKey, DWORD scanCode, DWORD flags) {
    KBDLLHOOKSTRUCT event{};
    event.vkCode = virtualKey;
    event.scanCode = scanCode;
    event.flags = flags;
    return event;
}

// --- RecordingWindow ---

namespace {
const wchar_t kRecorderClass[] = L"TavrelHookTestRecorder";

void RegisterRecorderClass(WNDPROC procedure) {
    static bool registered = false;
    if (registered) return;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kRecorderClass;
    registered = RegisterClassW(&windowClass) != 0;
}
}  // namespace

RecordingWindow::RecordingWindow(LRESULT answerToGive) : answer(answerToGive) {
    RegisterRecorderClass(&Procedure);
    m_window = CreateWindowExW(0, kRecorderClass, L"recorder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
}

RecordingWindow::~RecordingWindow() { Close(); }

void RecordingWindow::Close() {
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
}

std::vector<RecordingWindow::Received> RecordingWindow::EventsOf(DWORD virtualKey) const {
    std::vector<Received> events;
    for (const Received& event : received) {
        if (event.virtualKey == virtualKey) events.push_back(event);
    }
    return events;
}

LRESULT CALLBACK RecordingWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && message >= WM_USER && lParam) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        self->received.push_back({message, wParam, event->vkCode});
        return self->answer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// --- FrontEdit ---

FrontEdit::FrontEdit() {
    m_window = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 80, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
}

FrontEdit::~FrontEdit() {
    if (m_window) DestroyWindow(m_window);
}

bool FrontEdit::BringToFront() {
    return PumpUntil([&] {
        SetForegroundWindow(m_window);
        SetFocus(m_window);
        return GetForegroundWindow() == m_window && GetFocus() == m_window;
    }, 5000);
}

std::wstring FrontEdit::Text() const {
    wchar_t text[256] = {};
    GetWindowTextW(m_window, text, 256);
    return text;
}

// --- pictures ---

namespace {
DialogPicture g_picture;

void CapturePaint(PaintManager*, HDC, const BYTE* bits, int cx, int cy, const CRect& update) {
    // The main window's rounded region leaves its first two rows and columns out of a full paint.
    if (update.Width() < cx - 4 || update.Height() < cy - 4) return;
    g_picture.cx = cx;
    g_picture.cy = cy;
    g_picture.pixels.resize(static_cast<size_t>(cx) * cy);
    const DWORD* rows = reinterpret_cast<const DWORD*>(bits);
    for (int y = 0; y < cy; ++y) {
        std::copy_n(rows + static_cast<size_t>(cy - 1 - y) * cx, cx, g_picture.pixels.begin() + static_cast<size_t>(y) * cx);
    }
}
}  // namespace

DialogPicture SaveDialogPicture(HWND window, const wchar_t* fileName) {
    g_picture = DialogPicture();
    PaintManager::SetPaintObserver(&CapturePaint);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PaintManager::SetPaintObserver(nullptr);
    if (g_picture.pixels.empty()) return g_picture;
    std::vector<DWORD> opaque(g_picture.pixels);
    for (DWORD& pixel : opaque) pixel |= 0xFF000000;
    Gdiplus::Bitmap picture(g_picture.cx, g_picture.cy, g_picture.cx * 4, PixelFormat32bppARGB,
                            reinterpret_cast<BYTE*>(opaque.data()));
    HBITMAP bitmap = nullptr;
    picture.GetHBITMAP(Gdiplus::Color(0, 0, 0), &bitmap);
    if (bitmap) {
        SavePng(bitmap, TestOutputFile(fileName));
        DeleteObject(bitmap);
    }
    return g_picture;
}
