// The accessors the library's headers give inline, called as the configuration program
// calls them: each get/set pair round-trips its values, each one-sided accessor answers
// what it reads, and NULL texts leave empty ones.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AwaitedClasses.h"
#if PELTRA_HAS_LIST_BOX
#include "MListBox.h"
#endif
#if PELTRA_HAS_RICH_EDITS
#include "MRichEdit.h"
#endif
#if PELTRA_HAS_KEY_TABS
#include "KeyLayerCtrl.h"
#endif
#include "CColorButton.h"
#include "CColorCombo.h"
#include "CCheckButton.h"
#include "CDeviceList.h"
#include "CGifPicture.h"
#include "CirclePalette.h"
#include "ColorView.h"
#include "DPIControl.h"
#include "DragDrop.h"
#include "ImageView.h"
#include "InterfaceDialog.h"
#include "KeyDKSCtrlEx.h"
#include "KeyDKSList.h"
#include "KeyFuncLists.h"
#include "KeyStrokeCtrl.h"
#include "MButton.h"
#include "MComboBox.h"
#include "MComboBox2.h"
#include "MControlFont.h"
#include "MEdit.h"
#include "MLevelCtrl.h"
#include "MListBoxEx.h"
#include "MPicture.h"
#include "MProgress.h"
#include "MShadow.h"
#include "MSlider.h"
#include "MSpinButton.h"
#include "MTabCtrl.h"
#include "MText.h"
#include "MTimer.h"
#include "MenuExWnd.h"
#include "MenuItem.h"
#include "MenuWnd.h"
#include "PaintManager.h"

namespace {

// One get/set pair: the setter's values, each read back through the getter.
struct PairRow {
    // Goes into the trace of every check the row makes, so a failing value names its pair.
    std::string name;
    // Takes the fixture only when it is called, so building the table creates no control; each row
    // makes its own when it runs.
    std::function<void(InterfaceTest&)> run;
};

}  // namespace

// Reaches the fixture's factories from a row.
class AccessorTest : public InterfaceTest {
public:
    // Builds one row and runs nothing yet. T is the class whose accessors are tested and V the
    // type of the value; both are spelled out by the caller, while the two lambda types are
    // deduced. T may be a base of what the factory makes: the MControl rows ask for L"MText", and
    // the MPanel rows for L"KeyFuncType".
    template <class T, class V, class Set, class Get>
    static PairRow Pair(const char* name, const wchar_t* factoryName, Set set, Get get, std::vector<V> values) {
        // Captures by copy because the row outlives this call. The two name pointers are copied as
        // pointers, so they must point at text that lasts, as the string literals in the table do.
        return {name, [=](InterfaceTest& test) {
                    // The downcast holds because the rows are run only from a TEST_F of
                    // AccessorTest, which passes *this. Running a row from another fixture would
                    // break it.
                    T* control = static_cast<AccessorTest&>(test).Make<T>(factoryName);
                    // A fatal assertion returns from the function it stands in, which here is the
                    // lambda. A control that cannot be made ends its own row, and the loop over
                    // the rows goes on.
                    ASSERT_NE(nullptr, control);
                    // All values go to the same control in order. With {TRUE, FALSE} the second
                    // pass has to overwrite the first, so a setter that ignores its argument fails
                    // one of the two whatever the default was.
                    for (const V& value : values) {
                        set(*control, value);
                        EXPECT_EQ(value, get(*control));
                    }
                }};
    }
};

