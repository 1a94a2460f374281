// Decoding of hook events and raw input into key codes and names, with hand-built
// records: the numpad corrections by exact flags (injected or extended events keep their
// code), the fixed names and each form's code changes; raw mouse buttons and records that
// cannot be read.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "HookTestSupport.h"
#include "KeyboardHook.h"

namespace {
std::string Narrow(const CString& text) { return std::string(text.GetString(), text.GetString() + text.GetLength()); }
}  // namespace

TEST(KeyDecodeTest, HookEventsByForm) {
    using F = KeyEventForm;
    struct Case {
        F form;
        WPARAM message;
        DWORD vk, scan, flags;
        int code;
        int released;
        const wchar_t* name;   // null: the keyboard layout's name, not checked
    };
    const Case cases[] = {
        // Numpad keys Windows reports as navigation keys (NumLock off): plain flags only.
        {F::kMainWindow, WM_KEYDOWN, VK_HOME, 71, 0, VK_NUMPAD7, 0, nullptr},
        {F::kMainWindow, WM_KEYUP, VK_HOME, 71, LLKHF_UP, VK_NUMPAD7, 1, nullptr},
        {F::kMainWindow, WM_KEYDOWN, VK_END, 79, 0, VK_NUMPAD1, 0, nullptr},
        {F::kMainWindow, WM_KEYDOWN, VK_DELETE, 83, 0, VK_DECIMAL, 0, nullptr},
        {F::kMainWindow, WM_KEYDOWN, VK_HOME, 71, LLKHF_EXTENDED, VK_HOME, 0, nullptr},   // the real Home
        {F::kMainWindow, WM_KEYDOWN, VK_HOME, 71, LLKHF_INJECTED, VK_HOME, 0, nullptr},
        {F::kMainWindow, WM_KEYUP, VK_HOME, 71, 0, VK_HOME, 1, nullptr},                  // release needs 0x80
        {F::kMainWindow, WM_KEYDOWN, VK_NUMPAD1, 79, 0, VK_NUMPAD1, 0, nullptr},          // NumLock on
        // Numpad Enter: extended Enter; the main Enter keeps 13.
        {F::kMainWindow, WM_KEYDOWN, VK_RETURN, 28, LLKHF_EXTENDED, VK_SEPARATOR, 0, nullptr},
        {F::kMainWindow, WM_KEYUP, VK_RETURN, 28, LLKHF_EXTENDED | LLKHF_UP, VK_SEPARATOR, 1, nullptr},
        {F::kMainWindow, WM_KEYDOWN, VK_RETURN, 28, 0, VK_RETURN, 0, nullptr},
        // Fixed names; modifiers and Windows keys as HID usages in the main window.
        {F::kMainWindow, WM_SYSKEYDOWN, VK_LSHIFT, 42, 0, 225, 0, L"Shift"},
        {F::kMainWindow, WM_SYSKEYUP, VK_RSHIFT, 54, LLKHF_UP, 229, 1, L"RShift"},
        {F::kMainWindow, WM_KEYDOWN, VK_LCONTROL, 29, 0, 224, 0, L"Ctrl"},
        {F::kMainWindow, WM_KEYDOWN, VK_RCONTROL, 29, 1, 228, 0, L"RCtrl"},
        {F::kMainWindow, WM_KEYDOWN, VK_LMENU, 56, 0, 226, 0, L"Alt"},
        {F::kMainWindow, WM_KEYDOWN, VK_RMENU, 56, 1, 230, 0, L"RAlt"},
        {F::kMainWindow, WM_KEYDOWN, VK_LWIN, 91, 1, 227, 0, L"Windows"},
        {F::kMainWindow, WM_KEYDOWN, VK_RWIN, 92, 1, 231, 0, L"RWindows"},
        {F::kMainWindow, WM_KEYDOWN, VK_SHIFT, 42, 0, 225, 0, nullptr},
        {F::kMainWindow, WM_KEYDOWN, VK_PAUSE, 69, 0, VK_PAUSE, 0, L"Pause"},
        {F::kMainWindow, WM_KEYDOWN, VK_SNAPSHOT, 55, 1, VK_SNAPSHOT, 0, L"Print Screen"},
        {F::kMainWindow, WM_KEYDOWN, VK_APPS, 93, 1, VK_APPS, 0, L"Application"},
        {F::kMainWindow, WM_KEYDOWN, VK_NUMLOCK, 69, 1, VK_NUMLOCK, 0, L"Num Lock"},
        {F::kMainWindow, WM_KEYDOWN, VK_VOLUME_MUTE, 32, 1, VK_VOLUME_MUTE, 0, L"Vol Mute"},
        {F::kMainWindow, WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 34, 1, VK_MEDIA_PLAY_PAUSE, 0, L"Play/Pause"},
        {F::kMainWindow, WM_KEYDOWN, VK_LAUNCH_APP2, 33, 1, VK_LAUNCH_APP2, 0, L"Calculator"},
        {F::kMainWindow, WM_KEYDOWN, 'A', 30, 0, 'A', 0, L"A"},
        {F::kMainWindow, WM_KEYDOWN, 0, 0, 0, 0, 0, L""},
        // The advanced-key editor: generic modifiers become the left-hand keys.
        {F::kAdvancedKeyEditor, WM_KEYDOWN, VK_SHIFT, 42, 0, VK_LSHIFT, 0, L"Shift"},
        {F::kAdvancedKeyEditor, WM_KEYDOWN, VK_CONTROL, 29, 0, VK_LCONTROL, 0, L"Ctrl"},
        {F::kAdvancedKeyEditor, WM_SYSKEYDOWN, VK_MENU, 56, 0, VK_LMENU, 0, L"Alt"},
        {F::kAdvancedKeyEditor, WM_KEYDOWN, VK_LSHIFT, 42, 0, VK_LSHIFT, 0, L"Shift"},
        {F::kAdvancedKeyEditor, WM_KEYDOWN, VK_RWIN, 92, 1, VK_RWIN, 0, L"RWindows"},
        {F::kAdvancedKeyEditor, WM_KEYDOWN, VK_VOLUME_UP, 48, 1, VK_VOLUME_UP, 0, L"Vol Up"},
        {F::kAdvancedKeyEditor, WM_KEYDOWN, VK_HOME, 71, 0, VK_NUMPAD7, 0, nullptr},
        // The key test: codes unchanged, numpad Enter named.
        {F::kKeyTest, WM_KEYDOWN, VK_RETURN, 28, LLKHF_EXTENDED, VK_SEPARATOR, 0, L"Num Enter"},
        {F::kKeyTest, WM_KEYDOWN, VK_LSHIFT, 42, 0, VK_LSHIFT, 0, L"Shift"},
        {F::kKeyTest, WM_KEYDOWN, VK_SHIFT, 42, 0, VK_SHIFT, 0, nullptr},
        {F::kKeyTest, WM_KEYDOWN, VK_PRIOR, 73, 0, VK_NUMPAD9, 0, nullptr},
        // Raw input: no numpad corrections; generic modifiers become the left-hand keys.
        {F::kRawInput, WM_KEYDOWN, VK_HOME, 71, 0, VK_HOME, 0, nullptr},
        {F::kRawInput, WM_KEYUP, VK_SHIFT, 42, 0, VK_LSHIFT, 1, L"Shift"},
        {F::kRawInput, WM_KEYDOWN, VK_MENU, 56, 0, VK_LMENU, 0, L"Alt"},
        {F::kRawInput, WM_KEYDOWN, VK_RCONTROL, 29, 0, VK_RCONTROL, 0, L"RCtrl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "form " << static_cast<int>(c.form) << " vk " << c.vk << " scan "
                                          << c.scan << " flags " << c.flags);
        InputEventInfo event = DecodeHookKeyEvent(c.form, c.message, HookEvent(c.vk, c.scan, c.flags));
        EXPECT_EQ(event.kind, 2);
        EXPECT_EQ(event.code, c.code);
        EXPECT_EQ(event.released, c.released);
        if (c.name) {
            EXPECT_EQ(Narrow(event.name), Narrow(CString(c.name)));
        }
    }
    // A navigation key that stayed one carries the layout's name with the extended bit
    // ("Home", not the numpad's "Num 7").
    InputEventInfo home = DecodeHookKeyEvent(F::kMainWindow, WM_KEYDOWN, HookEvent(VK_HOME, 71, LLKHF_EXTENDED));
    InputEventInfo numpad = DecodeHookKeyEvent(F::kMainWindow, WM_KEYDOWN, HookEvent(VK_HOME, 71, 0));
    EXPECT_FALSE(home.name.IsEmpty());
    EXPECT_NE(Narrow(home.name), Narrow(numpad.name));
}

