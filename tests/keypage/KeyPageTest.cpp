// The key assignment page: restoring defaults, the capture field with keys through the
// main window's hook, applying a captured or picked key, and the labels on the pictures.
// Keys and buttons are clicked with real mouse messages.
#include <algorithm>

#include "AppMessage.h"
#include "KeyFuncItemData.h"
#include "KeyPageFixture.h"
#include "LanguageText.h"
#include "MEdit.h"
#include "WindowScale.h"

using namespace keypage_test;

TEST_F(KeyAssignmentTest, ResetRestoresDefaultsKeyPairsAndTheKeyboardsOwnLayerDefaults) {
    struct Expect {
        int code, layer, type, value;
        const wchar_t* desc;
    };
    // Layer 0: the Fn key becomes the first function layer; one key of an RS pair takes its
    // partner back to a plain key.
    Store(255, 0, 3, 7, 0, L"M7");
    Store(4, 0, 17, 9, 0x00050004, L"RS");
    Store(5, 0, 17, 9, 0x00050004, L"RS");
    for (int code : {255, 4}) {
        SelectKey(code);
        Click(Centre(kResetKey));
    }
    for (const Expect& e : {Expect{255, 0, 12, 511, L"FN1"}, Expect{4, 0, 2, 4, L"A"}, Expect{5, 0, 2, 5, L"B"}}) {
        KeyMacroRecord row = Row(e.code, e.layer);
        EXPECT_EQ(row.macro_type, e.type) << e.code;
        EXPECT_EQ(row.macro_value, e.value) << e.code;
        EXPECT_EQ(row.macro_value2, 0) << e.code;
        EXPECT_EQ(row.macro_desc, e.desc) << e.code;
        EXPECT_EQ(LabelOf(e.code), e.desc) << e.code;
    }
    // Layer 1: the keyboard's own default row of layer 101 (profile 1), else no assignment.
    KeyMacroRecord keyboardDefault;
    keyboardDefault.profile = 1;
    keyboardDefault.fn_layer = 101;
    keyboardDefault.key_code = 6;
    keyboardDefault.macro_type = 6;
    keyboardDefault.macro_value = 0xE9;
    keyboardDefault.macro_desc = L"Vol+";
    EXPECT_TRUE(db.KeyAssignments().InsertKeyMacros({keyboardDefault}));
    dlg->Shared().CurrentLayer() = 1;
    Store(6, 1, 3, 2, 0, L"M2");
    Store(7, 1, 3, 2, 0, L"M2");
    for (int code : {6, 7}) {
        SelectKey(code);
        Click(Centre(kResetKey));
    }
    for (const Expect& e : {Expect{6, 1, 6, 0xE9, L"Vol+"}, Expect{7, 1, 0, 0, L""}}) {
        KeyMacroRecord row = Row(e.code, e.layer);
        EXPECT_EQ(row.macro_type, e.type) << e.code;
        EXPECT_EQ(row.macro_value, e.value) << e.code;
        EXPECT_EQ(row.macro_desc, e.desc) << e.code;
    }
    // A profile with rows gets no default rows again.
    const int rows = db.KeyAssignments().CountKeyMacros(profile);
    EXPECT_TRUE(dlg->ProfileHost().InitProfileKeyMap(profile));
    EXPECT_EQ(db.KeyAssignments().CountKeyMacros(profile), rows);
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyAssignmentTest, ResettingTheLayerAsksFirstAndRestoresEveryKey) {
    Store(8, 0, 6, 0xE2, 0, L"Mute");
    Store(9, 0, 1, 1, 0, L"");
    g_boxAnswer = IDCANCEL;
    Click(Centre(kResetLayer));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].message, GetLanguageText(L"KB.DIALOG", 235));
    EXPECT_EQ(g_boxes[0].title, GetLanguageText(L"KB.DIALOG", 236));
    EXPECT_EQ(g_boxes[0].style, 4);
    EXPECT_EQ(Row(8).macro_type, 6);
    g_boxAnswer = IDOK;
    Click(Centre(kResetLayer));
    for (int code : {8, 9}) {
        EXPECT_EQ(Row(code).macro_type, 2) << code;
        EXPECT_EQ(Row(code).macro_value, code) << code;
    }
    EXPECT_EQ(LabelOf(8), L"E");
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyAssignmentTest, CapturedKeysAreStoredByTheirUsageOnTheSelectedKey) {
    struct Case {
        DWORD virtualKey;
        const wchar_t* name;
        int type, value;
    } cases[] = {
        {'Q', L"Q", 2, 20},
        {VK_LCONTROL, L"Ctrl", 2, 224},
        {VK_VOLUME_MUTE, nullptr, 6, 226},   // a consumer usage, not Left Alt
        {VK_OEM_102, nullptr, 2, 100},       // the ISO "<>" key: virtual key 226, not Left Alt
        {VK_MEDIA_NEXT_TRACK, nullptr, 6, 181},
    };
    auto* field = dynamic_cast<MEdit*>(dlg->GetControl(kCaptureField));
    ASSERT_NE(field, nullptr);
    // Without a key selected apply only says so, in the interface's language.
    const struct {
        int language;
        const wchar_t *message, *title;
    } languages[] = {{1033, L"Please select the key to set first.", L"Custom key"},
                     {2052, L"\u8BF7\u5148\u9009\u62E9\u8981\u8BBE\u7F6E\u7684\u6309\u952E\u3002", L"\u81EA\u5B9A\u4E49\u6309\u952E"}};
    const int language = g_nLanguageId;
    for (const auto& l : languages) {
        g_boxes.clear();
        g_nLanguageId = l.language;
        Click(Centre(kApply));
        ASSERT_EQ(g_boxes.size(), 1u) << l.language;
        EXPECT_EQ(g_boxes[0].message, l.message) << l.language;
        EXPECT_EQ(g_boxes[0].title, l.title) << l.language;
    }
    g_nLanguageId = language;
    SelectKey(10);
    for (const Case& c : cases) {
        Click(Centre(kCaptureField));   // opens the field: the hook is installed for it
        ASSERT_EQ(dlg->Capture().Mode(), 3);
        ASSERT_NE(dlg->Capture().Hook(), nullptr);
        EXPECT_TRUE(dlg->Capture().Hook()->IsInstalled());
        HookKey(c.virtualKey, false);
        HookKey(c.virtualKey, true);
        if (c.name) {
            EXPECT_EQ(field->GetTitle(), c.name);
        }
        EXPECT_FALSE(field->GetTitle().IsEmpty()) << c.virtualKey;
        dlg->SetFocusControl(nullptr);   // the field closes: the hook goes
        EXPECT_EQ(dlg->Capture().Mode(), 0);
        EXPECT_EQ(dlg->Capture().Hook(), nullptr);
        Click(Centre(kApply));
        KeyMacroRecord row = Row(10);
        EXPECT_EQ(row.macro_type, c.type) << c.virtualKey;
        EXPECT_EQ(row.macro_value, c.value) << c.virtualKey;
        EXPECT_EQ(row.macro_desc, field->GetTitle()) << c.virtualKey;
        EXPECT_EQ(LabelOf(10), field->GetTitle()) << c.virtualKey;
    }
    // A pick of the key-function popup: key code 3 disables the key. The window frees
    // the record.
    auto* pick = new KeyFuncItemData;
    pick->name = L"Off";
    pick->keyCode = 3;
    PostMessageW(window, WM_KEYFUNC_PICKED, reinterpret_cast<WPARAM>(pick), 0);
    ASSERT_TRUE(PumpUntil([&] { return field->GetTitle() == L"Off"; }));
    Click(Centre(kApply));
    EXPECT_EQ(Row(10).macro_type, 1);
    EXPECT_EQ(Row(10).macro_value, 1);
    // The key maps reach the keyboard.
    keyboard.ClearReceived();
    ASSERT_TRUE(WorkerIdle());
}

