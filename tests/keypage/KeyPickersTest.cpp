// The key page's pickers driven with real mouse messages: the function tabs with the
// catalogue and macro lists, the layer tabs, dropping an entry on a key, and the
// key-function popup with its pick and its slide-out.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AppMessage.h"
#include "CustomKeyFuncCtrlDlg.h"
#include "KeyFuncControl.h"
#include "KeyFuncItemData.h"
#include "KeyFunctionCatalogue.h"
#include "KeyGridTables.h"
#include "KeyLayerCtrl.h"
#include "KeyPage.h"
#include "KeyPageFixture.h"
#include "LanguageText.h"
#include "MacroListAccess.h"
#include "MacroPageControls.h"
#include "PageAccess.h"
#include "KeyValueList.h"
#include "JoinWhilePumping.h"
#include "MEdit.h"
#include "PaintManager.h"
#include "RealInput.h"
#include "WindowPicture.h"
#include "WindowScale.h"
#include "WorkerUi.h"
#include "../support/BenchmarkFigure.h"

using namespace keypage_test;

namespace {
constexpr UINT kLayerTabs = 81, kFunctionTabs = 84, kCatalogue = 87, kOpenPopup = 97;
// The height of the tallest letters of a caption that reads (a capital at 9 pixels).
constexpr int kReadableLetters = 7;

const CatalogueEntry& EntryNamed(const std::vector<CatalogueEntry>& entries, const wchar_t* text) {
    for (const CatalogueEntry& entry : entries) {
        if (entry.text == text) return entry;
    }
    ADD_FAILURE() << "no entry";
    return entries.front();
}

HWND KeyFunctionPopup() { return ::FindWindowW(nullptr, L"CustomKeyFuncCtrlDlg"); }

template <typename Condition>
bool Within(DWORD ms, Condition condition) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    while (::GetTickCount64() < end) {
        if (condition()) return true;
        ::Sleep(5);
    }
    return false;
}

// How long a popup may take to leave before a helper ends it itself: the case then fails
// instead of waiting for ever in the popup's loop.
constexpr DWORD kPopupLeaveLimitMs = 10000;

// Ends a popup that did not leave the screen (its loop ends with its window); true when
// it had to. A popup that left is hidden, kept for its next open.
bool CloseIfStillOpen(HWND popup) {
    if (!::IsWindowVisible(popup)) return false;
    ::PostMessageW(popup, WM_CLOSE, 0, 0);
    return true;
}

// Drives the key-function popup from a helper thread while the window's thread runs the
// popup's loop: a click on a key of its palette, then a real click outside it (on the main
// window), then watching it slide out: whether it ever was the active window, whether it
// moved, and whether the main window painted meanwhile. A popup still open after the
// limit is closed by the driver (stayedOpen).
class PopupDriver {
public:
    PopupDriver(HWND main, POINT palettePoint, POINT outsideOnScreen)
        : m_main(main), m_key(palettePoint), m_outside(outsideOnScreen), m_uiThread(::GetCurrentThreadId()) {
        s_current = this;
        PaintManager::SetPaintObserver(&Painted);
        m_thread = std::thread([this] { Run(); });
    }
    ~PopupDriver() {
        if (m_thread.joinable()) m_thread.join();
        PaintManager::SetPaintObserver(nullptr);
        s_current = nullptr;
    }
    void Finish() {
        if (m_thread.joinable()) m_thread.join();
    }
    bool clickedOutside = false;
    bool popupActive = false;
    std::atomic<bool> slid{false};
    std::atomic<int> paintsWhileSliding{0};
    ULONGLONG clickedAt = 0;
    bool stayedOpen = false;

private:
    static HWND Popup() { return KeyFunctionPopup(); }
    void Run() {
        HWND popup = nullptr;
        if (!Within(10000, [&] { return (popup = Popup()) && ::IsWindowVisible(popup); })) return;
        RECT shown{};
        ::GetWindowRect(popup, &shown);
        m_shownTop = shown.top;
        const LPARAM point = MAKELPARAM(m_key.x, m_key.y);
        ::SendMessageW(popup, WM_MOUSEMOVE, 0, point);
        ::SendMessageW(popup, WM_MOUSEMOVE, 0, point);
        ::SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::SendMessageW(popup, WM_LBUTTONUP, 0, point);
        clickedAt = ::GetTickCount64();
        ClickOutside();
        clickedOutside = true;
        Within(kPopupLeaveLimitMs, [&] {
            GUITHREADINFO info{};
            info.cbSize = sizeof(info);
            if (::GetGUIThreadInfo(m_uiThread, &info) && info.hwndActive == popup) popupActive = true;
            RECT now{};
            if (!::IsWindowVisible(popup) || !::GetWindowRect(popup, &now)) return true;
            if (now.top > shown.top) {
                slid = true;
                ::InvalidateRect(m_main, nullptr, FALSE);   // the main window has something to paint
            }
            return false;
        });
        stayedOpen = CloseIfStillOpen(popup);
    }
    void ClickOutside() { ClickScreenAt(m_outside); }
    // A paint of the main window while the popup is away from where it was shown
    // (sliding, or hidden at the slide's end).
    static void Painted(PaintManager* manager, HDC, const BYTE*, int, int, const CRect&) {
        PopupDriver* driver = s_current;
        if (!driver || !manager || manager->GetPaintWnd() != driver->m_main || !driver->slid) return;
        RECT now{};
        if (HWND popup = Popup(); popup && ::GetWindowRect(popup, &now) && now.top > driver->m_shownTop)
            ++driver->paintsWhileSliding;
    }