TEST(KeyDecodeTest, RawInputRecords) {
    struct MouseCase {
        USHORT buttonFlags;
        const char* name;
        int code;
        int released;
    };
    // The first flag of the fixed order decides; no button flag keeps the code.
    const MouseCase mice[] = {
        {0x001, "mouse_left", 1, 0},  {0x002, "mouse_left", 1, 1},   {0x014, "mouse_middle", 2, 0},
        {0x006, "mouse_right", 3, 0}, {0x028, "mouse_middle", 2, 1}, {0x008, "mouse_right", 3, 1},
        {0x040, "mouse_button4", 7, 0}, {0x080, "mouse_button4", 8, 1}, {0x100, "mouse_button5", 7, 0},
        {0x200, "mouse_button5", 8, 1}, {0x400, "", 42, 0},
    };
    for (const MouseCase& c : mice) {
        SCOPED_TRACE(c.buttonFlags);
        RAWINPUT input{};
        input.header.dwType = RIM_TYPEMOUSE;
        input.data.mouse.usButtonFlags = c.buttonFlags;
        InputEventInfo record;
        record.code = 42;
        record.released = 1;
        record.name = L"old";
        DecodeRawInputData(input, record);
        EXPECT_EQ(record.kind, 1);
        EXPECT_EQ(Narrow(record.name), c.name);
        EXPECT_EQ(record.code, c.code);
        EXPECT_EQ(record.released, c.released);
    }

    RAWINPUT key{};
    key.header.dwType = RIM_TYPEKEYBOARD;
    key.data.keyboard.VKey = VK_SHIFT;
    key.data.keyboard.Message = WM_SYSKEYUP;
    InputEventInfo record;
    DecodeRawInputData(key, record);
    EXPECT_EQ(record.kind, 2);
    EXPECT_EQ(record.released, 1);
    EXPECT_EQ(record.code, VK_LSHIFT);
    EXPECT_EQ(Narrow(record.name), "Shift");

    RAWINPUT other{};
    other.header.dwType = RIM_TYPEHID;
    InputEventInfo hid;
    hid.code = 7;
    DecodeRawInputData(other, hid);
    EXPECT_EQ(hid.kind, 3);
    EXPECT_EQ(hid.code, 7);

    // A handle without data leaves the record as it was.
    InputEventInfo unchanged;
    unchanged.kind = 9;
    unchanged.code = 5;
    DecodeRawInput(reinterpret_cast<HRAWINPUT>(static_cast<INT_PTR>(0x1234)), unchanged);
    EXPECT_EQ(unchanged.kind, 9);
    EXPECT_EQ(unchanged.code, 5);
}
