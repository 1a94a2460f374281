/*
 * Drives the macro page of a real main window for the tests and reads back what it shows and
 * stores. SetUp opens the window, waits for its background work and switches to the macro tab; the
 * helpers then act either through control notifications or through mouse and key messages, and
 * pump the message loop so the results arrive. Keyboard helpers find their window through
 * KeysTarget, which looks for an open in-place editor. Message boxes are recorded in static
 * members instead of being shown, so SetUp resets those for each test.
 */
#include "MacroPageFixture.h"

#include <ostream>
#include <string>

#include "AppMessage.h"
#include "CCheckButton.h"
#include "FadingMessageFrame.h"
#include "HookTestSupport.h"
#include "LanguageText.h"
#include "MListBox.h"
#include "MTabCtrl.h"
#include "MacroListAccess.h"
#include "ShellServices.h"
#include "PageAccess.h"

namespace macro_page_test {

// Static because the box replacement is a plain function with no fixture object to write to.
std::vector<ShownBox> MacroPageTest::boxes;
int MacroPageTest::boxAnswer = IDOK;

namespace {
constexpr int kMacroTab = 3;
constexpr int kStepColumnWidth = 240;  // the step list's columns

// Only a box of style 4 gets the test's chosen answer; other styles return IDOK whatever boxAnswer
// holds.
int RecordBox(HWND, const CString& message, const CString& title, int style) {
    MacroPageTest::boxes.push_back({title, message});
    return style == 4 ? MacroPageTest::boxAnswer : IDOK;
}

// Lossy, for failure output only: a character from 128 up becomes '?', so two different names can
// print alike.
std::string Narrow(const CString& text) {
    std::string out;
    for (const wchar_t* p = text; *p; ++p) out += *p < 128 ? static_cast<char>(*p) : '?';
    return out;
}
}  // namespace

// GoogleTest finds this by argument-dependent lookup when a comparison of steps fails, so its name
// and signature must stay as they are.
void PrintTo(const Step& step, std::ostream* out) {
    *out << "{" << Narrow(step.name) << ", " << step.type << ", " << step.value << ", " << step.delay << "}";
}

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// Only the frame maker is named; the other makers keep their defaults. The lambda holds this
// fixture, which must outlive its use.
KeyboardDlg::PartMakers MacroPageTest::WindowParts() {
    return {.frame = [this](const WindowFrame::Parts& w) { return std::make_unique<FadingMessageFrame>(w, fadingMessages); }};
}

void MacroPageTest::SetUp() {
    MainWindowFixture::SetUp();
    // The lambda reads the member at each call, so a test moves the page's time by changing clock.
    dlg->PagesHost().UseMacroClock([this] { return clock; });
    boxes.clear();
    boxAnswer = IDOK;
    // Installed before Open, so a box raised while the window starts is recorded too.
    shell_services::SetShowMessageBox(&RecordBox);
    ASSERT_NE(Open(), nullptr);
    // Connected, pages loaded (the ten default macros listed) and nothing left to do.
    ASSERT_TRUE(PumpUntil([&] {
        return dlg->Shared().Ready().load() && dlg->Worker().Tasks().Count() == 0 && macro_list::Count(MacrosOf(*dlg).Controls()) == 10;
    }));
    ASSERT_NE(dlg->Frame().Controls().pageTabs, nullptr);
    dlg->Frame().Controls().pageTabs->SetSelectItem(kMacroTab);
    PumpFor(50);
    ASSERT_TRUE(dlg->Frame().Controls().macroPage && dlg->Frame().Controls().macroPage->IsVisible());
    // Drops whatever arrived during opening, so a test sees only what it caused itself.
    keyboard.ClearReceived();
}

// GoogleTest calls this even after a fatal failure in SetUp, hence the check of dlg.
void MacroPageTest::TearDown() {
    // The recording hook goes before the worker stops.
    if (dlg) dlg->Capture().RemoveHook();
    MainWindowFixture::TearDown();
}

// Bypasses mouse handling and hit testing, which ClickOn goes through. A failed assertion leaves
// only this helper; the calling test goes on.
void MacroPageTest::Click(UINT id) {
    MControl* control = dlg->GetControl(id);
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->IsVisible()) << id;
    ASSERT_TRUE(control->IsEnabled()) << id;
    // The control's click notification as it reaches the window.
    dlg->OnMessage(id, 2, 0, 0);
    PumpFor(20);
}

