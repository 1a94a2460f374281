/*
 * Listens to the keyboard through one low-level system hook shared by several hook objects, and
 * turns hook and raw input events into InputEventInfo records. HookProc hands an event to the most
 * recently installed object, whose subscriber windows are asked in turn by a sent message; a
 * nonzero answer keeps the key from the rest of the system. Decoding is separate from delivery:
 * DecodeHookKeyEvent and DecodeRawInputData both end in NameKeyCode for keys, where the form
 * chosen by the caller decides the name and code. Raw input is registered for the whole process,
 * not per object.
 */
#include "KeyboardHook.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace {
// The process-wide hook: the system hook handle and the installed objects, the active
// one last. Touched on the UI thread only.
HHOOK g_systemHook = nullptr;
std::vector<KeyboardHook*> g_installedHooks;

// Windows puts a newly set hook at the front of its chain, so setting it again gets this process
// asked before hooks that others installed since. The old handle is released first, so that one
// hook at most is held.
void SetFreshSystemHook() {
    if (g_systemHook) UnhookWindowsHookEx(g_systemHook);
    g_systemHook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHook::HookProc, GetModuleHandleW(nullptr), 0);
}

struct FixedName {
    int code;
    const wchar_t* name;
};

// Names every form gives in place of the layout's.
constexpr FixedName kCommonNames[] = {
    {VK_PAUSE, L"Pause"},   {VK_SNAPSHOT, L"Print Screen"}, {VK_LWIN, L"Windows"}, {VK_RWIN, L"RWindows"},
    {VK_APPS, L"Application"}, {VK_NUMLOCK, L"Num Lock"},  {VK_LSHIFT, L"Shift"},  {VK_RSHIFT, L"RShift"},
    {VK_LCONTROL, L"Ctrl"}, {VK_RCONTROL, L"RCtrl"},        {VK_LMENU, L"Alt"},     {VK_RMENU, L"RAlt"},
};
// Browser, volume, media and launch keys (the main window and the advanced-key editor).
constexpr FixedName kMediaNames[] = {
    {VK_BROWSER_BACK, L"Web-Backward"},  {VK_BROWSER_FORWARD, L"Web-Forward"},
    {VK_BROWSER_REFRESH, L"Web-Refresh"}, {VK_BROWSER_STOP, L"Web-Stop"},
    {VK_BROWSER_SEARCH, L"Web-Search"},  {VK_BROWSER_FAVORITES, L"Web-Favorites"},
    {VK_BROWSER_HOME, L"Web-Home"},      {VK_VOLUME_MUTE, L"Vol Mute"},
    {VK_VOLUME_DOWN, L"Vol Down"},       {VK_VOLUME_UP, L"Vol Up"},
    {VK_MEDIA_NEXT_TRACK, L"Next Track"}, {VK_MEDIA_PREV_TRACK, L"Prev Track"},
    {VK_MEDIA_STOP, L"Stop"},            {VK_MEDIA_PLAY_PAUSE, L"Play/Pause"},
    {VK_LAUNCH_MAIL, L"EMail"},          {VK_LAUNCH_MEDIA_SELECT, L"Multimedia"},
    {VK_LAUNCH_APP1, L"My Computer"},    {VK_LAUNCH_APP2, L"Calculator"},
};
// The generic modifier keys, named as the left-hand ones.
constexpr FixedName kGenericModifierNames[] = {{VK_SHIFT, L"Shift"}, {VK_CONTROL, L"Ctrl"}, {VK_MENU, L"Alt"}};
// VK_SEPARATOR is what NumpadCorrectedKey returns for the numpad's Enter key, hence this name.
constexpr FixedName kKeyTestNames[] = {{VK_SEPARATOR, L"Num Enter"}};

// Also used for the numpad table, where from is a scan code and to a virtual key.
struct CodeChange {
    int from;
    int to;
};
// Modifier and Windows keys to their HID usages (the main window).
constexpr CodeChange kModifierUsages[] = {
    {VK_SHIFT, 225}, {VK_LSHIFT, 225}, {VK_RSHIFT, 229}, {VK_CONTROL, 224}, {VK_LCONTROL, 224},
    {VK_RCONTROL, 228}, {VK_MENU, 226}, {VK_LMENU, 226}, {VK_RMENU, 230}, {VK_LWIN, 227}, {VK_RWIN, 231},
};
// Generic modifiers to the left-hand keys.
constexpr CodeChange kLeftHandModifiers[] = {{VK_SHIFT, VK_LSHIFT}, {VK_CONTROL, VK_LCONTROL}, {VK_MENU, VK_LMENU}};

