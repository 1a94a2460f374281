// Picking keys with the pointer: real mouse messages sent to a real window holding the
// built-in layout, the picture's notifications recorded by the window, the selection read
// back through the picture's operations and from the painted surface.
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CKeyboardTips.h"
#include "KeyboardTestSupport.h"
#include "MFloatWindow.h"
#include "Manager.h"

namespace {

// Plays a user's pointer on a KeyboardCtrl in a real window. The helpers turn a key code into a
// point on its cap and send mouse messages, which are handled before the call returns, so results
// can be read straight after a click. The picture's notifications reach PickDialog, which lists
// them in order, while checks, colours and picks are read from key records copied under the lock
// or from painted pixels. KeyState fixes what the picture sees of the Ctrl key. The last test
// repeats the pointer work while another thread reloads the keys.
constexpr int kKeyA = 4, kKeyB = 5, kKeyC = 6, kKeyD = 7, kKeyS = 22;

// In the cases below, code 1 comes with a press, 2 with a release and 5 with a right click that
// unchecks. The first parameter is a key index or -1, and a press also carries the key's code in
// the second.
struct Note {
    UINT code;
    int wParam;
    int lParam;
    // Lets whole lists of notes be compared with EXPECT_EQ.
    bool operator==(const Note&) const = default;
};

// GoogleTest finds this by its name and argument type and prints the three numbers of a note
// instead of its raw bytes.
void PrintTo(const Note& n, std::ostream* os) { *os << "{" << n.code << ", " << n.wParam << ", " << n.lParam << "}"; }

// The window records every notification of the picture.
class PickDialog : public KeyboardDialog {
public:
    LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam) override {
        // The casts bring a -1 sent through the unsigned WPARAM back as -1. The message then goes
        // on to the base class, so recording does not replace the normal handling.
        notes.push_back({code, static_cast<int>(wParam), static_cast<int>(lParam)});
        return KeyboardDialog::OnBaseMessage(ctrlId, code, wParam, lParam);
    }
    // Grows for as long as the dialog lives, so each case opens its own dialog to start from an
    // empty list.
    std::vector<Note> notes;
};

// A held key is reported in the top bit of the SHORT, as the Windows key state functions do.
SHORT WINAPI CtrlHeld(int key) { return key == VK_CONTROL ? static_cast<SHORT>(0x8000) : 0; }
SHORT WINAPI NothingHeld(int) { return 0; }

// Holds Ctrl, or holds nothing, whatever the real keyboard does, until the test ends.
struct KeyState {
    // The reader is shared by the whole process, so the object must be a named local that lives
    // through the clicks.
    explicit KeyState(bool ctrl) { Manager::SetKeyStateReader(ctrl ? &CtrlHeld : &NothingHeld); }
    ~KeyState() { Manager::SetKeyStateReader(nullptr); }
};