    static inline PopupDriver* s_current = nullptr;
    HWND m_main;
    POINT m_key;
    POINT m_outside;
    DWORD m_uiThread;
    std::atomic<LONG> m_shownTop{0};
    std::thread m_thread;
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
        ASSERT_EQ(dlg->Shared().CurrentLayer(), layer);
    }
    void ClickEntry(const CatalogueEntry& entry) { ClickIn(kCatalogue, entry.cell); }
    // The three bytes the keyboard holds for the key on layer 0.
    std::vector<int> KeyboardRecord(int code) {
        std::lock_guard lock(keyboard.Mutex());
        const auto& map = keyboard.Memory(simkbd::kKeyMapMemory, 1024);
        const int at = dlg->Session().KeyCodePositions().at(code) * 3;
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
    // The macros that exist in the keyboard's order, each with its name and its steps as
    // a key that plays it shows them; at most fifteen cells.
    std::vector<NumberedMacro> stored;
    for (int n = 1; n <= 17; ++n) stored.push_back({n, 100 + n, Named(L"Macro %d", n), n == 7 ? 12 : 0});
    const std::vector<CatalogueEntry> macros = MacroCatalogue(stored);
    ASSERT_EQ(macros.size(), 15u);
    EXPECT_EQ(macros[6].text, L"Macro 7\n(12)");
    EXPECT_EQ(macros[6].value, 107);
    EXPECT_EQ(macros[14].text, L"Macro 15");
    EXPECT_EQ(macros[14].cell, CRect(400 + 4 * 73, 10 + 2 * 73, 400 + 4 * 73 + 70, 10 + 2 * 73 + 70));
    EXPECT_EQ(MacroCatalogue({stored[0], stored[1]}).size(), 2u);
    // A key that plays a macro shows its name and steps; a long name is cut.
    EXPECT_EQ(MacroKeyLabel(L"Macro 7", 12), L"Macro 7\n(12)");
    EXPECT_EQ(MacroKeyLabel(L"Macro 15", 0), L"Macro 15");
    EXPECT_EQ(MacroKeyLabel(CString(std::wstring(120, L'x').c_str()), 3), CString(std::wstring(20, L'x').c_str()) + L"\u2026\n(3)");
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
    // The catalogue is drawn where the capture field was.
    const WindowPicture catalogueShot = SaveWindowPicture(window, L"key_page_catalogue.png");
    ASSERT_FALSE(catalogueShot.Empty());
    EXPECT_GT(catalogueShot.ColourCount(list->GetRect()), 2u);

    // The macro tab: macro 7 with twelve steps.
    std::vector<MacroStepRecord> steps(12);
    for (MacroStepRecord& step : steps) step.macro_id = 7;
    ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
    ChooseFunctionTab(2);
    EXPECT_FALSE(dlg->GetControl(98)->IsVisible());
    EXPECT_TRUE(dlg->GetControl(102)->IsVisible());
    const std::vector<CatalogueEntry> macros = MacroCatalogue(KeyboardMacros());
    ASSERT_GE(macros.size(), 7u);
    SelectKey(26);
    ClickEntry(macros[6]);
    ExpectRow(26, 3, 7, 0, 0, L"M 7\n(12)");

    // Back on the first tab the capture field is there again.
    ChooseFunctionTab(0);
    EXPECT_FALSE(list->IsVisible());
    EXPECT_TRUE(dlg->GetControl(kCaptureField)->IsVisible());
    ASSERT_TRUE(WorkerIdle());
}