// Leaves name untouched when the code is not listed, so a name found earlier, such as the
// layout's, stays as the fallback.
bool ApplyName(std::span<const FixedName> names, int code, CString& name) {
    for (const FixedName& fixed : names) {
        if (fixed.code == code) {
            name = fixed.name;
            return true;
        }
    }
    return false;
}

// An unlisted code comes back unchanged; NameKeyCode relies on this to see whether a change was
// made.
int ChangedCode(std::span<const CodeChange> changes, int code) {
    for (const CodeChange& change : changes) {
        if (change.from == code) return change.to;
    }
    return code;
}

// The keyboard layout's name of a virtual key.
CString LayoutKeyName(int virtualKey) {
    // MAPVK_VK_TO_VSC gives no extended mark, and without it the arrow and navigation keys would
    // get their numpad twins' names. GetKeyNameTextW wants the scan code from bit 16 and the
    // extended mark in bit 24: VK_LEFT gives 0x4B, then 0x14B, then 0x014B0000.
    UINT scan = MapVirtualKeyExW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC, GetKeyboardLayout(0));
    if ((virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_INSERT || virtualKey == VK_DELETE) {
        scan |= 0x100;   // the navigation block's extended keys
    }
    wchar_t name[260] = {};
    GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 260);
    return CString(name);
}

// Scan codes of the numpad keys Windows reports as navigation keys with NumLock off.
constexpr CodeChange kNumpadScanCodes[] = {
    {71, VK_NUMPAD7}, {72, VK_NUMPAD8}, {73, VK_NUMPAD9}, {75, VK_NUMPAD4}, {76, VK_NUMPAD5}, {77, VK_NUMPAD6},
    {79, VK_NUMPAD1}, {80, VK_NUMPAD2}, {81, VK_NUMPAD3}, {82, VK_NUMPAD0}, {83, VK_DECIMAL},
};
constexpr DWORD kNumpadEnterScan = 28;
}  // namespace

// --- the hook ---

KeyboardHook::~KeyboardHook() {
    // The list of installed hooks holds plain pointers, so the object has to leave it before it is
    // gone.
    if (m_installed) Uninstall();
    ClearSubscribers();
}

// Uninstalling and installing again moves this object to the end of the list, which makes it the
// active one, and sets a fresh system hook. An enabled entry with the same window and message is
// not added twice, so one event is not sent to it twice.
int KeyboardHook::Subscribe(HWND window, int message) {
    if (m_installed) Uninstall();
    Install();
    bool present = std::any_of(m_subscribers.begin(), m_subscribers.end(), [&](const KeyboardHookSubscriber& entry) {
        return entry.window == window && entry.message == message && entry.enabled == 1;
    });
    if (!present) m_subscribers.push_back({window, 1, message});
    return 1;
}

void KeyboardHook::Install() {
    if (m_installed) return;
    g_installedHooks.push_back(this);
    m_installed = 1;
    SetFreshSystemHook();
}

// The object installed before this one becomes active again if this was the last in the list. The
// system hook is released only when no object is left.
int KeyboardHook::Uninstall() {
    if (!m_installed) return 1;
    m_installed = 0;
    g_installedHooks.erase(std::remove(g_installedHooks.begin(), g_installedHooks.end(), this), g_installedHooks.end());
    if (g_installedHooks.empty() && g_systemHook) {
        UnhookWindowsHookEx(g_systemHook);
        g_systemHook = nullptr;
    }
    return 1;
}

void KeyboardHook::ClearSubscribers() { m_subscribers.clear(); }

KeyboardHook* KeyboardHook::ActiveHook() { return g_installedHooks.empty() ? nullptr : g_installedHooks.back(); }

