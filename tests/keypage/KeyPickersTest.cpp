// The key page's pickers driven with real mouse messages: the function tabs with the
// catalogue and macro lists, the layer tabs, dropping an entry on a key, and the
// key-function popup with its pick and its slide-out.
#include <mutex>

#include "AppMessage.h"
#include "CustomKeyFuncCtrlDlg.h"
#include "KeyFuncControl.h"
#include "KeyFuncItemData.h"
#include "KeyFunctionCatalogue.h"
#include "KeyGridTables.h"
#include "KeyLayerCtrl.h"
#include "KeyPageFixture.h"
#include "KeyValueList.h"
#include "MEdit.h"

using namespace keypage_test;

namespace {
constexpr UINT kLayerTabs = 81, kFunctionTabs = 84, kCatalogue = 87, kOpenPopup = 97;

const CatalogueEntry& EntryNamed(const std::vector<CatalogueEntry>& entries, const wchar_t* text) {
    for (const CatalogueEntry& entry : entries) {
        if (entry.text == text) return entry;
    }
    ADD_FAILURE() << "no entry";
    return entries.front();
}

// Steps run by a timer while the key-function popup is up: a click on a key, then a click
// outside (the main window activated).
struct PopupDriver {
    static inline HWND main = nullptr;
    static inline POINT key{};
    static inline int step = 0;
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
        HWND popup = ::FindWindowW(nullptr, L"CustomKeyFuncCtrlDlg");
        if (!popup || !::IsWindowVisible(popup)) return;
        if (step++ == 0) {
            const LPARAM at = MAKELPARAM(key.x, key.y);
            ::SendMessageW(popup, WM_MOUSEMOVE, 0, at);
            ::SendMessageW(popup, WM_MOUSEMOVE, 0, at);
            ::SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageW(popup, WM_LBUTTONUP, 0, at);
        } else {
            ::SetActiveWindow(main);
        }
    }
};
}  // namespace