// The macro cells offer only the macros that exist, with their names: none after the
// last one, and after a delete on the macro page not the deleted one. The keyboard
// numbers its macros by their place; the cells and the labels of the keys name them, so
// a delete leaves them as they were.
TEST_F(KeyPickersTest, MacroCellsOfferTheStoredMacrosAndFollowADelete) {
    std::vector<MacroStepRecord> steps(12);
    for (MacroStepRecord& step : steps) step.macro_id = 7;
    ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
    ASSERT_TRUE(db.Macros().RenameMacro(3, L"Hello"));
    ChooseFunctionTab(2);
    std::vector<NumberedMacro> stored = KeyboardMacros();
    ASSERT_GE(stored.size(), 7u);
    ASSERT_LT(stored.size(), 15u);
    SelectKey(26);
    ClickEntry(MacroCatalogue(stored)[6]);
    ExpectRow(26, 3, 7, 0, 0, L"M 7\n(12)");
    // The place of the last cell (M15) shows no cell: it stands on the list's background.
    const CRect area = dlg->GetControl(kCatalogue)->GetRect();
    const CRect lastCell(400 + 4 * 73, 10 + 2 * 73, 400 + 4 * 73 + 70, 10 + 2 * 73 + 70);
    const WindowPicture shown = SaveWindowPicture(window, L"key_page_macro_cells.png");
    ASSERT_FALSE(shown.Empty());
    const POINT beside{area.left + 100, area.top + 100};   // left of the macro cells
    EXPECT_EQ(shown.Rgb(area.left + lastCell.CenterPoint().x, area.top + lastCell.CenterPoint().y), shown.Rgb(beside.x, beside.y));
    EXPECT_EQ(MacroCatalogue(stored)[2].text, L"Hello");

    // Macro 2 deleted on the macro page, as its Delete button does.
    macro_list::Select(MacrosOf(*dlg).Controls(), 1);
    ASSERT_EQ(MacrosOf(*dlg).SelectedMacroId(), 2);
    dlg->OnMessage(kIdDeleteMacroButton, 2, 0, 0);
    ASSERT_TRUE(WorkerIdle());
    PumpFor(50);
    // The second cell is now the macro that was third; the key that plays macro 7 reads
    // as before.
    stored = KeyboardMacros();
    ASSERT_EQ(stored[1].macroId, 3);
    EXPECT_EQ(Row(26, 0).macro_desc, L"M 7\n(12)");
    EXPECT_EQ(LabelOf(26), L"M 7\n(12)");
    SelectKey(8);
    ClickEntry(MacroCatalogue(stored)[1]);
    ExpectRow(8, 3, 3, 0, 0, L"Hello");
    const WindowPicture afterDelete = SaveWindowPicture(window, L"key_page_macro_cells_after_delete.png");
    ASSERT_FALSE(afterDelete.Empty());
    ASSERT_TRUE(WorkerIdle());
}

// A macro cell holds a long name and the step count below it inside the cell: nothing
// drawn spills into the gaps around it. After a delete on the macro page each cell names
// its macro once (no place number beside a name that holds one).
TEST_F(KeyPickersTest, AMacroCellHoldsALongNameAndItsStepCountInsideIt) {
    constexpr int kMacro = 3;
    std::vector<MacroStepRecord> steps(12);
    for (MacroStepRecord& step : steps) step.macro_id = kMacro;
    ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
    macro_list::Select(MacrosOf(*dlg).Controls(), 1);
    ASSERT_EQ(MacrosOf(*dlg).SelectedMacroId(), 2);
    dlg->OnMessage(kIdDeleteMacroButton, 2, 0, 0);
    ASSERT_TRUE(WorkerIdle());
    ChooseFunctionTab(2);
    std::vector<CatalogueEntry> cells = MacroCatalogue(KeyboardMacros());
    ASSERT_GE(cells.size(), 3u);
    ASSERT_EQ(cells[1].value, kMacro);
    EXPECT_EQ(cells[0].text, L"M 1");
    EXPECT_EQ(cells[1].text, L"M 3\n(12)");
    EXPECT_EQ(cells[2].text, L"M 4");
    const WindowPicture shortName = SaveWindowPicture(window, L"key_page_macro_cells_after_a_delete.png");
    ASSERT_FALSE(shortName.Empty());

    std::wstring longName;
    while (longName.size() < 120) longName += L"Holiday greeting ";
    longName.resize(120);
    ASSERT_TRUE(db.Macros().RenameMacro(kMacro, longName.c_str()));
    ChooseFunctionTab(0);
    ChooseFunctionTab(2);
    const WindowPicture longNamed = SaveWindowPicture(window, L"key_page_macro_cell_long_name.png");
    ASSERT_FALSE(longNamed.Empty());
    const CRect area = dlg->GetControl(kCatalogue)->GetRect();
    CRect cell = cells[1].cell;
    cell.OffsetRect(area.left, area.top);
    // The ring of gap around the cell is as it was with the short name.
    int spilt = 0;
    for (int x = cell.left - 2; x < cell.right + 2; ++x) {
        for (int y : {cell.top - 2, cell.top - 1, cell.bottom, cell.bottom + 1}) spilt += longNamed.Rgb(x, y) != shortName.Rgb(x, y);
    }
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x : {cell.left - 2, cell.left - 1, cell.right, cell.right + 1}) spilt += longNamed.Rgb(x, y) != shortName.Rgb(x, y);
    }
    EXPECT_EQ(spilt, 0);
    // Inside, the name's lines and the count's line below them, apart, each readable.
    const DWORD fill = longNamed.Rgb(cell.left + 3, cell.top + 3);
    std::vector<std::pair<int, int>> runs;   // (first row, height) of rows holding ink
    for (int y = cell.top + 3; y < cell.bottom - 3; ++y) {
        bool ink = false;
        for (int x = cell.left + 3; x < cell.right - 3 && !ink; ++x) ink = longNamed.Rgb(x, y) != fill;
        if (!ink) continue;
        if (!runs.empty() && runs.back().first + runs.back().second == y) ++runs.back().second;
        else runs.push_back({y, 1});
    }
    EXPECT_GE(runs.size(), 2u);
    for (const auto& run : runs) EXPECT_GE(run.second, kReadableLetters - 2) << run.first;
    ASSERT_TRUE(WorkerIdle());
}