// Returns 1 as soon as a subscriber answers nonzero, and those after it are not asked.
// SendMessageW waits for the answer, which keeps the event structure behind lParam valid while the
// window reads it.
int KeyboardHook::DispatchToSubscribers(WPARAM wParam, LPARAM lParam) {
    KeyboardHook* active = ActiveHook();
    if (!active) return 0;
    // A subscriber may delete or uninstall the hook while it handles the event (a
    // recording that reaches its limit stops): walk a copy and stop once the object is
    // no longer the active one.
    const std::vector<KeyboardHookSubscriber> subscribers = active->m_subscribers;
    for (const KeyboardHookSubscriber& entry : subscribers) {
        if (entry.enabled != 1 || !IsWindow(entry.window)) continue;
        if (SendMessageW(entry.window, static_cast<UINT>(entry.message), wParam, lParam) != 0) return 1;
        // Only the pointer is compared, since the object may already be deleted here.
        if (ActiveHook() != active) return 0;
    }
    return 0;
}

// Windows calls this on the thread that set the hook, which therefore needs a running message
// loop, and waits for it, so handlers should be quick. Returning 1 swallows the key; everything
// else goes on to the next hook.
LRESULT CALLBACK KeyboardHook::HookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && ActiveHook() && DispatchToSubscribers(wParam, lParam) == 1) return 1;
    return CallNextHookEx(g_systemHook, code, wParam, lParam);
}

// --- key event decoding ---

int NumpadCorrectedKey(const KBDLLHOOKSTRUCT& event, bool released) {
    // The flags must match exactly. Scan code 71 with no flags is numpad 7 and becomes VK_NUMPAD7
    // even if Windows reported VK_HOME, while the separate Home key carries LLKHF_EXTENDED and
    // keeps its code. A release differs by LLKHF_UP alone.
    const DWORD plainFlags = released ? LLKHF_UP : 0;
    if (event.flags == plainFlags) {
        for (const CodeChange& numpad : kNumpadScanCodes) {
            if (static_cast<DWORD>(numpad.from) == event.scanCode) return numpad.to;
        }
    }
    // Both Enter keys report VK_RETURN; only the extended flag tells the numpad's apart.
    if (event.flags == (plainFlags | LLKHF_EXTENDED) && event.scanCode == kNumpadEnterScan) return VK_SEPARATOR;
    return static_cast<int>(event.vkCode);
}

// Names are tried from general to special: the layout's name is the fallback, a common name
// replaces it, and the form's own tables are asked only if no common name applied. Lookups use the
// key as passed in, before its code is changed. Key 0 gives an empty name.
void NameKeyCode(KeyEventForm form, int virtualKey, InputEventInfo& event) {
    event.code = virtualKey;
    event.codeIsUsage = 0;
    event.name.Empty();
    if (virtualKey == 0) return;
    event.name = LayoutKeyName(virtualKey);
    bool named = ApplyName(kCommonNames, virtualKey, event.name);
    switch (form) {
    case KeyEventForm::kMainWindow:
        if (!named) ApplyName(kMediaNames, virtualKey, event.name);
        event.code = ChangedCode(kModifierUsages, virtualKey);
        // No entry of kModifierUsages maps a code to itself, so a difference proves a usage:
        // VK_RSHIFT (161) becomes 229 and is marked, while the letter A stays 65 and is not.
        event.codeIsUsage = event.code != virtualKey ? 1 : 0;
        break;
    case KeyEventForm::kAdvancedKeyEditor:
        if (!named && !ApplyName(kMediaNames, virtualKey, event.name)) ApplyName(kGenericModifierNames, virtualKey, event.name);
        event.code = ChangedCode(kLeftHandModifiers, virtualKey);
        break;
    case KeyEventForm::kKeyTest:
        if (!named) ApplyName(kKeyTestNames, virtualKey, event.name);
        break;
    case KeyEventForm::kRawInput:
        if (!named) ApplyName(kGenericModifierNames, virtualKey, event.name);
        event.code = ChangedCode(kLeftHandModifiers, virtualKey);
        break;
    }
}

InputEventInfo DecodeHookKeyEvent(KeyEventForm form, WPARAM message, const KBDLLHOOKSTRUCT& event) {
    InputEventInfo decoded;
    decoded.kind = 2;
    decoded.released = IsKeyReleaseMessage(message) ? 1 : 0;
    // The raw input form keeps the reported key; the other forms get the numpad correction, which
    // needs to know press from release to compare the flags.
    int virtualKey = form == KeyEventForm::kRawInput ? static_cast<int>(event.vkCode)
                                                     : NumpadCorrectedKey(event, decoded.released != 0);
    NameKeyCode(form, virtualKey, decoded);
    return decoded;
}