// The capture field is light: its key name shows dark on it once it is closed, and the
// edit window open over it is light too.
TEST_F(KeyAssignmentTest, TheCapturedKeyNameReadsOnTheFieldOpenAndClosed) {
    auto* field = dynamic_cast<MEdit*>(dlg->GetControl(kCaptureField));
    ASSERT_NE(field, nullptr);
    SelectKey(10);
    Click(Centre(kCaptureField));
    HWND edit = field->GetEditHwnd();
    ASSERT_NE(edit, nullptr);
    ::UpdateWindow(edit);
    HDC dc = ::GetDC(edit);
    const COLORREF open = ::GetPixel(dc, 2, 2);
    ::ReleaseDC(edit, dc);
    EXPECT_GE(std::min({GetRValue(open), GetGValue(open), GetBValue(open)}), 0xC0) << std::hex << open;
    HookKey('Q', false);
    HookKey('Q', true);
    ASSERT_EQ(field->GetTitle(), L"Q");

    dlg->SetFocusControl(nullptr);   // the field closes
    const WindowPicture shot = SaveWindowPicture(window, L"key_page_capture_field.png");
    ASSERT_FALSE(shot.pixels.empty());
    CRect text = field->GetRect();
    text.DeflateRect(4, 4);
    int ink = 0;
    for (int y = text.top; y < text.bottom; ++y) {
        for (int x = text.left; x < text.right; ++x) {
            const DWORD rgb = shot.Rgb(x, y);
            if (((rgb >> 16) & 0xFF) < 0x80 && ((rgb >> 8) & 0xFF) < 0x80 && (rgb & 0xFF) < 0x80) ++ink;
        }
    }
    EXPECT_GT(ink, 5);
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyAssignmentTest, LayoutPresetsRemapTheLayer) {
    struct Case {
        LPARAM item;
        int code, value;
        const wchar_t* desc;
    } cases[] = {
        {203, 227, 226, L"Opt"}, {203, 230, 231, L"Cmd"}, {203, 4, 4, L"A"},   // MAC
        {205, 20, 52, L"'"},     {205, 255, 511, L"FN1"},                       // Dvorak
        {206, 8, 9, L"F"},       {207, 26, 7, L"D"},                            // Colemak, Workman
        {204, 20, 20, L"Q"},                                                    // WIN
    };
    for (const Case& c : cases) {
        SendMessageW(window, WM_KEYPAGE_MENU, 0, c.item);
        KeyMacroRecord row = Row(c.code);
        EXPECT_EQ(row.macro_value, c.value) << c.item << " " << c.code;
        EXPECT_EQ(row.macro_desc, c.desc) << c.item << " " << c.code;
    }
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyAssignmentTest, LabelsShowOnThePictureAndThePageIsDrawn) {
    Store(20, 0, 6, 0xE9, 0, L"Vol+");
    Store(26, 0, 3, 7, 0, L"M7\n(12)");
    Store(8, 0, 12, 0x1FF, 0, L"FN1");
    dlg->Pages().RefreshKeyAssignmentList();
    EXPECT_EQ(LabelOf(20), L"Vol+");
    EXPECT_EQ(LabelOf(8), L"FN1");
    for (const KEY_INFO* key : picture->GetKeyItems()) {
        if (key->code == 26) {
            EXPECT_EQ(key->type, 3);
        }
    }
    SelectKey(21);
    const WindowPicture shot = SaveWindowPicture(window, L"key_assignment_page.png");
    EXPECT_EQ(shot.cx, 1600);
}