POINT Centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The point is in client coordinates, packed as two 16-bit halves. SendMessageW returns after the
// window has handled the message.
void Send(HWND hwnd, UINT msg, WPARAM flags, POINT pt) { ::SendMessageW(hwnd, msg, flags, MAKELPARAM(pt.x, pt.y)); }
void Move(HWND hwnd, POINT pt, WPARAM flags = 0) { Send(hwnd, WM_MOUSEMOVE, flags, pt); }
// Moves first, as a real pointer reaches a key before it presses it. The release carries no button
// flag because the button is up by then.
void Click(HWND hwnd, POINT pt) {
    Move(hwnd, pt);
    Send(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    Send(hwnd, WM_LBUTTONUP, 0, pt);
}
void RightClick(HWND hwnd, POINT pt) {
    Move(hwnd, pt);
    Send(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, pt);
    Send(hwnd, WM_RBUTTONUP, 0, pt);
}

// ARGB has red above blue and COLORREF the reverse, so the channels are taken out one by one;
// alpha is dropped.
COLORREF AsColorref(Gdiplus::ARGB argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

class KeyboardPickTest : public KeyboardTest {
protected:
    static void ClickKey(HWND hwnd, KeyboardCtrl& picture, int code) { Click(hwnd, Centre(CapOf(picture, code))); }

    // A copy of a key's record, taken under the lock (index -1 when no key has the code).
    static KEY_INFO Record(KeyboardCtrl& picture, int code) {
        // The index is set to -1 by hand because a zeroed record would look like the first key.
        KEY_INFO found{};
        found.index = -1;
        picture.EnterCriSec();
        for (KEY_INFO* key : picture.GetKeyItems())
            if (key->code == code) {
                // Copies the whole record, so the caller can read it after the lock is gone and
                // the list has changed. With a repeated code the first key wins.
                found = *key;
                break;
            }
        picture.LeaveCriSec();
        return found;
    }
    static int IndexOf(KeyboardCtrl& picture, int code) { return Record(picture, code).index; }
    // The codes of the checked keys in list order.
    static std::vector<int> Checked(KeyboardCtrl& picture) {
        std::vector<int> codes;
        picture.EnterCriSec();
        for (KEY_INFO* key : picture.GetKeyItems())
            if (key->checked) codes.push_back(key->code);
        picture.LeaveCriSec();
        return codes;
    }
    // A point between a key and its right-hand neighbour, on no key.
    static POINT GapRightOf(KeyboardCtrl& picture, int code, int neighbour) {
        // Halfway between the right edge of one cap and the left edge of the next, at mid-height.
        // It lies on no key only if the caps leave a space, which the drag test asserts.
        const CRect left = CapOf(picture, code), right = CapOf(picture, neighbour);
        return {(left.right + right.left) / 2, Centre(left).y};
    }
};

struct SequenceCase {
    const char* name;
    int mode;
    bool ctrl;
    // Checked through the picture's own operation before the pointer acts.
    std::set<int> prechecked;
    std::function<void(HWND, KeyboardCtrl&)> act;
    // A function and not a list, because key indices are known only once the layout is in the
    // picture.
    std::function<std::vector<Note>(KeyboardCtrl&)> notes;
    std::set<int> checked;
    // With nothing current the assignment mode answers -1 and the advanced-key mode 0.
    int currentValue;
};

TEST_F(KeyboardPickTest, PressesReleasesAndRightClicksNotifyTheWindow) {
    const auto clickA = [](HWND hwnd, KeyboardCtrl& p) { ClickKey(hwnd, p, kKeyA); };
    // A press gives the index and the code, and the release that follows gives the index with 0.
    const auto pressA = [](KeyboardCtrl& p) {
        return std::vector<Note>{{1, IndexOf(p, kKeyA), kKeyA}, {2, IndexOf(p, kKeyA), 0}};
    };
    // In this mode a press makes A the current key without checking it, so A is missing from the
    // checked sets although the current value is its code. Ctrl decides whether B and C keep their
    // checks.
    const SequenceCase cases[] = {
        {"a press and release on empty space", CustomMode, false, {},
         [](HWND hwnd, KeyboardCtrl& p) { Click(hwnd, {p.GetRect().left + 3, p.GetRect().top + 3}); },
         [](KeyboardCtrl&) { return std::vector<Note>{{1, -1, 0}, {2, -1, 0}}; }, {}, -1},
        {"a press on A", CustomMode, false, {}, clickA, pressA, {}, kKeyA},
        {"without Ctrl a press clears earlier checks", CustomMode, false, {kKeyB, kKeyC}, clickA, pressA, {}, kKeyA},
        {"with Ctrl held earlier checks stay", CustomMode, true, {kKeyB, kKeyC}, clickA, pressA, {kKeyB, kKeyC},
         kKeyA},
        {"a right click on a checked key unchecks it", CustomMode, false, {kKeyA, kKeyB},
         [](HWND hwnd, KeyboardCtrl& p) { RightClick(hwnd, Centre(CapOf(p, kKeyA))); },
         [](KeyboardCtrl&) { return std::vector<Note>{{5, -1, 0}}; }, {kKeyB}, -1},
        {"the right button does nothing in advanced-key mode", AdvKeyMode, false, {kKeyA},
         [](HWND hwnd, KeyboardCtrl& p) { RightClick(hwnd, Centre(CapOf(p, kKeyA))); },
         [](KeyboardCtrl&) { return std::vector<Note>{}; }, {kKeyA}, 0},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made before the window opens and undone when the case ends, so the real keyboard cannot
        // change the outcome.
        KeyState keys(c.ctrl);
        PickDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, c.mode);
        ASSERT_NE(nullptr, picture);
        // The first case needs a spot on no key, so the corner is tested before it is clicked.
        ASSERT_EQ(0, picture->GetKeyCodeByPoint({picture->GetRect().left + 3, picture->GetRect().top + 3}));
        for (int code : c.prechecked) picture->SetKeyCheck(code, 1);
        c.act(dialog.Hwnd(), *picture);
        // Compares the whole list, so an extra notification fails too, including one caused by the
        // checks made beforehand.
        EXPECT_EQ(c.notes(*picture), dialog.notes);
        const std::vector<int> checked = Checked(*picture);
        // Compared as a set because the order in the list does not matter here.
        EXPECT_EQ(c.checked, std::set<int>(checked.begin(), checked.end()));
        EXPECT_EQ(c.currentValue, picture->GetCurrentKeyValue());
        dialog.DestroyWindow();
    }
}

struct PickCase {
    const char* name;
    // The kind being edited, or -1 when none is set.
    int type;
    int pickFlag;
    std::vector<int> advancedKeys;  // already bound to a DKS before the presses
    std::vector<int> presses;
    std::set<int> checked;
    // Counted apart from the checked keys, since the two can differ: the last case ends with two
    // checked keys and one pick.
    int selected;  // entries of the advanced-key selection
    std::function<int()> value;
    std::function<Note(KeyboardCtrl&)> lastNote;
};

TEST_F(KeyboardPickTest, AdvancedKeyPicksFollowTheKindBeingEdited) {
    // Index -1 with the key's code. The DKS case expects this same note although B ends up picked,
    // so an index of -1 does not by itself mean that the key was turned away.
    const auto refused = [](int code) { return [code](KeyboardCtrl&) { return Note{1, -1, code}; }; };
    const auto taken = [](int code) { return [code](KeyboardCtrl& p) { return Note{1, IndexOf(p, code), code}; }; };
    // The value packs slot 0 in the low 16 bits and slot 1 in the high 16 bits, so A (4) and B (5)
    // give 5 * 65536 + 4 = 327684. In the third case C is refused while the pair is full, A's
    // second press empties slot 0, and C's next press fills it, giving 5 * 65536 + 6 with B still
    // in slot 1.
    const PickCase cases[] = {
        {"DKS keeps the last key only", ADVKEY_DKS, 1, {}, {kKeyA, kKeyB}, {kKeyB}, 1, [] { return kKeyB; },
         refused(kKeyB)},
        {"SOCD takes a pair and refuses a third key", ADVKEY_SOCD, 1, {}, {kKeyA, kKeyB, kKeyC}, {kKeyA, kKeyB}, 2,
         [] { return kKeyB * 65536 + kKeyA; }, refused(kKeyC)},
        {"SOCD unpicking A frees slot 0 for C", ADVKEY_SOCD, 1, {}, {kKeyA, kKeyB, kKeyC, kKeyA, kKeyC},
         {kKeyB, kKeyC}, 2, [] { return kKeyB * 65536 + kKeyC; }, taken(kKeyC)},
        {"RS refuses a key that already is an advanced key", ADVKEY_RS, 1, {kKeyA}, {kKeyA}, {}, 0, [] { return 0; },
         refused(kKeyA)},
        {"pick flag 0 refuses every key", ADVKEY_DKS, 0, {}, {kKeyA}, {}, 0, [] { return 0; }, refused(kKeyA)},
        {"no kind set: advanced keys pressed in turn leave one pick, the last", -1, 1, {kKeyA, kKeyB},
         {kKeyA, kKeyB}, {kKeyA, kKeyB}, 1, [] { return kKeyB; }, taken(kKeyB)},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        PickDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, AdvKeyMode);
        ASSERT_NE(nullptr, picture);
        // Giving the key a kind other than 0 is what makes it count as already bound.
        for (int code : c.advancedKeys) picture->SetKeyItemInfo(code, L"ADV", ADVKEY_DKS, L"");
        picture->SetAdvkeyType(c.type);
        picture->SetAdvKeySelectFlag(c.pickFlag);
        for (int code : c.presses) ClickKey(dialog.Hwnd(), *picture, code);
        const std::vector<int> checked = Checked(*picture);
        EXPECT_EQ(c.checked, std::set<int>(checked.begin(), checked.end()));
        EXPECT_EQ(c.selected, picture->GetSelectKeyCount());
        EXPECT_EQ(c.value(), picture->GetCurrentKeyValue());
        // Each click leaves two notes, refused or not, so the last press is the note before the
        // last.
        ASSERT_EQ(2 * c.presses.size(), dialog.notes.size());
        EXPECT_EQ(c.lastNote(*picture), dialog.notes[dialog.notes.size() - 2]);
        dialog.DestroyWindow();
    }
}