namespace {

TEST_F(AccessorTest, EveryGetSetPairReadsBackWhatWasSet) {
    // No MenuWnd lives at this address. The popup menu pair works only while the setter and getter
    // treat it as a plain pointer value, and the nullptr that follows it in the row keeps the item
    // from holding it when the window is destroyed.
    MenuWnd* submenu = reinterpret_cast<MenuWnd*>(0x1000);
    // The dialog seen as its MObject base, the type that the parent pair stores and compares. That
    // row ends with nullptr, so its control is left without a parent.
    MObject* someParent = &dialog;
    // To add a pair, give the class, the value type, a factory name and at least one value. Two
    // differing values show that the setter overwrites; the last one stays in the control, so it
    // should be one the control can be destroyed with. Text setters that take a raw pointer get
    // v.GetString(), and the comparison is then by content.
    const std::vector<PairRow> rows = {
        Pair<MControl, BOOL>("MControl drag and drop", L"MText", [](MControl& c, BOOL v) { c.SetDragDrop(v); },
                             [](MControl& c) { return c.IsDragDrop(); }, {TRUE, FALSE}),
        Pair<MControl, BOOL>("MControl mouse response", L"MText", [](MControl& c, BOOL v) { c.SetRresponse(v); },
                             [](MControl& c) { return c.GetRresponse(); }, {FALSE, TRUE}),
        Pair<MControl, BOOL>("MControl tab stop", L"MText", [](MControl& c, BOOL v) { c.SetTabStop(v); },
                             [](MControl& c) { return c.IsTabStop(); }, {TRUE, FALSE}),
        Pair<MControl, BOOL>("MControl run timer", L"MText", [](MControl& c, BOOL v) { c.SetRunTimer(v); },
                             [](MControl& c) { return c.IsRunTimer(); }, {TRUE, FALSE}),
        Pair<MControl, CString>("MControl tooltip", L"MText",
                                [](MControl& c, const CString& v) { c.SetTooltip(v.GetString()); },
                                [](MControl& c) { return c.GetTooltip(); }, {CString(L"Tip"), CString(L"")}),
        Pair<MControl, MObject*>("MControl parent", L"MText", [](MControl& c, MObject* v) { c.SetParent(v); },
                                 [](MControl& c) { return c.GetParantObject(); }, {someParent, nullptr}),
        Pair<MControlFont, Gdiplus::FontStyle>(
            "MControlFont font style", L"MText", [](MControlFont& c, Gdiplus::FontStyle v) { c.SetFontStyle(v); },
            [](MControlFont& c) { return c.GetFontStyle(); }, {Gdiplus::FontStyleBold, Gdiplus::FontStyleRegular}),
        Pair<MPanel, BOOL>("MPanel scroll enable", L"KeyFuncType", [](MPanel& c, BOOL v) { c.SetEnableScroll(v); },
                           [](MPanel& c) { return c.GetEnableScroll(); }, {FALSE, TRUE}),
        Pair<MPanel, int>("MPanel virtual height", L"KeyFuncType", [](MPanel& c, int v) { c.SetVirtualHeight(v); },
                          [](MPanel& c) { return c.GetVirtualHeight(); }, {640, 0}),
        Pair<MPanel, int>("MPanel virtual width", L"KeyFuncType", [](MPanel& c, int v) { c.SetVirtualWidth(v); },
                          [](MPanel& c) { return c.GetVirtualWidth(); }, {480, 0}),
        Pair<MProgress, int>("MProgress maximum", L"MProgress", [](MProgress& c, int v) { c.SetMaxProgress(v); },
                             [](MProgress& c) { return c.GetMaxProgress(); }, {250, 100}),
        Pair<MSlider, int>("MSlider maximum", L"MSlider", [](MSlider& c, int v) { c.SetMaxProgress(v); },
                           [](MSlider& c) { return c.GetMaxProgress(); }, {400, 100}),
        Pair<MSlider, int>("MSlider minimum", L"MSlider", [](MSlider& c, int v) { c.SetMinProgress(v); },
                           [](MSlider& c) { return c.GetMinProgress(); }, {10, 0}),
        Pair<MenuItem, CString>("MenuItem group name", L"MenuItem",
                                [](MenuItem& c, const CString& v) { c.SetGroupName(v); },
                                [](MenuItem& c) { return c.GetGroupName(); }, {CString(L"Layer"), CString(L"")}),
        Pair<MenuItem, BOOL>("MenuItem separator", L"MenuItem", [](MenuItem& c, BOOL v) { c.SetSeparator(v); },
                             [](MenuItem& c) { return c.IsSeparator(); }, {TRUE, FALSE}),
        Pair<MenuItem, MenuWnd*>("MenuItem popup menu", L"MenuItem",
                                 [](MenuItem& c, MenuWnd* v) { c.SetPopupMenu(v); },
                                 [](MenuItem& c) { return c.GetPopupMenu(); }, {submenu, nullptr}),
        Pair<CSelectButton, CString>("CSelectButton group name", L"CSelectButton",
                                     [](CSelectButton& c, const CString& v) { c.SetGroupName(v.GetString()); },
                                     [](CSelectButton& c) { return c.GetGroupName(); }, {CString(L"Modes")}),
        Pair<KeyLayerButton, CString>("KeyLayerButton group name", L"KeyLayerButton",
                                      [](KeyLayerButton& c, const CString& v) { c.SetGroupName(v.GetString()); },
                                      [](KeyLayerButton& c) { return c.GetGroupName(); }, {CString(L"Layers")}),
    };
    for (const PairRow& row : rows) {
        // Lives until the end of this pass of the loop, so the name is attached to failures raised
        // inside row.run as well.
        SCOPED_TRACE(row.name);
        row.run(*this);
    }
}

// The pairs of objects that no factory makes.
TEST_F(AccessorTest, PairsOfWindowsAndStandaloneControls) {
    dialog.SetTooltipCtrlID(41);
    EXPECT_EQ(41, dialog.GetTooltipCtrlID());
    EXPECT_STREQ(L"MDialog", dialog.GetClassNameW());

    // The two menus start with opposite parents, none and the dialog, and are then swapped. Each
    // SetParent therefore has to replace a different value, and the check on keyMenu before the
    // swap covers the parent given to the constructor.
    auto menu = std::make_unique<MenuWnd>(nullptr);
    auto keyMenu = std::make_unique<KeyMenuWnd>(&dialog);
    EXPECT_EQ(static_cast<MObject*>(&dialog), keyMenu->GetParent());
    menu->SetParent(&dialog);
    keyMenu->SetParent(nullptr);
    EXPECT_EQ(static_cast<MObject*>(&dialog), menu->GetParent());
    EXPECT_EQ(nullptr, keyMenu->GetParent());

    // Built directly on the stack with its own id, so it ends with the test's scope.
    DPIControl dpi(&dialog, 77, CRect(0, 0, 100, 40), TRUE);
    dpi.SetGroupName(L"DPI");
    EXPECT_EQ(CString(L"DPI"), dpi.GetGroupName());
    dpi.SetDPIValue(1600);
    EXPECT_EQ(1600, dpi.GetDPIValue());
}

TEST_F(AccessorTest, NullTextsLeaveEmptyOnes) {
    auto* text = Make<MControl>(L"MText");
    auto* select = Make<CSelectButton>(L"CSelectButton");
    auto* layer = Make<KeyLayerButton>(L"KeyLayerButton");
    DPIControl dpi(&dialog, 78, CRect(0, 0, 100, 40), TRUE);
    ASSERT_TRUE(text && select && layer);
    // A real text goes in first, so the empty one read back can only come from the nullptr call.
    // The group names below are not filled beforehand; they show that nullptr is accepted and
    // reads back as empty.
    text->SetTooltip(L"Before");
    text->SetTooltip(nullptr);
    EXPECT_EQ(CString(L""), text->GetTooltip());
    select->SetGroupName(nullptr);
    EXPECT_EQ(CString(L""), select->GetGroupName());
    layer->SetGroupName(nullptr);
    EXPECT_EQ(CString(L""), layer->GetGroupName());
    dpi.SetGroupName(nullptr);
    EXPECT_EQ(CString(L""), dpi.GetGroupName());
}

// The one-sided accessors, each called once and checked against what it reads.
TEST_F(AccessorTest, OneSidedAccessorsAnswerWhatTheyRead) {
    // Paint manager and control base.
    auto* text = Make<MText>(L"MText");
    ASSERT_NE(nullptr, text);
    PaintManager* manager = text->GetManager();
    ASSERT_NE(nullptr, manager);
    // Both sides are brought to MWindow*, so the check is that they are the same object.
    EXPECT_EQ(static_cast<MWindow*>(&dialog), manager->GetMDialog());
    // Compares the list pointers and not their contents: the manager must work on the dialog's own
    // list, and an equal copy would fail.
    EXPECT_EQ(dialog.GetControls(), manager->GetControls());
    // Called for the call alone, with the answer unchecked. The same goes for the other accessors
    // below whose result is dropped, and for setters with no getter beside them.
    text->GetUpdate();
    // A plain text control offers no focus control, whether it is asked about itself or about
    // nullptr.
    EXPECT_EQ(nullptr, text->GetFocusControl(text));
    EXPECT_EQ(nullptr, text->GetFocusControl(nullptr));
    text->EnableMultiLine(TRUE);
    text->EnableShadow(TRUE);
    text->EnableVCenter(TRUE);
    // Only the face name is read back; the size and style are passed but not checked.
    text->SetFont(L"Tahoma", 12, Gdiplus::FontStyleRegular);
    EXPECT_EQ(CString(L"Tahoma"), text->GetTextFont());
    auto* picture = Make<MPicture>(L"MPicture");
    ASSERT_NE(nullptr, picture);
    picture->SetCustomRect(CRect(1, 2, 3, 4));
    text->SetImage(L"btn_close.png", 1);
    EXPECT_STREQ(L"btn_close.png", text->GetImagePath());
    // From here on most controls are made inside an if, so a factory that answers nullptr skips
    // the checks without failing. The names used this way also stand in the tables of
    // FactoryCoverageTest.cpp, where nullptr does fail.
    if (auto* gif = Make<CGifPicture>(L"CGifPicture")) gif->SetMouseMoveActive(true);

    // Progress, slider, level.
    auto* progress = Make<MProgress>(L"MProgress");
    auto* slider = Make<MSlider>(L"MSlider");
    auto* level = Make<MLevelCtrl>(L"MLevelCtrl");
    ASSERT_TRUE(progress && slider && level);
    progress->SetProgress(40);
    EXPECT_EQ(40, progress->GetProgress());
    progress->EnableShowText(TRUE);
    // The maximum comes first so that 30 lies below it whatever the slider started with.
    slider->SetMaxProgress(100);
    slider->SetProgress(30);
    EXPECT_EQ(30, slider->GetProgress());
    slider->SetShowText(FALSE);
    slider->SetScale(10);
    slider->SetPrecision(PRECISION{});
    level->SetLevelValue(3);
    EXPECT_EQ(3, level->GetLevelValue());

    // Buttons.
    if (auto* button = Make<MButton>(L"MButton")) {
        button->SetFrameSize(2);
        button->SetTextRect(CRect(0, 0, 10, 10));
    }
    if (auto* download = Make<DownloadButton>(L"DownloadButton")) {
        download->SetFrameSize(2);
        download->SetTextRect(CRect(0, 0, 10, 10));
    }
    if (auto* icon = Make<CIconButton>(L"CIconButton")) {
        icon->SetFrameSize(2);
        icon->SetTextRect(CRect(0, 0, 10, 10));
    }
    if (auto* timer = Make<CTimerButton>(L"CTimerButton")) timer->SetFrameSize(2);
    if (auto* upgrade = Make<UpgradeButton>(L"UpgradeButton")) {
        upgrade->SetUpgradeStatus(1);
        EXPECT_EQ(1, upgrade->GetUpgradeStatus());
    }

    // Text fields and combo boxes.
    if (auto* edit = Make<MEdit>(L"MEdit")) {
        // The modes pile up on one edit field, and each is read straight after it is set. The
        // checks do not show that an earlier mode survives a later one.
        edit->EnablePassWord(TRUE);
        EXPECT_TRUE(edit->IsPassWordMode());
        edit->EnableMultLine(TRUE);
        EXPECT_TRUE(edit->IsMultLineMode());
        edit->SetReadOnly(TRUE);
        EXPECT_TRUE(edit->IsReadOnly());
        edit->SetNumberOnly(TRUE);
        EXPECT_TRUE(edit->IsNumberOnly());
        edit->EnableCharMessage(TRUE);
        EXPECT_TRUE(edit->GetCharMessage());
    }
    if (auto* spin = Make<MSpinButton>(L"MSpinButton")) spin->SetLimitLength(3);
    if (auto* combo = Make<MComboBox>(L"MComboBox")) {
        combo->SetTextRect(CRect(2, 2, 50, 20));
        combo->SetShowEdit(TRUE);
        // The three colour bytes 0x12, 0x34 and 0x56 all differ, so a swapped or lost channel
        // would not compare equal.
        combo->SetEditBKColor(0x123456);
        EXPECT_EQ(0x123456u, combo->GetEditBKColor());
    }
    if (auto* combo2 = Make<MComboBox2>(L"MComboBox2")) combo2->SetTextRect(CRect(2, 2, 50, 20));
    CColorCombo colorCombo(&dialog, 79, CRect(0, 0, 100, 30), TRUE, TRUE);
    // Set and then cleared, so the combo is marked closed when it leaves scope.
    colorCombo.SetIsOpen(true);
    colorCombo.SetIsOpen(false);

    // Tabs, colours, menus, pictures, keyboard controls.
    if (auto* tabs = Make<MTabCtrl>(L"MTabCtrl")) {
        tabs->SetTabType(TAB_HORIZONTAL);
        tabs->EnableAnimateChangeTab(FALSE);
        tabs->SetUpdataRect(CRect(0, 0, 10, 10));
    }
    if (auto* circle = Make<CirclePalette>(L"CirclePalette")) circle->GetSelectColor();
    if (auto* view = Make<ColorView>(L"ColorView")) view->GetSelectColor();
    if (auto* item = Make<MenuItem>(L"MenuItem")) {
        // These three read a new item before anything is set on it: no value, no popup and no
        // hover.
        EXPECT_EQ(CString(L""), item->GetValue());
        EXPECT_FALSE(item->IsPopup());
        EXPECT_FALSE(item->IsHover());
        item->SetFrameWidth(1);
    }
    if (auto* image = Make<ImageView>(L"ImageView")) {
        EXPECT_EQ(CString(L""), image->GetEditImageFile());
    }
    if (auto* stroke = Make<KeyStrokeCtrl>(L"KeyStrokeCtrl")) stroke->GetCurKeyActuation();
    if (auto* lights = Make<MListBoxEx>(L"MListBoxEx")) {
        // No light has been added yet, so the count is zero.
        EXPECT_EQ(0, lights->GetLightCount());
        lights->GetSelectItem();
    }
    if (auto* list = Make<KeyFuncType>(L"KeyFuncType")) {
        // One entry is added first so that index 0 exists when it is selected. The two lists below
        // follow the same order, and the AddItem of KeyMenuFuncType takes one more text before the
        // number.
        list->AddItem(L"A", 1, L"");
        list->SetSelectItem(0);
        EXPECT_EQ(0, list->GetSelectItem());
    }
    if (auto* values = Make<KeyFuncValue>(L"KeyFuncValue")) {
        values->AddItem(L"A", 1, L"");
        values->SetSelectItem(0);
        EXPECT_EQ(0, values->GetSelectItem());
    }
    if (auto* menuList = Make<KeyMenuFuncType>(L"KeyMenuFuncType")) {
        menuList->AddItem(L"A", L"a", 1, L"");
        menuList->SetSelectItem(0);
        EXPECT_EQ(0, menuList->GetSelectItem());
    }
    if (auto* devices = Make<CDeviceList>(L"CDeviceList")) devices->GetSelectItem();
    if (auto* dks = Make<KeyDKSList>(L"KeyDKSList")) {
        // Read before any selection is made; -1 cannot be mistaken for the first entry, which is
        // index 0.
        EXPECT_EQ(-1, dks->GetSelectItem());
    }
    if (auto* cards = Make<KeyDKSCtrlEx>(L"KeyDKSCtrlEx")) cards->GetSelectItem();
}

// Protected accessors, reached as a derived class of the program would reach them.
class ReadingControl : public MText {
public:
    using MText::MText;
    // Both wrappers are const, so they compile only while the base accessors can be called on a
    // const object.
    BOOL ImageECM() const { return UseImageECM(); }
    BOOL KeyDown() const { return IsKeyDown(); }
};

class ReadingShadow : public MShadow {
public:
    // Static, so the arithmetic is tested without creating a shadow. It compiles only while
    // PreMultiply needs no object either.
    static DWORD Scaled(COLORREF colour, BYTE alpha) { return PreMultiply(colour, alpha); }
};

// A timer that keeps the base's text form of OnMTimer.
class QuietTimer : public MTimer {
public:
    // Declaring this overload hides every other OnMTimer of the base. The using declaration below
    // brings them back; without it the call with a text on a QuietTimer would not compile.
    void OnMTimer(UINT) override {}
    using MTimer::OnMTimer;
};

// Fills in the two drop callbacks with bodies that do nothing and opens the stored window handle
// to the test.
class BareDropTarget : public CIDropTarget {
public:
    bool OnDrop(FORMATETC*, STGMEDIUM&, DWORD*) override { return false; }
    void OnDragOver(POINTL) override {}
    HWND Target() const { return m_hTargetWnd; }
};

TEST_F(AccessorTest, ProtectedAndBaseAccessorsKeepTheirMeaning) {
    ReadingControl control(&dialog, 80, CRect(0, 0, 10, 10), L"", TRUE);
    EXPECT_FALSE(control.ImageECM());
    EXPECT_FALSE(control.KeyDown());
    struct Case {
        COLORREF colour;
        BYTE alpha;
        DWORD scaled;
    };
    // Each colour byte is scaled by alpha / 255 and the top byte stays zero. At alpha 128, 0xFF
    // gives 255 * 128 / 255 = 128 (0x80), 0x80 gives 64.25, cut to 64 (0x40), and 0x40 gives 32.1,
    // cut to 32 (0x20). Dividing by 256 would turn the first into 127 and fail. Alpha 255 must
    // return the colour unchanged, and alpha 0 gives zero.
    const Case cases[] = {{0x00FF8040, 255, 0x00FF8040}, {0x00FF8040, 0, 0}, {0x00FF8040, 128, 0x00804020}};
    for (const Case& c : cases) EXPECT_EQ(c.scaled, ReadingShadow::Scaled(c.colour, c.alpha)) << c.alpha;

    QuietTimer timer;
    timer.OnMTimer(7, CString(L"text"));  // the base's default does nothing

    BareDropTarget target;
    // A new target has no window yet.
    EXPECT_EQ(nullptr, target.Target());
    // The first AddRef answers 1, so a new object starts with a count of zero and the creator
    // holds no reference by default. This one is a local, and its life ends with the scope, not
    // with the count.
    EXPECT_EQ(1u, target.AddRef());
    EXPECT_EQ(2u, target.AddRef());
}

// ---- Accessors of the classes named in AwaitedClasses.h ----

#if PELTRA_HAS_DRAG_SOURCE
TEST_F(AccessorTest, DragImageFromAWindowFailsWithoutAHelper) {
    CDragSourceHelper helper;
    POINT pt{0, 0};
    // The window is the live one that SetUp opened, so a bad handle is not what makes this fail.
    // The exact code is compared, not just failure in general.
    EXPECT_EQ(E_FAIL, helper.InitializeFromWindow(window, pt, nullptr));
}
#endif

#if PELTRA_HAS_LIST_BOX || PELTRA_HAS_RICH_EDITS || PELTRA_HAS_KEY_TABS
// The condition around this test lists the same switches as the blocks inside it. A block for
// another group needs its switch in both places, or it vanishes when the others are off.
TEST_F(AccessorTest, AccessorsOfTheLaterClasses) {
#if PELTRA_HAS_LIST_BOX
    if (auto* list = Make<MListBox>(L"MListBox")) list->EnableShowEdit(TRUE);
#endif
#if PELTRA_HAS_RICH_EDITS
    if (auto* rich = Make<MRichEdit>(L"MRichEdit")) {
        // U+25CF, the black circle, is the mask character before any other has been set.
        EXPECT_EQ(L'\x25CF', rich->GetPassWordChar());
    }
    if (auto* spin = Make<CSpinButton>(L"CSpinButton")) {
        // Checks only the order minimum <= current <= maximum, with equality allowed, so the
        // default numbers may change without touching the test.
        EXPECT_LE(spin->GetMinValue(), spin->GetCurValue());
        EXPECT_LE(spin->GetCurValue(), spin->GetMaxValue());
    }
#endif
#if PELTRA_HAS_KEY_TABS
    if (auto* tabs = Make<KeyTypeTab>(L"KeyTypeTab")) tabs->GetSelectItem();
#endif
}
#endif

}  // namespace