// A press on a cell takes the drag image before the list is painted again: the list then
// still stands on the page's background, not on the image's canvas.
TEST_F(KeyPickersTest, PickingACellLeavesTheListOnThePagesBackground) {
    SelectKey(26);
    ChooseFunctionTab(2);
    const CRect area = dlg->GetControl(kCatalogue)->GetRect();
    const POINT beside{area.left + 100, area.top + 100};   // left of the macro cells
    const WindowPicture before = SaveWindowPicture(window, L"key_page_macros_before_pick.png");
    ASSERT_FALSE(before.pixels.empty());
    ClickEntry(MacroCatalogue(KeyboardMacros())[1]);
    ExpectRow(26, 3, 2, 0, 0, L"M 2");
    const WindowPicture after = SaveWindowPicture(window, L"key_page_macros_after_pick.png");
    ASSERT_FALSE(after.pixels.empty());
    EXPECT_EQ(after.Rgb(beside.x, beside.y), before.Rgb(beside.x, beside.y));
    EXPECT_NE(after.Rgb(beside.x, beside.y), 0u);
    ASSERT_TRUE(WorkerIdle());
}

// Every caption reads: a caption too wide for its cell is drawn smaller, but not below a
// size that still reads (9 pixels, letters at least 6 pixels tall); a word still too
// wide is never parted but cut on its line with "…" ("Calcul…", its whole text the tip).
// Captions keep their words and their last line: the two screen brightness keys differ
// by their signs.
TEST_F(KeyPickersTest, CatalogueCaptionsReadWholeAndKeepTheirSigns) {
    // In both languages: the mouse functions' captions are the language's texts.
    const int language = g_nLanguageId;
    for (const auto& [languageId, picture] : {std::pair{1033, L"key_page_catalogue_captions.png"},
                                              std::pair{2052, L"key_page_catalogue_captions_2052.png"}}) {
    SCOPED_TRACE(languageId);
    g_nLanguageId = languageId;
    ChooseFunctionTab(0);
    ChooseFunctionTab(1);   // filled again in the language
    const WindowPicture shot = SaveWindowPicture(window, picture);
    ASSERT_FALSE(shot.pixels.empty());
    const CRect area = dlg->GetControl(kCatalogue)->GetRect();
    const std::vector<CatalogueEntry> catalogue = FunctionCatalogue();
    const CRect background(area.left + EntryNamed(catalogue, L"Vol+").cell.left + 3,
                           area.top + EntryNamed(catalogue, L"Vol+").cell.top + 3, 0, 0);
    const DWORD fill = shot.Rgb(background.left, background.top);
    // The rows of a cell that hold text (any pixel other than the cell's fill), as runs
    // (first row, height).
    auto inkRuns = [&](const CatalogueEntry& entry) {
        CRect cell = entry.cell;
        cell.OffsetRect(area.left, area.top);
        cell.DeflateRect(3, 3);
        std::vector<std::pair<int, int>> runs;
        for (int y = cell.top; y < cell.bottom; ++y) {
            bool ink = false;
            for (int x = cell.left; x < cell.right && !ink; ++x) ink = shot.Rgb(x, y) != fill;
            if (!ink) continue;
            if (!runs.empty() && runs.back().first + runs.back().second == y)
                ++runs.back().second;
            else
                runs.push_back({y, 1});
        }
        return runs;
    };
    auto cellPixels = [&](const CatalogueEntry& entry) {
        std::vector<DWORD> pixels;
        for (int y = entry.cell.top; y < entry.cell.bottom; ++y) {
            for (int x = entry.cell.left; x < entry.cell.right; ++x) pixels.push_back(shot.Rgb(area.left + x, area.top + y));
        }
        return pixels;
    };
    for (const CatalogueEntry& entry : catalogue) {
        int tallest = 0;
        for (const auto& run : inkRuns(entry)) tallest = std::max(tallest, run.second);
        EXPECT_GE(tallest, kReadableLetters) << static_cast<const wchar_t*>(entry.text);
    }
    for (const wchar_t* word : {L"Previous", L"Player"}) EXPECT_EQ(inkRuns(EntryNamed(catalogue, word)).size(), 1u) << word;
    EXPECT_EQ(inkRuns(EntryNamed(catalogue, L"Calculator")).size(), 1u);
    EXPECT_EQ(inkRuns(EntryNamed(catalogue, L"Web Refresh")).size(), 2u);
    EXPECT_EQ(inkRuns(EntryNamed(catalogue, L"Screen Bright+")).size(), 2u);
    EXPECT_NE(cellPixels(EntryNamed(catalogue, L"Screen Bright+")), cellPixels(EntryNamed(catalogue, L"Screen Bright-")));
    }
    g_nLanguageId = language;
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

// With the FN layer chosen on the key page, the performance and lighting pictures still
// name the keys as the base layer does: W, A, S and D stay findable there although the FN
// layer gives W a media function and A none.
TEST_F(KeyPickersTest, PerformanceAndLightingPicturesNameTheKeysOfTheBaseLayer) {
    constexpr UINT kPerformancePicture = 260, kLightingPicture = 133;
    constexpr int kW = 26, kA = 4;
    Store(kW, 1, 6, 0x183, 0, L"Player");
    Store(kA, 1, 0, 0, 0, L"");
    auto labelOn = [&](UINT id, int code) {
        auto* other = dynamic_cast<KeyboardCtrl*>(dlg->GetControl(id));
        EXPECT_NE(other, nullptr) << id;
        if (!other) return CString(L"?");
        KeyboardKeyLock lock(other);
        for (const KEY_INFO* key : other->GetKeyItems()) {
            if (key->code == code) return key->name;
        }
        return CString(L"?");
    };
    ChooseLayer(1);
    EXPECT_EQ(LabelOf(kW), L"Player");
    for (UINT id : {kPerformancePicture, kLightingPicture}) {
        EXPECT_EQ(labelOn(id, kW), L"W") << id;
        EXPECT_EQ(labelOn(id, kA), L"A") << id;
    }
    // A change of the base layer reaches them while the FN layer stays chosen.
    Store(kA, 0, 6, 0xE2, 0, L"Mute");
    dlg->Pages().RefreshKeyAssignmentList();
    for (UINT id : {kPerformancePicture, kLightingPicture}) EXPECT_EQ(labelOn(id, kA), L"Mute") << id;
    EXPECT_EQ(LabelOf(kA), L"");

    // The performance page as the user then sees it.
    MTabCtrl* tabs = dlg->Frame().Controls().pageTabs;
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        if (tabs->GetItemID(i) == kPerformancePage) tabs->SetSelectItem(i);
    }
    ASSERT_TRUE(PumpUntil([&] { return dlg->Shared().ShownPage().load() == kPerformancePage && dlg->Worker().Tasks().Count() == 0; }));
    const WindowPicture shot = SaveWindowPicture(window, L"performance_page_with_fn_layer_chosen.png");
    ASSERT_FALSE(shot.Empty());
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
    // At least six rounds (both layers, every entry, twice), however slow the machine.
    while (rounds < 6 || ::GetTickCount() - start < 3000) {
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
    EXPECT_EQ(misplaced, 0) << "of " << rounds << " rounds";
}

// The worker refreshes the labels (as after a reload or a layer report) while the user
// clicks the layer tabs: labels read for the layer shown before a click never cover those
// of the layer the tabs show after it. Each round sets up the interleaving itself: the
// test's thread, standing in for the worker, asks for the shown layer, then waits for the
// database, which this thread holds while it clicks the other tab; the rows it reads
// afterwards are those of the layer shown before the click, and their labels arrive after
// the click's own.
TEST_F(KeyPickersTest, TheKeysShowTheChosenLayersLabelsWhileTheWorkerRefreshesThem) {
    Store(21, 1, 6, 0xE2, 0, L"Mute");
    const CString labels[] = {Row(21, 0).macro_desc, L"Mute"};
    ASSERT_NE(labels[0], labels[1]);
    // The window's worker stays idle (a stopped worker's questions to this thread go
    // unanswered).
    ASSERT_TRUE(WorkerIdle());
    constexpr int kRounds = 6;
    std::mutex gate;
    std::condition_variable opened;
    int started = 0;                 // rounds the helper may start (under `gate`)
    std::atomic<int> refreshed{0};   // rounds whose labels the helper has posted
    const auto start = [&](int rounds) {
        std::lock_guard lock(gate);
        started = rounds;
        opened.notify_all();
    };
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round) {
            {
                std::unique_lock lock(gate);
                opened.wait(lock, [&] { return started > round; });
            }
            dlg->Pages().RefreshKeyAssignmentList();
            ++refreshed;
        }
    });
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        const int before = dlg->Shared().CurrentLayer();
        bool asked = false;
        // Nothing is written: the transaction only holds the database.
        const bool written = db.RunInOneTransaction([&] {
            start(round + 1);
            // The helper's question for the shown profile and layer, answered alone.
            // (The pump's wait would dispatch it with the rest; none else is dispatched
            // until it comes.)
            const ULONGLONG deadline = ::GetTickCount64() + 30000;
            MSG msg;
            while (!(asked = ::PeekMessageW(&msg, nullptr, kWorkerUiMessage, kWorkerUiMessage, PM_REMOVE)) && ::GetTickCount64() < deadline) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_POSTMESSAGE);
            }
            if (asked) ::DispatchMessageW(&msg);
            if (asked) ChooseLayer(1 - before);
            return false;
        });
        EXPECT_FALSE(written);
        EXPECT_TRUE(asked) << refreshed.load() << " rounds refreshed";
        EXPECT_EQ(dlg->Shared().CurrentLayer(), 1 - before);
        // The helper reads the layer it was told, posts its labels and ends its round.
        EXPECT_TRUE(PumpUntil([&] { return refreshed.load() > round; }));
        PumpPending();
        EXPECT_EQ(std::wstring(LabelOf(21).GetString()), labels[dlg->Shared().CurrentLayer()].GetString());
    }
    start(kRounds);   // a round cut short lets the helper run out
    EXPECT_TRUE(JoinWhilePumping(worker));
}

