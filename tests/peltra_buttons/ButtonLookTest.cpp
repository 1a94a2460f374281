// What the buttons draw: the download bar over half a 200-pixel button, the upgrade
// badge, and one picture of a row of buttons in their states for a person to look at.
#include "ButtonTestSupport.h"
#include "CCheckButton.h"
#include "CColorButton.h"
#include "ColorView.h"
#include "MButton.h"

namespace {

// Hosts the buttons in a panel inside the dialog, because UpgradeButton, DownloadButton,
// KeyLayerButton and ColorView are made by the panel factory only.
class ButtonLookTest : public ButtonTest {
protected:
    // Makes the panel on the first call and returns the same one afterwards. The tests assert on
    // this call first and then use the panel field directly. The panel starts at (0, 0), so a
    // position in it is also the client position that Mouse and PixelAt take.
    MPanel* Panel() {
        if (!panel)
            panel = static_cast<MPanel*>(dialog.CreateControl(L"MTabLayout", 90, CRect(0, 0, 480, 260), nullptr, TRUE, TRUE));
        return panel;
    }
    // Has to be registered before Panel() asks the dialog for an MTabLayout; the entry lasts as
    // long as the fixture.
    ScopedFactoryEntry panelClass{ControlFactory::Window(), L"MTabLayout", &CreatePlainPanel};
    MPanel* panel = nullptr;
};

const Gdiplus::Color kWhite(0xFFFFFFFF);

}  // namespace

TEST_F(ButtonLookTest, DownloadAtHalfFillsHalfTheButtonWithTheSecondCell) {
    ASSERT_NE(nullptr, Panel());
    auto* button = static_cast<DownloadButton*>(
        panel->CreateControl(L"DownloadButton", 91, CRect(20, 100, 220, 130), L"Download", TRUE, TRUE));
    ASSERT_NE(nullptr, button);
    // Each cell is 200 x 30, the size of the button, so a cell covers it without scaling.
    ASSERT_TRUE(button->SetImage(WriteStrip({kCellColours[0], kCellColours[1], kCellColours[2], kCellColours[3]}, 200, 30).c_str(), 4));
    button->SetTextColor(kWhite);

    button->SetDownloadProcess(50);
    // The bar ends at 20 + 200 * 50 / 100 = 120. The probes at 117 and 123 lie three pixels to
    // either side of that edge, and y 103 is near the top, away from the title.
    EXPECT_EQ(kCellColours[1], PixelAt(20 + 97, 103));
    EXPECT_EQ(kCellColours[0], PixelAt(20 + 103, 103));
    EXPECT_EQ(kCellColours[0], PixelAt(20 + 190, 103));
    // During the download neither hover nor press shows, a click is still reported.
    Mouse(WM_MOUSEMOVE, 170, 115);
    Mouse(WM_LBUTTONDOWN, 170, 115, MK_LBUTTON);
    EXPECT_EQ(kCellColours[0], PixelAt(20 + 190, 103));
    Mouse(WM_LBUTTONUP, 170, 115);
    // The press and the release each send one code, in this order; the move before them sends
    // none.
    EXPECT_EQ((std::vector<UINT>{BMC_LBUTTON_DOWN, BMC_CLICK}), dialog.CodesOf(91));
    SaveScreenshot("download_button_half");

    // Back to the four-state strip: the mouse is over it.
    button->SetDownloadProcess(0);
    EXPECT_EQ(kCellColours[1], PixelAt(20 + 190, 103));
    Mouse(WM_MOUSEMOVE, 400, 200);
    EXPECT_EQ(kCellColours[0], PixelAt(20 + 190, 103));
}

TEST_F(ButtonLookTest, UpgradeBadgeShowsWhileTheStatusIsSet) {
    ASSERT_NE(nullptr, Panel());
    auto* button = static_cast<UpgradeButton*>(
        panel->CreateControl(L"UpgradeButton", 92, CRect(20, 100, 140, 130), L"Update", TRUE, TRUE));
    ASSERT_NE(nullptr, button);
    // The normal cell is the blue one, so the red of the badge cannot be mistaken for it. The
    // reddish colour sits in the pressed cell, which this test does not show.
    ASSERT_TRUE(button->SetImage(WriteStrip({kCellColours[2], kCellColours[1], kCellColours[0], kCellColours[3]}, 120, 30).c_str(), 4));
    // The top of the badge disc, clear of its text.
    const int x = 140 - 8;
    const int y = 100 + 2;
    // Read before any status is set, which proves that the red found later comes from the badge
    // and not from the strip.
    EXPECT_EQ(kCellColours[2], PixelAt(x, y));
    button->SetUpgradeStatus(3);
    EXPECT_EQ(3, button->GetUpgradeStatus());
    EXPECT_EQ(RGB(255, 0, 0), PixelAt(x, y));
    button->SetUpgradeStatus(0);
    // Status 0 takes the badge away again and the normal cell is back at the same point.
    EXPECT_EQ(kCellColours[2], PixelAt(x, y));
}

