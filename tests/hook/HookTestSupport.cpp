/*
 * Puts keys into the system from a helper thread, builds key events by hand and provides windows
 * that show where the keys end up. Injection and pumping run side by side, because a low-level
 * hook is called through the message loop of the thread that installed it. A recording window
 * takes what a hook sends and answers with a preset value, while the edit receives the keys that
 * were let through.
 */
#include "HookTestSupport.h"

#include <atomic>
#include <thread>

#include "RealInput.h"

void InjectKeys(const std::vector<KeyStroke>& strokes) {
    // Atomic because the helper thread sets it while this thread polls it.
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        for (const KeyStroke& stroke : strokes) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = stroke.virtualKey;
            input.ki.wScan = stroke.scanCode;
            // The extended flag is never set, so extended keys need a hand-built event instead.
            input.ki.dwFlags = stroke.release ? KEYEVENTF_KEYUP : 0;
            SendRealInput(1, &input);
            Sleep(20);
        }
        sent = true;
    });
    PumpUntil([&] { return sent.load(); });
    sender.join();
    // The last key's messages may still be on their way when the sender ends.
    PumpFor(150);
}

std::vector<KeyStroke> TypeLetter(wchar_t letter) {
    // Only capitals equal their virtual-key codes: 'a' (0x61) would be VK_NUMPAD1.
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
    // A failed registration leaves the flag false, so the next window tries again.
    registered = RegisterClassW(&windowClass) != 0;
}
}  // namespace

RecordingWindow::RecordingWindow(LRESULT answerToGive) : answer(answerToGive) {
    RegisterRecorderClass(&Procedure);
    // Created without WS_VISIBLE, so it does not take the front from the window under test. The
    // object's address goes along for Procedure().
    m_window = CreateWindowExW(0, kRecorderClass, L"recorder", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), this);
}

RecordingWindow::~RecordingWindow() { Close(); }

void RecordingWindow::Close() {
    if (m_window) DestroyWindow(m_window);
    // Cleared so that the destructor may call Close() again.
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
    // Null for messages that arrive before WM_NCCREATE; these get the default handling.
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Any message from WM_USER up with a non-zero lParam is read as a hook event, so nothing else
    // of that kind may be sent here.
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
        // Windows may refuse the foreground change, so both calls are repeated until they hold or
        // 5 seconds pass.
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