TEST_F(KeyboardPickTest, DeletingPicksAnswersTheFreedSlot) {
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, AdvKeyMode);
    ASSERT_NE(nullptr, picture);
    picture->SetAdvkeyType(ADVKEY_RS);
    ClickKey(dialog.Hwnd(), *picture, kKeyA);
    ClickKey(dialog.Hwnd(), *picture, kKeyB);
    EXPECT_EQ(0x00050004, picture->GetCurrentKeyValue());
    // The answer -1 means that no pick had this code while others remain.
    EXPECT_EQ(-1, picture->DeleteSelectItem(99)) << "no such pick, others remain";
    EXPECT_EQ(0, picture->DeleteSelectItem(kKeyA)) << "A's slot, B remains";
    // B stays in slot 1 when slot 0 empties, so the value is 5 << 16 = 0x00050000 and not 5.
    EXPECT_EQ(kKeyB << 16, picture->GetCurrentKeyValue()) << "a lone slot-1 pick";
    // B sat in slot 1, yet the answer is 0 because nothing remains. A caller therefore cannot tell
    // from 0 alone whether slot 0 was freed or the selection is now empty.
    EXPECT_EQ(0, picture->DeleteSelectItem(kKeyB)) << "none remains";
    EXPECT_EQ(0, picture->DeleteSelectItem(99)) << "empty";
    EXPECT_EQ(0, picture->GetCurrentKeyValue());
    // Removing the slot-1 pick of a pair answers slot 1.
    picture->ResetAllItemCheck(0);
    ClickKey(dialog.Hwnd(), *picture, kKeyA);
    ClickKey(dialog.Hwnd(), *picture, kKeyB);
    // A remains in slot 0, so this time the real slot of B is answered.
    EXPECT_EQ(1, picture->DeleteSelectItem(kKeyB));
    picture->ClearSelectItem();
    EXPECT_EQ(0, picture->GetSelectKeyCount());

    // A value set by the page (a stored pair opened from its list) becomes the picks.
    picture->SetCurrentKeyValue(0x00050004);
    EXPECT_EQ(0x00050004, picture->GetCurrentKeyValue());
    // Shows that the value was split into slots: its high half, 5, went to slot 1.
    EXPECT_EQ(1, picture->DeleteSelectItem(kKeyB)) << "B holds slot 1";
    // A value below 65536 has an empty high half, so it becomes a single pick in slot 0.
    picture->SetCurrentKeyValue(kKeyB);
    EXPECT_EQ(kKeyB, picture->GetCurrentKeyValue());
    // Here -1 empties the picks and reads back as 0, whereas in the assignment mode it reads back
    // as -1.
    picture->SetCurrentKeyValue(-1);
    EXPECT_EQ(0, picture->GetCurrentKeyValue());
    dialog.DestroyWindow();
}