// The assertions cover only that every control is made, that the hovered button reports state 1
// and that the picture is not empty; how the row looks is left to the saved picture.
TEST_F(ButtonLookTest, RowOfButtonsInTheirStates) {
    ASSERT_NE(nullptr, Panel());
    const std::wstring skin = WriteStrip({RGB(90, 90, 100), RGB(110, 130, 200), RGB(60, 90, 180), RGB(70, 70, 70)}, 120, 30);
    // Cells 0 to 3 are the unchecked states and 4 to 7 the checked ones, so a checked box in its
    // normal state shows cell 0 + 4 = 4, the first green.
    const std::wstring box = WriteStrip({RGB(200, 200, 200), RGB(230, 230, 230), RGB(160, 160, 160), RGB(100, 100, 100),
                                         RGB(40, 160, 60), RGB(60, 200, 80), RGB(30, 120, 40), RGB(80, 110, 80)},
                                        16, 16);
    // The switch takes one strip for each check value instead of one strip of eight; 44 x 22 is
    // the size of its rectangle.
    const std::wstring on = WriteStrip({RGB(40, 170, 70), RGB(50, 200, 90), RGB(50, 200, 90), RGB(90, 110, 90)}, 44, 22);
    const std::wstring off = WriteStrip({RGB(120, 120, 120), RGB(150, 150, 150), RGB(150, 150, 150), RGB(90, 90, 90)}, 44, 22);

    auto* plain = static_cast<MButton*>(panel->CreateControl(L"MButton", 1, CRect(10, 10, 130, 40), L"Apply", TRUE, TRUE));
    auto* hovered = static_cast<MButton*>(panel->CreateControl(L"MButton", 2, CRect(140, 10, 260, 40), L"Hovered", TRUE, TRUE));
    // The last argument creates it disabled, so it shows its disabled cell without a later
    // SetEnabled call.
    auto* disabled = static_cast<MButton*>(panel->CreateControl(L"MButton", 3, CRect(270, 10, 390, 40), L"Disabled", TRUE, FALSE));
    auto* link = static_cast<CTextButton*>(panel->CreateControl(L"CTextButton", 4, CRect(400, 10, 470, 40), L"Link", TRUE, TRUE));
    auto* check = static_cast<CCheckButton*>(panel->CreateControl(L"CCheckButton", 5, CRect(10, 50, 130, 80), L"Checked", TRUE, TRUE));
    auto* radio = static_cast<CRadioButton*>(panel->CreateControl(L"CRadioButton", 6, CRect(140, 50, 260, 80), L"Radio", TRUE, TRUE));
    auto* sw = static_cast<CSwitchButton*>(panel->CreateControl(L"CSwitchButton", 7, CRect(270, 54, 314, 76), nullptr, TRUE, TRUE));
    auto* swatch = static_cast<CColorButton*>(panel->CreateControl(L"CColorButton", 8, CRect(330, 50, 360, 80), nullptr, TRUE, TRUE));
    auto* bordered = static_cast<CColorButton*>(panel->CreateControl(L"CColorButton", 9, CRect(370, 50, 400, 80), nullptr, TRUE, TRUE));
    auto* timer = static_cast<CTimerButton*>(panel->CreateControl(L"CTimerButton", 10, CRect(10, 90, 130, 120), L"Resend", TRUE, TRUE));
    auto* download = static_cast<DownloadButton*>(panel->CreateControl(L"DownloadButton", 11, CRect(140, 90, 340, 120), L"", TRUE, TRUE));
    auto* upgrade = static_cast<UpgradeButton*>(panel->CreateControl(L"UpgradeButton", 12, CRect(350, 90, 470, 120), L"Update", TRUE, TRUE));
    auto* icon = static_cast<CIconButton*>(panel->CreateControl(L"CIconButton", 13, CRect(10, 130, 130, 160), L"Reset", TRUE, TRUE));
    auto* layer = static_cast<KeyLayerButton*>(panel->CreateControl(L"KeyLayerButton", 14, CRect(140, 130, 200, 160), L"FN1", TRUE, TRUE));
    auto* select = static_cast<CSelectButton*>(panel->CreateControl(L"CSelectButton", 15, CRect(210, 130, 330, 160), L"Select", TRUE, TRUE));
    auto* grid = static_cast<ColorView*>(panel->CreateControl(L"ColorView", 16, CRect(340, 130, 470, 250), nullptr, TRUE, TRUE));
    // Checked together before the first use, since the assertion leaves the test and no null
    // pointer is reached below.
    ASSERT_TRUE(plain && hovered && disabled && link && check && radio && sw && swatch && bordered && timer && download &&
                upgrade && icon && layer && select && grid);

    // The list names its element type because the pointers are of different classes and a bare
    // braced list could not be deduced.
    for (MControlFont* framed : std::initializer_list<MControlFont*>{plain, hovered, disabled, timer, download, upgrade, icon}) {
        framed->SetImage(skin.c_str(), 4);
        framed->SetTextColor(kWhite);
    }
    check->SetImage(box.c_str(), 8);
    radio->SetImage(box.c_str(), 8);
    // The select button's title sits right of its image cell.
    select->SetImage(box.c_str(), 4);
    check->SetTextColor(kWhite);
    radio->SetTextColor(kWhite);
    link->SetTextButtonColor(kWhite, Gdiplus::Color(0xFF3769FA), Gdiplus::Color(0xFF3769FA), Gdiplus::Color(0xFF808080));
    // A disabled check box refuses SetCheck, so the box is created enabled for the check to take.
    check->SetCheck(1);
    radio->SetCheck(1);
    sw->SetImage(on.c_str(), off.c_str(), 4);
    sw->SetCheck(1);
    swatch->SetColor(RGB(0, 160, 255));
    swatch->SetCheck(1);
    bordered->SetColor(RGB(255, 255, 255));
    bordered->SetVisibleBorder(true);
    timer->SetRun(TRUE);
    download->SetDownloadProcess(50);
    upgrade->SetUpgradeStatus(1);
    layer->SetCheck(1);
    select->SetCheck(1);
    grid->InitColorView();
    // (200, 25) lies inside the second button, 140 to 260 by 10 to 40. The move comes after all
    // the setup, so the hover is still there when the picture is taken.
    Mouse(WM_MOUSEMOVE, 200, 25);
    EXPECT_EQ(1, hovered->GetState());
    SaveScreenshot("buttons_row");
}

