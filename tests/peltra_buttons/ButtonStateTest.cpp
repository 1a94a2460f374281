// The state strip of every button family on a real window: the cell shown after each
// mouse step (read from the window's painted pixels where the button draws a test strip
// of one colour per cell) and the notifications each step sends.
#include <algorithm>

#include "ButtonTestSupport.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "MButton.h"

namespace {

// The steps, in order; the mouse point is inside the button unless said.
enum Step { kMoveIn, kPress, kMoveOut, kReleaseOut, kMoveIn2, kReleaseNoPress, kPress2, kRelease, kDisable, kEnable };
constexpr int kSteps = 10;

// How a row reads the cell it shows: from the pixels of its test strip, or from the
// button's own state where it draws no strip of ours.
int StateOf(MControl* c) {
    if (auto* b = dynamic_cast<MImageButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CTextButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CCheckButton*>(c)) return b->GetState();
    if (auto* b = dynamic_cast<CColorButton*>(c)) return b->GetCheck() ? 2 : b->GetState();
    return -1;
}

struct StripCase {
    const wchar_t* name;
    bool panelOnly;     // made by the panel factory only
    int stripCells;     // 0: no strip of ours, the state is read instead
    int shown[kSteps];  // the cell shown after each step
    UINT sent[kSteps];  // the code sent by each step (0: none)
};

// A click is 1 then 2 for the push buttons; the check family sends only 2.
const StripCase kCases[] = {
    {L"MButton", false, 4, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"CImageButton", false, 4, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"MImageButton", false, 0, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"CTextButton", false, 0, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"UpgradeButton", true, 4, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"DownloadButton", true, 4, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"CTimerButton", false, 4, {1, 2, 2, 0, 1, 1, 2, 1, 3, 0}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    // The icon button leaves its pressed look as soon as the mouse leaves, and reports
    // every release inside, keeping the pressed look until the mouse moves.
    {L"CIconButton", false, 4, {1, 2, 0, 0, 1, 2, 2, 2, 3, 0}, {0, 1, 0, 0, 0, 2, 1, 2, 0, 0}},
    // A pressed swatch is checked and shows its selected cell from then on.
    {L"CColorButton", false, 0, {1, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    {L"CCheckButton", false, 8, {1, 2, 2, 0, 1, 1, 2, 5, 7, 4}, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
    {L"TextCheckButton", false, 8, {1, 2, 2, 0, 1, 1, 2, 5, 7, 4}, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
    {L"CRadioButton", false, 8, {1, 2, 2, 0, 1, 1, 2, 5, 7, 4}, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
    {L"KeyLayerButton", true, 0, {1, 2, 2, 0, 1, 1, 2, 5, 7, 4}, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
    {L"CSelectButton", false, 4, {1, 2, 2, 0, 1, 1, 2, 2, 3, 2}, {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
};

class ButtonStateTest : public ButtonTest {
protected:
    ScopedFactoryEntry panelClass{ControlFactory::Window(), L"MTabLayout", &CreatePlainPanel};
};

constexpr UINT kButtonId = 50;
const CRect kButtonRect(20, 20, 80, 50);  // 60 x 30, the size of one strip cell

}  // namespace

TEST_F(ButtonStateTest, EveryFamilyShowsTheCellOfItsStateAndReportsOnlyClicks) {
    for (const StripCase& row : kCases) {
        const std::string name(row.name, row.name + wcslen(row.name));
        SCOPED_TRACE(name);
        dialog.messages.clear();
        MControl* button = nullptr;
        MPanel* panel = nullptr;
        if (row.panelOnly) {
            panel = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 40, CRect(0, 0, 200, 100), nullptr, TRUE,
                                                               TRUE));
            ASSERT_NE(nullptr, panel);
            button = panel->CreateControl(row.name, kButtonId, kButtonRect, L"", TRUE, TRUE);
        } else {
            button = dialog.CreateControl(row.name, kButtonId, kButtonRect, L"", TRUE, TRUE);
        }
        ASSERT_NE(nullptr, button);
        if (row.stripCells) {
            const std::vector<COLORREF> colours(kCellColours.begin(), kCellColours.begin() + row.stripCells);
            ASSERT_TRUE(static_cast<MControlFont*>(button)->SetImage(WriteStrip(colours, 60, 30).c_str(),
                                                                     row.stripCells));
        }
        for (int step = 0; step < kSteps; ++step) {
            SCOPED_TRACE(step);
            const size_t before = dialog.messages.size();
            switch (step) {
            case kMoveIn: case kMoveIn2: Mouse(WM_MOUSEMOVE, 50, 35); break;
            case kPress: case kPress2: Mouse(WM_LBUTTONDOWN, 50, 35, MK_LBUTTON); break;
            case kMoveOut: Mouse(WM_MOUSEMOVE, 150, 90, MK_LBUTTON); break;
            case kReleaseOut: Mouse(WM_LBUTTONUP, 150, 90); break;
            case kReleaseNoPress: case kRelease: Mouse(WM_LBUTTONUP, 52, 36); break;
            case kDisable: button->SetEnabled(FALSE); break;
            case kEnable: button->SetEnabled(TRUE); break;
            }
            if (row.stripCells) {
                const COLORREF pixel = PixelAt(kButtonRect.left + 3, kButtonRect.top + 3);
                const auto found = std::find(kCellColours.begin(), kCellColours.end(), pixel);
                EXPECT_EQ(row.shown[step], found - kCellColours.begin()) << std::hex << pixel;
            } else {
                EXPECT_EQ(row.shown[step], StateOf(button));
            }
            std::vector<UINT> sent;
            for (size_t i = before; i < dialog.messages.size(); ++i) sent.push_back(dialog.messages[i].code);
            EXPECT_EQ(row.sent[step] ? std::vector<UINT>{row.sent[step]} : std::vector<UINT>{}, sent);
        }
        // Leaves the window for the next row.
        Mouse(WM_MOUSEMOVE, 400, 200);
        if (panel)
            dialog.Manager().RemoveControl(panel);
        else
            dialog.Manager().RemoveControl(button);
    }
}

TEST_F(ButtonStateTest, SwitchTogglesOnClicksReportsTheNewCheckAndTakesSetCheckWhileDisabled) {
    const std::wstring on = WriteStrip({kCellColours[0], kCellColours[1], kCellColours[2], kCellColours[3]}, 60, 30);
    const std::wstring off = WriteStrip({kCellColours[4], kCellColours[5], kCellColours[6], kCellColours[7]}, 60, 30);
    auto* sw = static_cast<CSwitchButton*>(dialog.CreateControl(L"CSwitchButton", 60, kButtonRect, nullptr, TRUE, TRUE));
    ASSERT_NE(nullptr, sw);
    EXPECT_EQ(1, sw->SetImage(on.c_str(), off.c_str(), 4));
    EXPECT_EQ(kCellColours[4], PixelAt(23, 23));  // off, normal

    for (LPARAM expected : {1, 0}) {
        Mouse(WM_MOUSEMOVE, 50, 35);
        Mouse(WM_LBUTTONDOWN, 50, 35, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 50, 35);
        ASSERT_FALSE(dialog.messages.empty());
        EXPECT_EQ(BMC_CLICK, dialog.messages.back().code);
        EXPECT_EQ(expected, dialog.messages.back().lParam);
        EXPECT_EQ(expected, sw->GetCheck());
        // Hovered, from the image of the new check.
        EXPECT_EQ(kCellColours[expected ? 1 : 5], PixelAt(23, 23));
    }
    EXPECT_EQ(2u, dialog.messages.size());

    sw->SetEnabled(FALSE);
    EXPECT_EQ(1, sw->SetCheck(1));
    EXPECT_EQ(kCellColours[0], PixelAt(23, 23));  // the on image; SetCheck shows the normal cell
    // A press outside and a release inside is no click.
    Mouse(WM_LBUTTONDOWN, 150, 90, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, 50, 35);
    EXPECT_EQ(2u, dialog.messages.size());
    // A missing image leaves its cells empty; the call still answers 1.
    EXPECT_EQ(1, sw->SetImage(L"no_such_switch_on.png", off.c_str(), 4));
}

TEST_F(ButtonStateTest, DisabledCheckBoxRefusesSetCheck) {
    auto* box = static_cast<CCheckButton*>(dialog.CreateControl(L"CCheckButton", 61, kButtonRect, L"Box", TRUE, FALSE));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(0, box->SetCheck(1));
    EXPECT_EQ(0, box->GetCheck());
    box->SetEnabled(TRUE);
    EXPECT_EQ(1, box->SetCheck(1));
    EXPECT_EQ(4, box->GetState());
}

TEST_F(ButtonStateTest, SpaceTogglesAFocusedTextCheckButtonAndReportsTheCheck) {
    auto* box = static_cast<TextCheckButton*>(
        dialog.CreateControl(L"TextCheckButton", 62, kButtonRect, L"Mode", TRUE, TRUE));
    ASSERT_NE(nullptr, box);
    Mouse(WM_MOUSEMOVE, 50, 35);
    EXPECT_EQ(1, box->SetControlFocus(TRUE));
    for (LPARAM expected : {1, 0}) {
        ::SendMessageW(dialog.Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
        ASSERT_FALSE(dialog.messages.empty());
        EXPECT_EQ(BMC_KEY_CHANGE, dialog.messages.back().code);
        EXPECT_EQ(expected, dialog.messages.back().lParam);
        EXPECT_EQ(expected, box->GetCheck());
    }
    // Disabled: the check stays and is still reported.
    box->SetEnabled(FALSE);
    ::SendMessageW(dialog.Hwnd(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(3u, dialog.messages.size());
    EXPECT_EQ(0, dialog.messages.back().lParam);
    EXPECT_EQ(0, box->GetCheck());
}

TEST_F(ButtonStateTest, AButtonCreatedDisabledShowsItsDisabledCellUntilEnabled) {
    // The kinds the window's factory makes disabled when asked (the others it makes
    // enabled whatever the call says), with the cells of their strips.
    const struct {
        const wchar_t* name;
        int stripCells;
    } kinds[] = {{L"MButton", 4},      {L"CImageButton", 4}, {L"CTimerButton", 4}, {L"CIconButton", 4},
                 {L"CCheckButton", 8}, {L"CRadioButton", 8}, {L"CSelectButton", 4}};
    const POINT probe = {kButtonRect.left + 3, kButtonRect.top + 3};
    for (const auto& kind : kinds) {
        const std::string name(kind.name, kind.name + wcslen(kind.name));
        SCOPED_TRACE(name);
        MControl* button = dialog.CreateControl(kind.name, kButtonId, kButtonRect, L"", TRUE, FALSE);
        ASSERT_NE(nullptr, button);
        ASSERT_FALSE(button->IsEnabled());
        const std::vector<COLORREF> colours(kCellColours.begin(), kCellColours.begin() + kind.stripCells);
        ASSERT_TRUE(
            static_cast<MControlFont*>(button)->SetImage(WriteStrip(colours, 60, 30).c_str(), kind.stripCells));
        EXPECT_EQ(kCellColours[3], PixelAt(probe.x, probe.y));
        // A click on it while disabled leaves the disabled look.
        Mouse(WM_MOUSEMOVE, 50, 35);
        Mouse(WM_LBUTTONDOWN, 50, 35, MK_LBUTTON);
        Mouse(WM_LBUTTONUP, 50, 35);
        Mouse(WM_MOUSEMOVE, 400, 200);
        EXPECT_EQ(kCellColours[3], PixelAt(probe.x, probe.y));
        button->SetEnabled(TRUE);
        EXPECT_EQ(kCellColours[0], PixelAt(probe.x, probe.y));
        dialog.Manager().RemoveControl(button);
    }

    // The switch, from the image of its check.
    const std::wstring on = WriteStrip({kCellColours[0], kCellColours[1], kCellColours[2], kCellColours[3]}, 60, 30);
    const std::wstring off = WriteStrip({kCellColours[4], kCellColours[5], kCellColours[6], kCellColours[7]}, 60, 30);
    auto* sw = static_cast<CSwitchButton*>(dialog.CreateControl(L"CSwitchButton", 60, kButtonRect, nullptr, TRUE, FALSE));
    ASSERT_NE(nullptr, sw);
    EXPECT_EQ(1, sw->SetImage(on.c_str(), off.c_str(), 4));
    EXPECT_EQ(kCellColours[7], PixelAt(probe.x, probe.y));
    sw->SetEnabled(TRUE);
    EXPECT_EQ(kCellColours[4], PixelAt(probe.x, probe.y));
}