// The point is in the window's client coordinates. The messages are sent, so they are handled
// before the pump, which then serves what they posted.
void MacroPageTest::ClickAt(POINT point) {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const LPARAM at = MAKELPARAM(point.x, point.y);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageW(window, WM_MOUSEMOVE, 0, at);
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(window, WM_LBUTTONUP, 0, at);
    PumpFor(20);
}

void MacroPageTest::ClickOn(UINT id) {
    MControl* control = dlg->GetControl(id);
    ASSERT_NE(control, nullptr) << id;
    ASSERT_TRUE(control->IsVisible()) << id;
    ASSERT_TRUE(control->IsEnabled()) << id;
    ClickAt(control->GetRect().CenterPoint());
}

// Aims at the middle of the row counted from the list's top edge: row 2 lies two and a half
// pitches down. Scrolling is not taken into account, so the list must stand at its top.
void MacroPageTest::ClickMacroRow(int row) {
    ASSERT_NE(MacrosOf(*dlg).Controls().m_pMacroList, nullptr);
    const CRect list = MacrosOf(*dlg).Controls().m_pMacroList->GetRect();
    ClickAt(POINT{list.left + 30, list.top + row * kMacroRowPitch + kMacroRowPitch / 2});
}

// Hits the middle of the third column, 2 * 240 + 120 = 600 pixels from the list's left edge. As
// with the macro rows, the row is counted from the visible top.
void MacroPageTest::ClickStepDelay(int row) {
    ASSERT_NE(MacrosOf(*dlg).Controls().m_pStepList, nullptr);
    const CRect list = MacrosOf(*dlg).Controls().m_pStepList->GetRect();
    const int width = kStepColumnWidth;
    ClickAt(POINT{list.left + 2 * width + width / 2, list.top + row * CRecordList::kRowHeight + CRecordList::kRowHeight / 2});
}

namespace {
// An in-place editor of the page: the list's rename box ("Edit") or a field's edit window.
bool IsEditor(HWND window) {
    // Room for the longer name, 12 characters and its terminator. A longer class name is cut to 15
    // characters and still matches neither.
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    return _wcsicmp(name, L"Edit") == 0 || _wcsicmp(name, L"FSEditWindow") == 0;
}
}  // namespace

// Prefers a focused editor, then searches the thread's windows and their children for a visible
// one and gives it the focus. Without an editor it returns the current focus, possibly null, so
// callers check the result.
HWND MacroPageTest::KeysTarget() {
    HWND focus = ::GetFocus();
    if (focus && IsEditor(focus)) return focus;
    struct Search {
        HWND found = nullptr;
        static BOOL CALLBACK Visit(HWND candidate, LPARAM param) {
            auto* search = reinterpret_cast<Search*>(param);
            if (::IsWindowVisible(candidate) && IsEditor(candidate)) {
                search->found = candidate;
                return FALSE;
            }
            ::EnumChildWindows(candidate, &Visit, param);
            // Stopping the child enumeration does not stop the outer one, so a find below has to
            // be passed up here.
            return search->found ? FALSE : TRUE;
        }
    } search;
    ::EnumThreadWindows(::GetCurrentThreadId(), &Search::Visit, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return focus;
    ::SetForegroundWindow(window);
    ::SetFocus(search.found);
    // Reads the focus back instead of assuming that SetFocus succeeded.
    return ::GetFocus();
}

HWND MacroPageTest::OpenEditorOf(UINT id) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        ClickOn(id);
        // KeysTarget can also return a focused window that is no editor, so the class is tested
        // again.
        if (HWND editor = KeysTarget(); editor && IsEditor(editor) && ::IsWindowVisible(editor)) return editor;
        // Another test program took the activation as the field was clicked: the field
        // opened no editor, or closed it as the focus went. Come back and click again.
        ::SetForegroundWindow(window);
        PumpFor(50);
    }
    return nullptr;
}