TEST_F(KeyPickersTest, ADroppedEntryGoesOnTheKeyUnderThePointerAndBesideTheKeysNowhere) {
    ChooseFunctionTab(1);
    ClickEntry(EntryNamed(FunctionCatalogue(), L"Mute"));   // no key selected: the entry is only chosen
    Store(9, 0, 2, 9, 0xE1, L"Shift F");
    KeyMacroRecord row = Row(9);
    row.macro_value3 = 5;
    ASSERT_TRUE(db.KeyAssignments().UpdateKeyMacro(row));
    auto dropAt = [&](POINT client) {
        POINT screen = client;
        ::ClientToScreen(window, &screen);
        MoveRealPointer(screen.x, screen.y);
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

TEST_F(KeyPickersTest, ThePopupPostsOnePickAndSlidesOutOnAClickOutsideWhileTheWindowPaints) {
    auto* field = Control<MEdit>(kCaptureField);
    ASSERT_NE(field, nullptr);
    // The palette's first key, in the popup's client coordinates (the palette stands at 20, 10).
    const KeyGridRow& first = GetKeyGridTableA().rows[0];
    const POINT keyPoint{20 + (first.rect.left + first.rect.right) / 2, 10 + (first.rect.top + first.rect.bottom) / 2};
    // Outside the popup: a key of the page's picture, on the screen.
    POINT outside = PointOfKey(0x29);   // Esc, above the popup
    ::ClientToScreen(window, &outside);
    ASSERT_FALSE(dynamic_cast<KeyPage&>(dlg->KeyAssignmentPage()).KeyFunctionPopupPlace().PtInRect(outside));

    // Opened by its button, the popup runs inside the click while a helper thread clicks
    // the key, then outside, and watches the slide. Another test program's window taking
    // the activation while the popup opens sends the popup away before the key is clicked
    // (as it should: the user went to another program), so that nothing is picked; the
    // popup is then opened again. Only the attempt that picked, or the last one, is judged.
    constexpr int kAttempts = 3;
    bool picked = false;
    for (int attempt = 0; attempt < kAttempts && !picked; ++attempt) {
        PopupDriver driver(window, keyPoint, outside);
        Click(Centre(kOpenPopup));   // returns when the popup has ended
        driver.Finish();
        const HWND left = KeyFunctionPopup();
        const bool popupGone = !left || !::IsWindowVisible(left);
        picked = PumpUntil([&] { return field->GetTitle() == first.label; }, 5000);
        if (!picked && attempt + 1 < kAttempts) continue;
        SCOPED_TRACE(attempt);
        EXPECT_TRUE(driver.clickedOutside);
        EXPECT_FALSE(driver.stayedOpen) << "the popup did not leave on the click outside";
        EXPECT_FALSE(driver.popupActive) << "the main window stays the active window";
        EXPECT_TRUE(driver.slid) << "the popup moves down before it goes";
        EXPECT_GT(driver.paintsWhileSliding.load(), 0) << "the main window paints while the popup slides";
        EXPECT_TRUE(popupGone);
    }
    ASSERT_TRUE(picked) << "the key clicked in the popup never reached the capture field";
    EXPECT_EQ(dynamic_cast<KeyPage&>(dlg->KeyAssignmentPage()).CapturedKey().code, first.usage);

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

namespace {
// The popup's window and palette as a timer of the window's thread (the popup's loop
// runs it) finds them when the popup is first seen on the screen; it then sends the
// popup away with Esc.
CustomKeyFuncCtrlDlg* PopupOf(HWND window) {
    return window ? dynamic_cast<CustomKeyFuncCtrlDlg*>(reinterpret_cast<MWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
                  : nullptr;
}
struct PopupAtItsOpen {
    static inline HWND main = nullptr;
    static inline HWND seen = nullptr;
    static inline KeyGridPalette* palette = nullptr;
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
        HWND popup = KeyFunctionPopup();
        if (seen || !popup || !::IsWindowVisible(popup)) return;
        seen = popup;
        palette = PopupOf(popup) ? PopupOf(popup)->Palette() : nullptr;
        const UINT scan = ::MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
        ::PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1 | (scan << 16));
    }
};
}  // namespace

// The popup is built and its palette drawn unseen while the window is idle after drawing
// its pages, and kept, hidden, between opens: every open shows that window with that
// palette and its drawing (building and drawing the palette took most of an open's time).
TEST_F(KeyPickersTest, ThePopupIsDrawnAheadAndKeptBetweenOpens) {
    HWND ahead = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (ahead = KeyFunctionPopup()) != nullptr; }, 15000)) << "no popup built ahead";
    EXPECT_FALSE(::IsWindowVisible(ahead));
    ASSERT_NE(PopupOf(ahead), nullptr);
    KeyGridPalette* palette = PopupOf(ahead)->Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->GetUpdate()) << "the palette was not drawn ahead";
    for (int open = 0; open < 2; ++open) {
        SCOPED_TRACE(open);
        PopupAtItsOpen::main = window;
        PopupAtItsOpen::seen = nullptr;
        PopupAtItsOpen::palette = nullptr;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &PopupAtItsOpen::Step);
        Click(Centre(kOpenPopup));   // returns when the popup has ended
        ::KillTimer(nullptr, timer);
        EXPECT_EQ(PopupAtItsOpen::seen, ahead) << "another popup window was shown";
        EXPECT_EQ(PopupAtItsOpen::palette, palette) << "another palette was shown";
        EXPECT_FALSE(::IsWindowVisible(ahead)) << "the popup stayed on the screen";
    }
}