TEST_F(KeyboardPickTest, SelectionOperationsOfThePages) {
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, AdvKeyMode);
    ASSERT_NE(nullptr, picture);
    const int keys = static_cast<int>(picture->GetKeyItems().size());
    picture->SetAdvkeyType(ADVKEY_DKS);
    ClickKey(dialog.Hwnd(), *picture, kKeyA);
    ASSERT_EQ(1, picture->GetSelectKeyCount());
    picture->SetKeyCheck(999, 1);  // no such key
    // Picking A also checked it, and the call for the unknown code added nothing.
    EXPECT_EQ(1, picture->GetCheckItemCount());
    picture->InvertSelectItem();
    // One key was checked, so after the swap it is the one key left unchecked.
    EXPECT_EQ(keys - 1, picture->GetCheckItemCount());
    EXPECT_EQ(0, Record(*picture, kKeyA).checked);
    // Called without a value it clears the checks and keeps the picks; called with a value it
    // gives that check to every key and also empties the picks.
    picture->ResetAllItemCheck();
    EXPECT_EQ(0, picture->GetCheckItemCount());
    EXPECT_EQ(1, picture->GetSelectKeyCount()) << "the plain reset keeps the picks";
    picture->ResetAllItemCheck(1);
    EXPECT_EQ(keys, picture->GetCheckItemCount());
    EXPECT_EQ(0, picture->GetSelectKeyCount()) << "the reset to a value empties the picks";

    // A reset that changes no key's look asks for no paint (the picture draws every key
    // anew at its next one).
    picture->ResetAllItemCheck(0);
    ::UpdateWindow(dialog.Hwnd());
    // The window has just been painted, so its update region is empty and whatever is found in it
    // below was asked for by the resets.
    RECT pending{};
    for (bool plain : {false, true}) {
        if (plain)
            picture->ResetAllItemCheck();
        else
            picture->ResetAllItemCheck(0);
        // GetUpdateRect returns zero when nothing waits to be painted, and FALSE keeps it from
        // erasing the background.
        EXPECT_FALSE(::GetUpdateRect(dialog.Hwnd(), &pending, FALSE)) << "plain " << plain;
    }
    picture->SetKeyCheck(kKeyA, 1);
    ::UpdateWindow(dialog.Hwnd());
    // The same call as in the loop, but now one key changes its look, so a paint must be waiting.
    picture->ResetAllItemCheck(0);
    EXPECT_TRUE(::GetUpdateRect(dialog.Hwnd(), &pending, FALSE)) << "a checked key let go is not shown";

    // The current key of the assignment page, and SetCurrentKeyValue(-1) putting it out.
    picture->SetKeyboardCtrlMode(CustomMode);
    ClickKey(dialog.Hwnd(), *picture, kKeyA);
    // Takes the pointer off the picture, so that a lit cap can come from the current key and not
    // from hovering.
    Move(dialog.Hwnd(), {5, 5});
    const CRect a = CapOf(*picture, kKeyA);
    const COLORREF lit = AsColorref(Manager::m_keyboard_bordercolor.GetValue());
    EXPECT_EQ(lit, PixelAt(dialog.Hwnd(), a.left + 8, a.bottom - 8));
    // The value and the lit key are stored apart: 9 is read back while A stays lit.
    picture->SetCurrentKeyValue(9);
    EXPECT_EQ(9, picture->GetCurrentKeyValue());
    EXPECT_EQ(lit, PixelAt(dialog.Hwnd(), a.left + 8, a.bottom - 8)) << "another value keeps the current key";
    picture->SetCurrentKeyValue(-1);
    EXPECT_EQ(-1, picture->GetCurrentKeyValue());
    EXPECT_EQ(AsColorref(Manager::m_keyboard_bkcolor.GetValue()), PixelAt(dialog.Hwnd(), a.left + 8, a.bottom - 8));
    dialog.DestroyWindow();
}