// A button draws the look of its state when it is first shown: a look drawn later (the
// hover look after the normal one was on screen) starts from the pixels that were under
// the button, not from the look shown before it, so it is the same as where the button
// was first drawn in that state. The link's title is drawn straight over those pixels.
TEST_F(ButtonLookTest, ALookDrawnWhenFirstShownIsTheSameAsOneDrawnFirst) {
    ASSERT_NE(nullptr, Panel());
    // Both places are 120 x 30 and 100 pixels apart, so the same offset in each can be compared.
    // This relies on the panel looking the same under both.
    const CRect first(20, 20, 140, 50), second(20, 120, 140, 150);
    // Returns null when the link cannot be made and leaves the assertion to the caller.
    auto makeLink = [&](UINT id, const CRect& place) {
        auto* link = static_cast<CTextButton*>(panel->CreateControl(L"CTextButton", id, place, L"Link text", TRUE, TRUE));
        if (link)
            link->SetTextButtonColor(Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFF3769FA), Gdiplus::Color(0xFF20A040),
                                     Gdiplus::Color(0xFF808080));
        return link;
    };
    auto* shownFirst = makeLink(21, first);
    ASSERT_NE(nullptr, shownFirst);
    // Called only for the painting it causes; the colour is not used. Without it the hover look
    // would be the first one drawn here too, and the comparison would prove nothing.
    PixelAt(0, 0);  // drawn in its normal look
    Mouse(WM_MOUSEMOVE, first.left + 10, first.top + 10);
    ASSERT_EQ(1, shownFirst->GetState());
    // Taken before the mouse goes to the second link, which would end this hover.
    const WindowPicture hoveredLater = SaveScreenshot("link_hover_drawn_later");

    // Created only now, because the paintings above would otherwise have drawn it in its normal
    // look already.
    auto* hoveredFirst = makeLink(22, second);
    ASSERT_NE(nullptr, hoveredFirst);
    Mouse(WM_MOUSEMOVE, second.left + 10, second.top + 10);  // before its first drawing
    ASSERT_EQ(1, hoveredFirst->GetState());
    const WindowPicture hoveredAtOnce = SaveScreenshot("link_hover_drawn_first");

    // Equal pictures alone could mean that neither shows a title, so the pixels that stand out
    // from the background are counted as well.
    int differing = 0, inked = 0;
    // The corner pixel serves as the background colour, as the title does not reach it.
    const DWORD plain = hoveredAtOnce.Rgb(second.left, second.top);
    for (int y = 0; y < first.Height(); ++y) {
        for (int x = 0; x < first.Width(); ++x) {
            const DWORD later = hoveredLater.Rgb(first.left + x, first.top + y);
            const DWORD atOnce = hoveredAtOnce.Rgb(second.left + x, second.top + y);
            // A comparison adds 1 when true and 0 when false.
            differing += later != atOnce;
            inked += atOnce != plain;
        }
    }
    EXPECT_GT(inked, 20) << "the hover look drew no title";
    EXPECT_EQ(differing, 0) << "the hover look drawn later differs from the one drawn first";
}