// Esc sends the popup away. The popup never takes the activation, so the key comes for
// the main window (or the window with the focus); a held Esc repeating is not a new press.
TEST_F(KeyPickersTest, EscSendsThePopupAway) {
    bool shown = false, stayedOpen = false;
    std::thread presser([&] {
        HWND popup = nullptr;
        shown = Within(10000, [&] { return (popup = KeyFunctionPopup()) && ::IsWindowVisible(popup); });
        if (!shown) return;
        const UINT scan = ::MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
        ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1 | (scan << 16));
        Within(kPopupLeaveLimitMs, [&] { return !::IsWindowVisible(popup); });
        stayedOpen = CloseIfStillOpen(popup);
    });
    Click(Centre(kOpenPopup));   // returns when the popup has ended
    presser.join();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(stayedOpen) << "the popup stayed open after Esc";
}

namespace {
// What the key-function popup looked like while it was open, found by a timer of the
// window's thread (the popup's loop runs it): its place, factor and picture as shown.
// It then clicks a key where the popup shows it and sends the popup away with Esc.
struct PopupOnTheScreen {
    static inline HWND main = nullptr;
    static inline POINT key{};   // the key to click, composed in the popup
    static inline bool seen = false;
    static inline CRect placed;
    static inline double factor = 0;
    static inline WindowPicture picture;
    static void CALLBACK Step(HWND, UINT, UINT_PTR, DWORD) {
        HWND popup = KeyFunctionPopup();
        if (seen || !popup || !::IsWindowVisible(popup)) return;
        seen = true;
        RECT rect{};
        ::GetWindowRect(popup, &rect);
        placed = CRect(rect);
        factor = WindowScale::Factor(popup);
        picture = factor < 1.0 ? PaintShownPicture(popup) : PaintWindowPicture(popup);
        POINT at = key;
        WindowScale::ComposedToScreen(popup, &at);
        ::ScreenToClient(popup, &at);
        const LPARAM point = MAKELPARAM(at.x, at.y);
        for (UINT msg : {WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
            ::SendMessageW(popup, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, point);
        const UINT scan = ::MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
        ::PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1 | (scan << 16));
    }
};

bool Overlap(const RECT& a, const RECT& b) {
    RECT common{};
    return ::IntersectRect(&common, &a, &b) != FALSE;
}
}  // namespace

// The popup opens next to its button, above it (below when there is no room above), at
// the window's factor and whole inside the work area, covering neither its button nor
// the Apply button beside it: on small screens and with the window dragged about on a
// large one. The numeric pad's last column, clicked where the popup shows it, is picked.
// The window with its popup as shown is saved for a person to look at.
TEST_F(KeyPickersTest, ThePopupOpensBesideItsButtonInsideTheWorkAreaOnEveryScreen) {
    const struct {
        const char* name;
        RECT work;
        POINT dragged;   // where the window is dragged to; (-1, -1) where it opened
        const wchar_t* picture;
    } cases[] = {
        {"1280x720", {0, 0, 1280, 720}, {-1, -1}, L"key_function_popup_1280x720.png"},
        {"1366x768", {0, 0, 1366, 728}, {-1, -1}, L"key_function_popup_1366x768.png"},
        {"1366x768 with the window at the top", {0, 0, 1366, 768}, {0, 0}, nullptr},
        {"1920x1080 with the window at the top left", {0, 0, 1920, 1040}, {0, 0}, L"key_function_popup_dragged_top_left.png"},
        {"1920x1080 with the window at the bottom right", {0, 0, 1920, 1040}, {320, 190}, L"key_function_popup_dragged_bottom_right.png"},
        {"1920x1080 with the window halfway up", {0, 0, 1920, 1040}, {100, 60}, nullptr},
    };
    // The numeric pad's last column: the rightmost keys of the palette; its lowest one.
    const KeyGridTable table = GetKeyGridTableA();
    const KeyGridRow* last = &table.rows[0];
    for (int i = 1; i < table.count; ++i) {
        const RECT& r = table.rows[i].rect;
        if (r.right > last->rect.right || (r.right == last->rect.right && r.bottom > last->rect.bottom)) last = &table.rows[i];
    }
    auto* field = Control<MControlFont>(kCaptureField);
    ASSERT_NE(field, nullptr);
    struct WorkAreaBack {
        ~WorkAreaBack() { WindowScale::SetWorkAreaOverride(nullptr); }
    } workAreaBack;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowScale::SetWorkAreaOverride(&c.work);
        ::SendMessageW(window, WM_DISPLAYCHANGE, 32, MAKELPARAM(c.work.right, c.work.bottom));
        if (c.dragged.x >= 0) ::SetWindowPos(window, nullptr, c.dragged.x, c.dragged.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        field->SetTitle(L"");
        // The button and the Apply button on the screen, as shown.
        const auto onScreen = [&](UINT id) {
            const CRect r = dlg->GetControl(id)->GetRect();
            POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
            for (POINT& corner : corners) WindowScale::ComposedToScreen(window, &corner);
            return CRect(corners[0], corners[1]);
        };
        const CRect button = onScreen(kOpenPopup), apply = onScreen(kApply);
        PopupOnTheScreen::main = window;
        PopupOnTheScreen::key = POINT{20 + (last->rect.left + last->rect.right) / 2, 10 + (last->rect.top + last->rect.bottom) / 2};
        PopupOnTheScreen::seen = false;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, &PopupOnTheScreen::Step);
        // A click where the button is shown; returns when the popup has ended.
        POINT at = button.CenterPoint();
        ::ScreenToClient(window, &at);
        Click(at);
        ::KillTimer(nullptr, timer);
        ASSERT_TRUE(PopupOnTheScreen::seen);
        const CRect popup = PopupOnTheScreen::placed;
        const double factor = WindowScale::Factor(window);
        EXPECT_EQ(PopupOnTheScreen::factor, factor);
        EXPECT_EQ(popup.Width(), static_cast<LONG>(std::floor(850 * factor + 0.5)));
        EXPECT_TRUE(popup.left >= c.work.left && popup.top >= c.work.top && popup.right <= c.work.right &&
                    popup.bottom <= c.work.bottom)
            << popup.left << "," << popup.top << "-" << popup.right << "," << popup.bottom;
        EXPECT_FALSE(Overlap(popup, button)) << "over its button";
        EXPECT_FALSE(Overlap(popup, apply)) << "over the Apply button";
        // Right above or right below the button, across it.
        const int gap = popup.bottom <= button.top ? button.top - popup.bottom : popup.top - button.bottom;
        EXPECT_GE(gap, 0);
        EXPECT_LE(gap, 12);
        EXPECT_LE(popup.left, button.left);
        EXPECT_GE(popup.right, button.right);
        EXPECT_TRUE(PumpUntil([&] { return field->GetTitle() == last->label; }, 5000)) << "the pad's last key was not picked";
        EXPECT_EQ(dynamic_cast<KeyPage&>(dlg->KeyAssignmentPage()).CapturedKey().code, last->usage);
        if (c.picture) {
            WindowPicture shown = factor < 1.0 ? PaintShownPicture(window) : PaintWindowPicture(window);
            RECT main{};
            ::GetWindowRect(window, &main);
            // The popup's picture at its place over the window's.
            for (int y = 0; y < PopupOnTheScreen::picture.cy; ++y) {
                for (int x = 0; x < PopupOnTheScreen::picture.cx; ++x) {
                    const int wx = popup.left - main.left + x, wy = popup.top - main.top + y;
                    if (wx < 0 || wy < 0 || wx >= shown.cx || wy >= shown.cy) continue;
                    shown.pixels[static_cast<size_t>(wy) * shown.cx + wx] =
                        PopupOnTheScreen::picture.pixels[static_cast<size_t>(y) * PopupOnTheScreen::picture.cx + x];
                }
            }
            EXPECT_TRUE(SavePicturePng(shown, c.picture));
        }
    }
}