// On a screen smaller than the window it is shown scaled down: a click sent where a key
// of the picture is shown selects that key, at every size. The page as shown at
// 1366 x 768 is saved in both languages for a person to look at.
TEST_F(KeyAssignmentTest, OnASmallScreenAClickWhereAKeyIsShownSelectsIt) {
    const struct {
        const char* name;
        RECT work;
    } screens[] = {{"1366x768", {0, 0, 1366, 768}},
                   {"1536x864", {0, 0, 1536, 864}},
                   {"1280x720", {0, 0, 1280, 720}},
                   {"1920x1080", {0, 0, 1920, 1080}}};
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        dlg->PlaceInWorkArea(s.work);
        for (int code : {4, 21, 44, 40, 255}) {
            POINT at = PointOfKey(code);
            WindowScale::ComposedToScreen(window, &at);
            ::ScreenToClient(window, &at);
            Click(at);
            EXPECT_EQ(picture->GetCurrentKeyValue(), code);
        }
    }
    dlg->PlaceInWorkArea(screens[0].work);
    const struct {
        int language;
        const wchar_t* file;
    } languages[] = {{2052, L"key_page_1366x768_zh.png"}, {1033, L"key_page_1366x768_en.png"}};
    for (const auto& l : languages) {
        ::SendMessageW(window, WM_SETTING_LANGUAGE, l.language, 0);
        const WindowPicture shown = PaintShownPicture(window);
        EXPECT_EQ(shown.cx, 1366);
        EXPECT_EQ(shown.cy, 726);
        EXPECT_TRUE(SavePicturePng(shown, l.file));
    }
}