class KeyPickersTest : public KeyAssignmentTest {
protected:
    template <typename T>
    T* Control(UINT id) {
        auto* control = dynamic_cast<T*>(dlg->GetControl(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    // A click at the centre of a part of a control (the part in the control's coordinates).
    void ClickIn(UINT id, const CRect& part) {
        const CRect area = dlg->GetControl(id)->GetRect();
        Click({area.left + (part.left + part.right) / 2, area.top + (part.top + part.bottom) / 2});
    }
    void ChooseFunctionTab(int index) {
        auto* tabs = Control<KeyTypeTab>(kFunctionTabs);
        ASSERT_NE(tabs, nullptr);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);   // the tabs get their cells
        ASSERT_FALSE(tabs->GetItemRect(index).IsRectEmpty());
        ClickIn(kFunctionTabs, tabs->GetItemRect(index));
        ASSERT_EQ(tabs->GetSelectItem(), index);
    }
    void ChooseLayer(int layer) {
        ClickIn(kLayerTabs, CRect(layer * 120, 0, layer * 120 + 120, 28));   // the strip's tabs are 120 x 28
        ASSERT_EQ(dlg->m_currentLayer, layer);
    }
    void ClickEntry(const CatalogueEntry& entry) { ClickIn(kCatalogue, entry.cell); }
    // The three bytes the keyboard holds for the key on layer 0.
    std::vector<int> KeyboardRecord(int code) {
        std::lock_guard lock(keyboard.Mutex());
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const int at = dlg->m_keyCodePositions.at(code) * 3;
        return {map[at], map[at + 1], map[at + 2]};
    }
    void ExpectRow(int code, int type, int value, int value2, int value3, const wchar_t* desc, int layer = 0) {
        const KeyMacroRecord row = Row(code, layer);
        EXPECT_EQ(row.macro_type, type) << code;
        EXPECT_EQ(row.macro_value, value) << code;
        EXPECT_EQ(row.macro_value2, value2) << code;
        EXPECT_EQ(row.macro_value3, value3) << code;
        EXPECT_EQ(row.macro_desc, desc) << code;
    }
};

TEST(KeyFunctionCatalogue, SectionsHoldTheirEntriesInGridsOfTheirOwn) {
    const std::vector<CatalogueEntry> entries = FunctionCatalogue();
    ASSERT_EQ(entries.size(), 80u);
    // Sections by the left edge of their grid: media, keys and mouse, system, lighting.
    const struct {
        int left, count;
    } sections[] = {{10, 20}, {310, 30}, {610, 13}, {910, 17}};
    for (const auto& section : sections) {
        int count = 0;
        for (const CatalogueEntry& entry : entries) {
            if (entry.cell.left >= section.left && entry.cell.left < section.left + 300) ++count;
        }
        EXPECT_EQ(count, section.count) << section.left;
    }
    // The mouse functions continue the keys' grid after the last key: cell 22 of six a row.
    const CatalogueEntry& firstMouse = entries[20 + 22];
    EXPECT_EQ(firstMouse.group, 5);
    EXPECT_EQ(firstMouse.cell, CRect(310 + 4 * 43, 10 + 3 * 43, 310 + 4 * 43 + 40, 10 + 3 * 43 + 40));
    const std::vector<CatalogueEntry> macros = MacroCatalogue([](int id) { return id == 7 ? 12 : 0; });
    ASSERT_EQ(macros.size(), 15u);
    EXPECT_EQ(macros[6].text, L"M7\n(12)");
    EXPECT_EQ(macros[14].text, L"M15");
    EXPECT_EQ(macros[14].cell, CRect(400 + 4 * 73, 10 + 2 * 73, 400 + 4 * 73 + 70, 10 + 2 * 73 + 70));
}

TEST_F(KeyPickersTest, CatalogueAndMacroEntriesGoOnTheSelectedKeyAndReachTheKeyboard) {
    auto* list = Control<KeyValueList2>(kCatalogue);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_TRUE(dlg->GetControl(kCaptureField)->IsVisible());
    SelectKey(20);
    ChooseFunctionTab(1);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_FALSE(dlg->GetControl(kCaptureField)->IsVisible());
    EXPECT_TRUE(dlg->GetControl(98)->IsVisible());
    const std::vector<CatalogueEntry> catalogue = FunctionCatalogue();
    ClickEntry(EntryNamed(catalogue, L"Vol+"));
    ExpectRow(20, 6, 0xE9, 0, 0, L"Vol+");
    EXPECT_EQ(LabelOf(20), L"Vol+");
    ASSERT_TRUE(PumpUntil([&] { return KeyboardRecord(20) == std::vector<int>{0x30, 0xE9, 0x00}; }, 30000));
    SaveDialogPicture(window, L"key_page_catalogue.png");

    // The macro tab: macro 7 with twelve steps, and macro 15 that does not exist.
    std::vector<MacroStepRecord> steps(12);
    for (MacroStepRecord& step : steps) step.macro_id = 7;
    ASSERT_TRUE(db.InsertMacroSteps(steps));
    ChooseFunctionTab(2);
    EXPECT_FALSE(dlg->GetControl(98)->IsVisible());
    EXPECT_TRUE(dlg->GetControl(102)->IsVisible());
    const std::vector<CatalogueEntry> macros = MacroCatalogue([](int) { return 0; });
    SelectKey(26);
    ClickEntry(macros[6]);
    ExpectRow(26, 3, 7, 0, 0, L"M7\n(12)");
    SelectKey(8);
    ClickEntry(macros[14]);
    ExpectRow(8, 3, 15, 0, 0, L"M15");

    // Back on the first tab the capture field is there again.
    ChooseFunctionTab(0);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_TRUE(dlg->GetControl(kCaptureField)->IsVisible());
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyPickersTest, TheLayerTabsChooseTheLayerTheKeysAreShownAndAssignedOn) {
    Store(21, 1, 6, 0xE2, 0, L"Mute");
    ChooseLayer(1);
    EXPECT_EQ(LabelOf(21), L"Mute");
    SelectKey(21);
    ChooseFunctionTab(1);
    ClickEntry(EntryNamed(FunctionCatalogue(), L"Vol-"));
    ExpectRow(21, 6, 0xEA, 0, 0, L"Vol-", 1);
    ExpectRow(21, 2, 21, 0, 0, L"R", 0);
    ChooseLayer(0);
    EXPECT_EQ(LabelOf(21), L"R");
    ASSERT_TRUE(WorkerIdle());
}

// The keyboard reports layer changes (its Fn key) while the user clicks the layer tabs
// and assigns functions: each assignment lands on the layer the tabs showed when it was
// made, and the other layer's row stays as it was.
TEST_F(KeyPickersTest, AssignmentsLandOnTheClickedLayerWhileTheKeyboardChangesLayers) {
    ChooseFunctionTab(1);
    const std::vector<CatalogueEntry> catalogue = FunctionCatalogue();
    const CatalogueEntry* entries[] = {&EntryNamed(catalogue, L"Vol+"), &EntryNamed(catalogue, L"Vol-"),
                                       &EntryNamed(catalogue, L"Mute")};
    int misplaced = 0, rounds = 0;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 3000) {
        const int layer = rounds % 2;
        const CatalogueEntry& entry = *entries[rounds % 3];
        const KeyMacroRecord other = Row(21, 1 - layer);
        ChooseLayer(layer);
        // The keyboard reports the other layer while the user moves on to the list.
        keyboard.QueueInput(simkbd::LayerChangeInput(1 - layer, 0));
        ::Sleep(25);
        SelectKey(21);
        ClickEntry(entry);
        const KeyMacroRecord chosen = Row(21, layer), unchosen = Row(21, 1 - layer);
        if (chosen.macro_desc != entry.text || unchosen.macro_type != other.macro_type ||
            unchosen.macro_value != other.macro_value || unchosen.macro_desc != other.macro_desc) {
            ++misplaced;
        }
        // The worker sends the assignment, then ends its work on the layer report (the
        // tab strips, the performance table) on this thread.
        ASSERT_TRUE(WorkerIdle());
        PumpFor(150);
        ++rounds;
    }
    EXPECT_GE(rounds, 5);
    EXPECT_EQ(misplaced, 0) << "of " << rounds << " rounds";
}

TEST_F(KeyPickersTest, ADroppedEntryGoesOnTheKeyUnderThePointerAndBesideTheKeysNowhere) {
    ChooseFunctionTab(1);
    ClickEntry(EntryNamed(FunctionCatalogue(), L"Mute"));   // no key selected: the entry is only chosen
    Store(9, 0, 2, 9, 0xE1, L"Shift F");
    KeyMacroRecord row = Row(9);
    row.macro_value3 = 5;
    ASSERT_TRUE(db.UpdateKeyMacro(row));
    auto dropAt = [&](POINT client) {
        POINT screen = client;
        ::ClientToScreen(window, &screen);
        ::SetCursorPos(screen.x, screen.y);
        return SendMessageW(window, WM_DROP_NOTIFY, 0, 0);
    };
    const CRect area = picture->GetRect();
    EXPECT_EQ(dropAt({area.left + 2, area.top + 2}), 1);   // beside the keys
    ExpectRow(9, 2, 9, 0xE1, 5, L"Shift F");
    EXPECT_EQ(dropAt(PointOfKey(9)), 1);
    ExpectRow(9, 6, 0xE2, 0, 0, L"Mute");
    EXPECT_EQ(LabelOf(9), L"Mute");
    ASSERT_TRUE(WorkerIdle());
}

TEST_F(KeyPickersTest, ThePopupPostsOnePickAndSlidesOutWhenItLosesTheActivation) {
    auto* field = Control<MEdit>(kCaptureField);
    ASSERT_NE(field, nullptr);
    // The palette's first key, in the popup's client coordinates (the palette stands at 20, 10).
    const KeyGridRow& first = GetKeyGridTableA().rows[0];
    const POINT keyPoint{20 + (first.rect.left + first.rect.right) / 2, 10 + (first.rect.top + first.rect.bottom) / 2};

    // Opened by its button, the popup runs inside the click: a timer of the window's
    // thread clicks the key, then activates the main window.
    PopupDriver::main = window;
    PopupDriver::key = keyPoint;
    PopupDriver::step = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &PopupDriver::Step);
    ASSERT_NE(timer, 0u);
    Click(Centre(kOpenPopup));   // returns when the popup has ended
    ::KillTimer(nullptr, timer);
    EXPECT_GE(PopupDriver::step, 2);
    EXPECT_EQ(::FindWindowW(nullptr, L"CustomKeyFuncCtrlDlg"), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return field->GetTitle() == first.label; }));
    EXPECT_EQ(dlg->m_capturedKey.code, first.usage);

    // Its own popup: without a picked key nothing is posted; a pick posts one record.
    CustomKeyFuncCtrlDlg popup;
    ASSERT_NE(popup.Create(window, L"CustomKeyFuncCtrlDlg", WS_POPUP | WS_VISIBLE, 0, CRect(650, 400, 1500, 700)), nullptr);
    MSG message;
    while (PeekMessageW(&message, window, WM_KEYFUNC_PICKED, WM_KEYFUNC_PICKED, PM_REMOVE)) {
    }
    popup.PostPickedFunction();
    EXPECT_FALSE(PeekMessageW(&message, window, WM_KEYFUNC_PICKED, WM_KEYFUNC_PICKED, PM_NOREMOVE));
    const LPARAM at = MAKELPARAM(keyPoint.x, keyPoint.y);
    for (UINT msg : {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) SendMessageW(popup.GetSafeHwnd(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, at);
    ASSERT_TRUE(PeekMessageW(&message, window, WM_KEYFUNC_PICKED, WM_KEYFUNC_PICKED, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&message, window, WM_KEYFUNC_PICKED, WM_KEYFUNC_PICKED, PM_NOREMOVE));
    std::unique_ptr<KeyFuncItemData> record(reinterpret_cast<KeyFuncItemData*>(message.wParam));
    EXPECT_EQ(record->name, first.label);
    EXPECT_EQ(record->keyCode, first.usage);
}