// A press outside the popup soon after another at the same place reaches the window as a
// double click (a second click on the button that opened it, a click outside just after
// the popup before): the popup leaves on it as on any press.
TEST_F(KeyPickersTest, ThePopupLeavesOnAPressOutsideThatComesAsADoubleClick) {
    const CRect area = picture->GetRect();
    const LPARAM besideTheKeys = MAKELPARAM(area.left + 2, area.top + 2);
    for (UINT press : {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK}) {
        SCOPED_TRACE(press);
        bool shown = false, stayedOpen = false;
        std::thread presser([&] {
            HWND popup = nullptr;
            shown = Within(10000, [&] { return (popup = KeyFunctionPopup()) && ::IsWindowVisible(popup); });
            if (!shown) return;
            ::PostMessageW(window, press, press == WM_LBUTTONDBLCLK ? MK_LBUTTON : 0, besideTheKeys);
            Within(kPopupLeaveLimitMs, [&] { return !::IsWindowVisible(popup); });
            stayedOpen = CloseIfStillOpen(popup);
        });
        Click(Centre(kOpenPopup));   // returns when the popup has ended
        presser.join();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(stayedOpen) << "the popup did not leave on the double click outside";
    }
}

// The time from a click outside the key-function popup until its loop has ended, on
// every round (the rounds follow each other within the double-click time: a click
// outside may come as a double click).
TEST_F(KeyPickersTest, DISABLED_KeyFunctionPopupLeaveTime) {
    const KeyGridRow& first = GetKeyGridTableA().rows[0];
    const POINT keyPoint{20 + (first.rect.left + first.rect.right) / 2, 10 + (first.rect.top + first.rect.bottom) / 2};
    POINT outside = PointOfKey(0x29);   // Esc, above the popup
    ::ClientToScreen(window, &outside);
    constexpr int kRuns = 3;
    double total = 0;
    for (int run = 0; run < kRuns; ++run) {
        PopupDriver driver(window, keyPoint, outside);
        Click(Centre(kOpenPopup));
        const ULONGLONG ended = ::GetTickCount64();
        driver.Finish();
        ASSERT_GT(driver.clickedAt, 0u) << "round " << run << ": the popup was not shown";
        ASSERT_FALSE(driver.stayedOpen) << "round " << run << ": the popup did not leave on the click outside";
        total += static_cast<double>(ended - driver.clickedAt);
    }
    ReportFigure("key_function_popup_leave", total / kRuns, "ms");
}