TEST_F(KeyboardPickTest, FrameSelectTogglesOnPressAndChecksAlongADrag) {
    KeyState keys(false);
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode);
    ASSERT_NE(nullptr, picture);
    picture->EnableFrameSelect(1);
    const DWORD toggle = RGB(255, 128, 0);
    // Nothing is checked yet, so this sets the colour that later clicks give and recolours no key.
    picture->SetAllSelectColor(toggle);
    picture->SetKeyColor(kKeyA, 0);
    ClickKey(dialog.Hwnd(), *picture, kKeyA);
    EXPECT_EQ(toggle, Record(*picture, kKeyA).color);
    EXPECT_EQ(1, Record(*picture, kKeyA).checked);
    // The second click takes back both the colour and the check, which leaves A unchecked for the
    // drag below.
    ClickKey(dialog.Hwnd(), *picture, kKeyA);
    EXPECT_EQ(0u, Record(*picture, kKeyA).color);
    EXPECT_EQ(0, Record(*picture, kKeyA).checked);

    // A drag along the home row from A to L crosses the gaps between the caps.
    constexpr int kKeyL = 15;
    // The codes along the path in order. B is added to the expected set later because it was
    // checked beforehand and lies off the path.
    const std::set<int> row = {kKeyA, kKeyS, kKeyD, 9, 10, 11, 13, 14, kKeyL};
    const POINT gap = GapRightOf(*picture, kKeyA, kKeyS);
    ASSERT_EQ(0, picture->GetKeyCodeByPoint(gap)) << "the drag passes between caps";
    // A drag only adds checks. If it toggled as a press does, S would end up unchecked.
    picture->SetKeyCheck(kKeyS, 1);  // stays checked
    picture->SetKeyCheck(kKeyB, 1);  // off the path, stays checked
    const POINT from = Centre(CapOf(*picture, kKeyA)), to = Centre(CapOf(*picture, kKeyL));
    Move(dialog.Hwnd(), from);
    Send(dialog.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, from);
    // Steps of 3 pixels are much smaller than a cap, so no key on the way is jumped over. The
    // button flag marks each move as part of the drag.
    for (int x = from.x; x <= to.x; x += 3) Move(dialog.Hwnd(), {x, from.y}, MK_LBUTTON);
    // Going back to a gap while the button is still down must neither check nor uncheck anything.
    Move(dialog.Hwnd(), gap, MK_LBUTTON);
    Send(dialog.Hwnd(), WM_LBUTTONUP, 0, to);
    std::set<int> expected = row;
    expected.insert(kKeyB);
    const std::vector<int> checked = Checked(*picture);
    EXPECT_EQ(expected, std::set<int>(checked.begin(), checked.end()));
    EXPECT_EQ(static_cast<int>(expected.size()), picture->GetCheckItemCount());
    SaveScreenshot(dialog.Hwnd(), "keyboard-pick-light-drag");
    const CRect s = CapOf(*picture, kKeyS);
    // The point is on the left edge of S, 20 pixels below its top, where the border is drawn.
    EXPECT_EQ(RGB(255, 0, 0), PixelAt(dialog.Hwnd(), s.left, s.top + 20)) << "checked caps get the red border";
    dialog.DestroyWindow();
}

// A key that shows a colour of its own (read from the keyboard) takes the chosen colour
// on a click, and a second click gives back the colour it had.
TEST_F(KeyboardPickTest, FrameSelectGivesAnyKeyTheChosenColourAndASecondClickGivesItsOwnBack) {
    KeyState keys(false);
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode);
    ASSERT_NE(nullptr, picture);
    picture->EnableFrameSelect(1);
    const DWORD chosen = RGB(255, 128, 0);
    struct Case {
        const char* name;
        // The colour the key shows before the first click; the next two fields are what it must
        // show after each click.
        DWORD before;
        DWORD afterFirst;
        DWORD afterSecond;
    };
    const Case cases[] = {
        {"a colour read from the keyboard", RGB(0x12, 0x34, 0x56), chosen, RGB(0x12, 0x34, 0x56)},
        {"no colour", 0, chosen, 0},
        {"the chosen colour already", chosen, 0, chosen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key left checked by an earlier case would be recoloured by the next line, so the
        // checks go first.
        picture->ResetAllItemCheck(0);
        picture->SetAllSelectColor(chosen);
        // Comes after the chosen colour is set, so that the key really starts the clicks with this
        // colour.
        picture->SetKeyColor(kKeyA, c.before);
        ClickKey(dialog.Hwnd(), *picture, kKeyA);
        EXPECT_EQ(c.afterFirst, Record(*picture, kKeyA).color);
        ClickKey(dialog.Hwnd(), *picture, kKeyA);
        EXPECT_EQ(c.afterSecond, Record(*picture, kKeyA).color);
    }
    dialog.DestroyWindow();
}