// --- raw input ---

namespace {
constexpr USHORT kGenericDesktopPage = 1;
constexpr USHORT kMouseUsage = 2;
constexpr USHORT kKeyboardUsage = 6;

// The second call is a single retry, made only when the first fails; its result is not reported.
void RegisterTwice(HWND target, DWORD flags) {
    RAWINPUTDEVICE devices[2] = {{kGenericDesktopPage, kMouseUsage, flags, target},
                                 {kGenericDesktopPage, kKeyboardUsage, flags, target}};
    if (!RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE))) RegisterRawInputDevices(devices, 2, sizeof(RAWINPUTDEVICE));
}

// The fourth and fifth buttons share code 7 for a press and 8 for a release, so only the name
// distinguishes them.
struct MouseButtonEvent {
    USHORT flag;
    const wchar_t* name;
    int code;
    int released;
};
// In the order in which a set flag decides.
constexpr MouseButtonEvent kMouseButtons[] = {
    {0x001, L"mouse_left", 1, 0},    {0x010, L"mouse_middle", 2, 0},  {0x004, L"mouse_right", 3, 0},
    {0x002, L"mouse_left", 1, 1},    {0x020, L"mouse_middle", 2, 1},  {0x008, L"mouse_right", 3, 1},
    {0x040, L"mouse_button4", 7, 0}, {0x080, L"mouse_button4", 8, 1}, {0x100, L"mouse_button5", 7, 0},
    {0x200, L"mouse_button5", 8, 1},
};
}  // namespace

// RIDEV_INPUTSINK delivers input even while the window is not in the foreground, and requires a
// window handle.
void RegisterRawInputTarget(HWND window) { RegisterTwice(window, RIDEV_INPUTSINK); }

// Windows accepts RIDEV_REMOVE only with a null target window.
void UnregisterRawInputTarget() { RegisterTwice(nullptr, RIDEV_REMOVE); }

void DecodeRawInputData(const RAWINPUT& input, InputEventInfo& record) {
    switch (input.header.dwType) {
    case RIM_TYPEMOUSE: {
        record.kind = 1;
        const USHORT flags = input.data.mouse.usButtonFlags;
        // One record holds one button: flags 0x009, left pressed and right released together, are
        // reported as the left press.
        for (const MouseButtonEvent& button : kMouseButtons) {
            if (flags & button.flag) {
                record.name = button.name;
                record.code = button.code;
                record.released = button.released;
                return;
            }
        }
        // Movement or the wheel without a button change ends here; code keeps what the record held
        // before.
        record.name.Empty();
        record.released = 0;
        return;
    }
    case RIM_TYPEKEYBOARD:
        record.kind = 2;
        record.released = IsKeyReleaseMessage(input.data.keyboard.Message) ? 1 : 0;
        NameKeyCode(KeyEventForm::kRawInput, input.data.keyboard.VKey, record);
        return;
    case RIM_TYPEHID: record.kind = 3; return;
    default: return;
    }
}

// The first call only asks for the size, the second copies the data and must return exactly that
// many bytes. On failure the record is left as it was.
void DecodeRawInput(HRAWINPUT handle, InputEventInfo& record) {
    UINT size = 0;
    if (GetRawInputData(handle, RID_INPUT, nullptr, &size, sizeof(RAWINPUTHEADER)) != 0 || size == 0) return;
    std::vector<BYTE> buffer(size);
    UINT asked = size;
    if (GetRawInputData(handle, RID_INPUT, buffer.data(), &size, sizeof(RAWINPUTHEADER)) != asked) return;
    if (asked < sizeof(RAWINPUTHEADER)) return;
    // The record is read through a whole RAWINPUT; what the data does not fill stays zero.
    RAWINPUT input{};
    // The copy is capped at the structure's size, because HID data can be longer than a RAWINPUT.
    std::memcpy(&input, buffer.data(), std::min<size_t>(asked, sizeof(input)));
    DecodeRawInputData(input, record);
}

// Registration belongs to the process, so a previous target is dropped first. Lifetimes should not
// overlap: the destructor ends the registration whichever window holds it.
RawInputRegistration::RawInputRegistration(HWND window) {
    UnregisterRawInputTarget();
    RegisterRawInputTarget(window);
}

RawInputRegistration::~RawInputRegistration() { UnregisterRawInputTarget(); }