void MacroPageTest::Type(const wchar_t* text) {
    HWND focus = KeysTarget();
    ASSERT_NE(focus, nullptr);
    // All characters go to the window found at the start, even if handling one of them moves the
    // focus.
    for (const wchar_t* c = text; *c; ++c) ::PostMessageW(focus, WM_CHAR, *c, 1);
    PumpFor(20);
}

void MacroPageTest::PressEnter() { PressKey(VK_RETURN); }

void MacroPageTest::PressKey(UINT vk) {
    HWND focus = KeysTarget();
    ASSERT_NE(focus, nullptr);
    // The scan code belongs in bits 16 to 23 of lParam, above the repeat count. Enter, scan code
    // 0x1C, gives 0x001C0001 for the press; the release also sets bits 30 and 31, giving
    // 0xC01C0001.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    ::PostMessageW(focus, WM_KEYDOWN, vk, scan | 1);
    ::PostMessageW(focus, WM_KEYUP, vk, scan | 1 | (1u << 30) | (1u << 31));
    PumpFor(50);
}

void MacroPageTest::ChooseRadio(UINT id) {
    auto* radio = dynamic_cast<CRadioButton*>(dlg->GetControl(id));
    ASSERT_NE(radio, nullptr) << id;
    // Checked before the notification, so its handler finds the new state.
    radio->SetCheck(1);
    Click(id);
}

// Selects the row and then delivers the list's notification with the row in wParam, as the page
// needs both to follow the choice.
void MacroPageTest::SelectMacroRow(int row) {
    macro_list::Select(MacrosOf(*dlg).Controls(), row);
    dlg->OnMessage(kIdMacroList, 2, static_cast<WPARAM>(row), 0);
}

// The message carries a pointer to a local event. That works because SendMessageW returns only
// after handling; a posted message would outlive the event.
LRESULT MacroPageTest::SendKey(WPARAM message, DWORD vk, DWORD scan, DWORD flags) {
    KBDLLHOOKSTRUCT event = HookEvent(vk, scan, flags);
    return ::SendMessageW(window, WM_HOOKKEY, message, reinterpret_cast<LPARAM>(&event));
}

bool MacroPageTest::TasksDone() {
    // An empty task queue may still leave messages for the window, so another 100 ms are pumped.
    // After 30 seconds without an empty queue the result is false and that extra pump is skipped.
    return PumpUntil([&] { return dlg->Worker().Tasks().Count() == 0; }, 30000) && (PumpFor(100), true);
}

// An absent step list gives the same empty result as a list without rows.
std::vector<Step> MacroPageTest::ListRows() {
    std::vector<Step> rows;
    if (!MacrosOf(*dlg).Controls().m_pStepList) return rows;
    for (const RecordItem* row : MacrosOf(*dlg).Controls().m_pStepList->GetRecordItems()) rows.push_back({row->text, row->kind, row->value, row->delay});
    return rows;
}

std::vector<Step> MacroPageTest::StoredSteps(int macroId) {
    RecordList<MacroStepRecord> steps;
    // A failed read marks the test as failed but still returns the steps obtained.
    EXPECT_FALSE(db.Macros().GetMacroSteps(macroId, steps).Failed());
    std::vector<Step> out;
    for (const auto& step : steps) out.push_back({step->desc, step->type, step->value, step->delay_time});
    return out;
}

void MacroPageTest::StoreSteps(int macroId, int count) {
    std::vector<MacroStepRecord> steps;
    for (int i = 0; i < count; ++i) {
        MacroStepRecord step;
        step.macro_id = macroId;
        step.record_index = i;
        // Types alternate from 2: a count of 3 stores types 2, 3, 2 at indexes 0, 1, 2. An odd
        // count therefore ends on an unpaired type 2.
        step.type = i % 2 ? 3 : 2;
        step.value = 'Q';
        step.delay_time = 5;
        step.desc = L"Q";
        steps.push_back(step);
    }
    ASSERT_TRUE(db.Macros().InsertMacroSteps(steps));
}

std::vector<CString> MacroPageTest::MacroNames() {
    std::vector<CString> names;
    for (int row = 0; row < macro_list::Count(MacrosOf(*dlg).Controls()); ++row) names.push_back(macro_list::Text(MacrosOf(*dlg).Controls(), row));
    return names;
}

}  // namespace macro_page_test