// A second click gives back the colour the key showed before its last change: a checked
// key that took a newly chosen colour goes back to the colour of the click before it.
TEST_F(KeyboardPickTest, ASecondClickGivesBackTheColourOfTheLastChange) {
    KeyState keys(false);
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, LightMode);
    ASSERT_NE(nullptr, picture);
    picture->EnableFrameSelect(1);
    const DWORD yellow = RGB(255, 255, 0), orange = RGB(255, 128, 0), blue = RGB(0, 0, 255);
    picture->SetAllSelectColor(orange);
    // Yellow is the key's first colour. It must not come back below, because blue arrives after
    // orange.
    picture->SetKeyColor(kKeyD, yellow);
    ClickKey(dialog.Hwnd(), *picture, kKeyD);   // checked, orange
    ASSERT_EQ(orange, Record(*picture, kKeyD).color);
    picture->SetAllSelectColor(blue);           // the checked key takes the new colour
    ASSERT_EQ(blue, Record(*picture, kKeyD).color);
    // One earlier colour is remembered: the first click stored yellow, and the change to blue
    // replaced that with orange.
    ClickKey(dialog.Hwnd(), *picture, kKeyD);
    EXPECT_EQ(orange, Record(*picture, kKeyD).color) << "the colour before blue";
    // A further click checks the key again and gives it the chosen colour, which is blue by now.
    ClickKey(dialog.Hwnd(), *picture, kKeyD);
    EXPECT_EQ(blue, Record(*picture, kKeyD).color);
    dialog.DestroyWindow();
}

TEST_F(KeyboardPickTest, LookupsForDropsAndTheSelectedKey) {
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, CustomMode);
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(kKeyA, picture->GetKeyCodeByPoint(Centre(CapOf(*picture, kKeyA))));
    // A gap inside the picture and a point outside it both answer 0, so 0 means no key.
    EXPECT_EQ(0, picture->GetKeyCodeByPoint(GapRightOf(*picture, kKeyA, kKeyS)));
    EXPECT_EQ(0, picture->GetKeyCodeByPoint({5, 5})) << "outside the picture";

    EXPECT_EQ(-1, picture->GetSelectKey());
    picture->SetKeyCheck(kKeyD, 1);
    EXPECT_EQ(kKeyD, picture->GetSelectKey());

    // Dragging something over a cap lights it; leaving the picture puts it out.
    const CRect a = CapOf(*picture, kKeyA);
    const POINT probe = {a.left + 8, a.bottom - 8};
    const COLORREF lit = AsColorref(Manager::m_keyboard_bordercolor.GetValue());
    const COLORREF plain = AsColorref(Manager::m_keyboard_bkcolor.GetValue());
    // Read before the drag, so that the lit pixel afterwards is known to come from DragMove.
    EXPECT_EQ(plain, PixelAt(dialog.Hwnd(), probe.x, probe.y));
    // Called directly, with no mouse message, so hovering plays no part in the lighting.
    picture->DragMove(Centre(a));
    EXPECT_EQ(lit, PixelAt(dialog.Hwnd(), probe.x, probe.y));
    picture->DragMove({5, 5});
    EXPECT_EQ(plain, PixelAt(dialog.Hwnd(), probe.x, probe.y));
    dialog.DestroyWindow();

    // A first checked key whose code is no key code gives -1 too.
    PickDialog small;
    KeyboardCtrl* other = OpenPictureWindow(small);
    ASSERT_NE(nullptr, other);
    other->AddKeyItem(L"Fn", L"", 300, CRect(0, 0, 40, 40), L"", 0);
    other->AddKeyItem(L"A", L"", kKeyA, CRect(40, 0, 80, 40), L"", 0);
    // Both keys are checked, with the unusable code first in the list.
    other->SetKeyCheck(300, 1);
    other->SetKeyCheck(kKeyA, 1);
    // The search ends at the first checked key and does not go on to A, although A has a usable
    // code.
    EXPECT_EQ(-1, other->GetSelectKey());
    small.DestroyWindow();
}

TEST_F(KeyboardPickTest, CustomModeShowsHoveredCurrentAndCheckedKeys) {
    KeyState keys(true);  // Ctrl keeps the checks made before the press
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, CustomMode);
    ASSERT_NE(nullptr, picture);
    constexpr int kQ = 20, kW = 26, kE = 8, kR = 21, kT = 23;
    picture->SetKeyCheck(kQ, 1);
    picture->SetKeyCheck(kW, 1);
    // Makes E the current key. Without Ctrl held, this press would also clear the checks of Q and
    // W.
    ClickKey(dialog.Hwnd(), *picture, kE);
    // The pointer leaves E for R, so E can be lit only as the current key and R only as the
    // hovered one.
    Move(dialog.Hwnd(), Centre(CapOf(*picture, kR)));
    SaveScreenshot(dialog.Hwnd(), "keyboard-pick-custom");
    const COLORREF lit = AsColorref(Manager::m_keyboard_bordercolor.GetValue());
    const COLORREF plain = AsColorref(Manager::m_keyboard_bkcolor.GetValue());
    // Q and W are lit by their checks, E as current and R by hovering. T has none of the three and
    // shows the plain colour.
    for (const auto& [code, expected] : std::map<int, COLORREF>{{kQ, lit}, {kW, lit}, {kE, lit}, {kR, lit}, {kT, plain}}) {
        const CRect cap = CapOf(*picture, code);
        EXPECT_EQ(expected, PixelAt(dialog.Hwnd(), cap.left + 8, cap.bottom - 8)) << "key " << code;
    }
    EXPECT_EQ(kE, picture->GetCurrentKeyValue());
    dialog.DestroyWindow();
}

// The pointer moving from one key to another asks for a repaint only where the picture
// lights the hovered key (the key-mapping mode); elsewhere every key looks the same under
// the pointer, and the picture is not drawn again for it.
TEST_F(KeyboardPickTest, MovingBetweenKeysRepaintsOnlyWhereTheHoverShows) {
    struct HoverCase {
        const char* name;
        int mode;
        // Whether moving from one key to the next must add to the dialog's repaint count.
        bool repaints;
    };
    const HoverCase cases[] = {
        {"key mapping", CustomMode, true},
        {"advanced keys, an ordinary key", AdvKeyMode, false},
        {"lighting", LightMode, false},
        {"performance", PerfMode, false},
    };
    for (const HoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardDialog dialog;
        KeyboardCtrl* picture = OpenBuiltInPicture(dialog, c.mode);
        ASSERT_NE(nullptr, picture);
        // Enters the picture first, so that a repaint caused by coming in from outside is not
        // counted.
        Move(dialog.Hwnd(), Centre(CapOf(*picture, kKeyA)));
        const int before = dialog.repaints;
        Move(dialog.Hwnd(), Centre(CapOf(*picture, kKeyS)));
        // Asks whether the count rose, not by how much.
        EXPECT_EQ(c.repaints, dialog.repaints > before);
        dialog.DestroyWindow();
    }
}

// The last picture each tip window painted.
std::map<HWND, std::vector<BYTE>>& TipPictures() {
    // Lives for the whole process, so the tips test empties it when it ends; a window handle may
    // be given out again later.
    static std::map<HWND, std::vector<BYTE>> pictures;
    return pictures;
}

void RecordTipPicture(MWindow* window, const BYTE* bits, int cx, int cy) {
    // Copies the bits at four bytes a pixel and replaces the window's earlier picture. The cast
    // makes the product a size_t, so it is not computed in int.
    TipPictures()[window->GetSafeHwnd()].assign(bits, bits + static_cast<size_t>(cx) * cy * 4);
}

BOOL CALLBACK FindTip(HWND hwnd, LPARAM out) {
    wchar_t name[64] = {};
    ::GetWindowTextW(hwnd, name, 64);
    // TRUE goes on to the next window, and FALSE ends the search once the tip is found.
    if (std::wstring(name) != L"KeyboardTip Window") return TRUE;
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
}

// This thread's window named as the picture names its tip.
HWND FindTipWindow() {
    // Stays null when no window of this thread has the name, which is what the test with tips off
    // relies on.
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &FindTip, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(KeyboardPickTest, TipsShowTheKeysTextsAboveTheCap) {
    // A destructor removes the observer and the stored pictures even when an ASSERT leaves the
    // test early.
    struct ObservedTips {
        ObservedTips() { MFloatWindow::SetPictureObserver(&RecordTipPicture); }
        ~ObservedTips() {
            MFloatWindow::SetPictureObserver(nullptr);
            TipPictures().clear();
        }
    } observed;
    struct TipCase {
        const char* name;
        int code;
        const wchar_t* tip1;
        const wchar_t* tip2;
        bool ownTexts;  // else ("Keyboard", desc) below the desc
    };
    const TipCase cases[] = {{"a key with tip texts", kKeyA, L"Actuation 1.20 mm", L"RT 0.30 mm", true},
                             {"a key without tip texts", kKeyB, L"", L"", false}};
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, CustomMode);
    ASSERT_NE(nullptr, picture);
    picture->EnableKBTips(true);
    // Declared outside the loop because the last tip is looked at again after it.
    HWND tip = nullptr;
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the texts of the case before, so the second case really has none.
        picture->ResetTipKey();
        picture->SetTipKey(c.code, c.tip1, c.tip2);
        const CRect cap = CapOf(*picture, c.code);
        // The lock covers the search and the call to SetTips, since the key pointer refers to a
        // record of the picture.
        picture->EnterCriSec();
        KEY_INFO* key = nullptr;
        for (KEY_INFO* k : picture->GetKeyItems())
            if (k->code == c.code) key = k;
        const CString desc = key->desc;
        picture->SetTips(key, cap, true);
        picture->LeaveCriSec();
        tip = FindTipWindow();
        ASSERT_NE(nullptr, tip);
        EXPECT_TRUE(::IsWindowVisible(tip));
        // The middle of the cap's top edge, turned into screen coordinates because GetWindowRect
        // answers in those.
        POINT anchor = {cap.left + cap.Width() / 2, cap.top};
        ::ClientToScreen(dialog.Hwnd(), &anchor);
        RECT placed{};
        ::GetWindowRect(tip, &placed);
        // The tip is centred on the anchor and its bottom edge lies on the top of the cap.
        EXPECT_EQ(CRect(anchor.x - CKeyboardTips::kWidth / 2, anchor.y - CKeyboardTips::kHeight,
                        anchor.x + CKeyboardTips::kWidth / 2, anchor.y),
                  CRect(placed));
        // Windows keeps an owned window above its owner and destroys it together with the owner.
        EXPECT_EQ(dialog.Hwnd(), ::GetWindow(tip, GW_OWNER));
        // The tip looks exactly like one given the expected texts.
        CKeyboardTips reference;
        ASSERT_NE(nullptr, reference.Create(dialog.Hwnd(), L"Reference tip", 0x96000080, 0, CRect()));
        reference.LoadBKImage(L"img_tip_bk.png");
        // Builds the expected look through the same drawing code instead of a stored image. A key
        // without tip texts shows the word Keyboard and its description again below.
        reference.SetAirBladderMsg(desc.GetString(), c.ownTexts ? c.tip1 : L"Keyboard",
                                   c.ownTexts ? c.tip2 : desc.GetString(), anchor);
        // Looking up a window that never painted creates an empty entry, and two empty pictures
        // would compare as equal.
        ASSERT_FALSE(TipPictures()[tip].empty());
        // A plain true or false check keeps a mismatch from printing thousands of bytes.
        EXPECT_TRUE(TipPictures()[tip] == TipPictures()[reference.GetSafeHwnd()]) << "texts differ";
        reference.DestroyWindow();
    }
    // Without a key and with the last argument false the call hides the tip; the window itself
    // lives on until the dialog goes.
    picture->SetTips(nullptr, CRect(), false);
    EXPECT_FALSE(::IsWindowVisible(tip));
    dialog.DestroyWindow();
    EXPECT_FALSE(::IsWindow(tip)) << "the picture takes its tip with it";

    // With tips off no tip window is made.
    PickDialog quiet;
    KeyboardCtrl* silent = OpenBuiltInPicture(quiet, CustomMode);
    ASSERT_NE(nullptr, silent);
    silent->EnterCriSec();
    silent->SetTips(silent->GetKeyItems()[0], CapOf(*silent, kKeyA), true);
    silent->LeaveCriSec();
    // SetTips was given a valid key and asked to show it, so the missing window is due to the
    // setting alone.
    EXPECT_EQ(nullptr, FindTipWindow());
    quiet.DestroyWindow();
}

TEST_F(KeyboardPickTest, PointerSurvivesTheWorkerReloadingTheKeys) {
    KeyState keys(false);
    const KeyboardLayout layout = ReadBuiltInLayout();
    PickDialog dialog;
    KeyboardCtrl* picture = OpenBuiltInPicture(dialog, CustomMode);
    ASSERT_NE(nullptr, picture);
    std::vector<POINT> centres;
    // Worked out before the worker starts, because during a reload a key may be missing from the
    // picture when CapOf looks for it.
    for (const LayoutKey& key : layout.keys) centres.push_back(Centre(CapOf(*picture, key.code)));

    std::atomic<bool> stop{false};
    // Captures the picture, the layout and the flag by reference, so all three must outlive the
    // thread. No ASSERT may stand between here and the join: returning early would destroy a
    // running std::thread, which ends the process.
    std::thread worker([&] {
        while (!stop) {
            // The list is emptied and refilled call by call with no lock around the whole, so the
            // pointer can meet a picture with no keys or with some of them.
            picture->ClearItem();
            picture->SetWidthAndHeight(layout.width, layout.height);
            for (const LayoutKey& key : layout.keys)
                picture->AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), L"", 0x232323);
            ::Sleep(1);
        }
    });
    const int modes[] = {CustomMode, LightMode, AdvKeyMode};
    const DWORD start = ::GetTickCount();
    // The unsigned subtraction stays right when the tick count wraps round to 0, and the loop runs
    // for three seconds.
    for (size_t i = 0; ::GetTickCount() - start < 3000; ++i) {
        // The release point jumps about the layout: round 0 presses key 0 and releases on key 3,
        // round 1 goes from key 1 to key 10. Presses, drags and releases thus meet different keys.
        const POINT at = centres[i % centres.size()], next = centres[(i * 7 + 3) % centres.size()];
        picture->SetKeyboardCtrlMode(modes[i % 3]);
        picture->EnableFrameSelect(modes[i % 3] == LightMode);
        // The mode changes with a period of 3 and the kind with a period of 2, so six rounds go
        // through each pairing.
        picture->SetAdvkeyType(i % 2 ? ADVKEY_SOCD : ADVKEY_DKS);
        Move(dialog.Hwnd(), at);
        Send(dialog.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        Move(dialog.Hwnd(), next, MK_LBUTTON);
        Send(dialog.Hwnd(), WM_LBUTTONUP, 0, next);
        RightClick(dialog.Hwnd(), next);
        picture->GetKeyCodeByPoint(at);
        picture->DragMove(next);
        MSG msg;
        // Takes posted and sent messages and leaves real mouse input in the queue, so the user's
        // own pointer does not join in. Paint messages are left out as well.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE))
            ::DispatchMessageW(&msg);
        ::UpdateWindow(dialog.Hwnd());
    }
    // The worker must have ended before the dialog and its picture are destroyed below.
    stop = true;
    worker.join();
    // Which notes arrive depends on timing, so the test asks only that presses were still being
    // reported.
    EXPECT_FALSE(dialog.notes.empty());
    dialog.DestroyWindow();
}

}  // namespace
