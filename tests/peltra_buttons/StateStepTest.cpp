// The state steps of the controls that answer the mouse with a button's face, called
// directly on a windowless control with a parent that records: the state after each
// step, the notification it sent and the kind of repaint it asked for (a cell repaint,
// which copies the look of the new state from the strip drawn before, or a rebuild
// request, which draws anew). A step that changes nothing asks for no repaint.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCheckButton.h"
#include "CColorButton.h"
#include "CColorCombo.h"
#include "CPhotoFrame.h"
#include "GdiplusTest.h"
#include "MObject.h"
#include "MSpinButton.h"

namespace {

// Records every notification code and every repaint kind: 'c' for a cell repaint, 'r'
// for a rebuild request.
class StepParent : public MObject {
public:
    LRESULT OnBaseMessage(UINT, UINT code, WPARAM, LPARAM) override {
        codes.push_back(code);
        return 0;
    }
    LRESULT OnControlUpdate(CRect, BOOL rebuild, MControl*) override {
        repaints += rebuild ? 'r' : 'c';
        return 0;
    }
    std::vector<UINT> codes;
    std::string repaints;
};

// A check box answers the pointer on its box and its label only: this one's box (its
// picture's cell, loaded from a skin in the program) spans the points the steps use.
struct CheckWithBox : CCheckButton {
    CheckWithBox(MObject* parent, UINT id, const CRect& rect) : CCheckButton(parent, id, rect, L"", TRUE, TRUE) {
        m_nImageWidth = rect.Width();
    }
};

enum Step { kMoveIn, kPress, kMoveOut, kReleaseOut, kMoveIn2, kReleaseNoPress, kPress2, kRelease, kDisable, kEnable };
constexpr int kSteps = 10;
const CRect kRect(20, 20, 80, 50);
const CPoint kInside(50, 35);
const CPoint kOutside(150, 90);

struct StepCase {
    const char* name;
    std::function<std::unique_ptr<MControl>(MObject*)> make;
    std::function<int(MControl&)> state;  // empty: the control does not tell its state
    int states[kSteps];
    const char* repaints[kSteps];
    UINT sent[kSteps];  // 0: none
};

template <typename Control>
std::function<int(MControl&)> StateOf() {
    return [](MControl& c) { return static_cast<Control&>(c).GetState(); };
}

const StepCase kCases[] = {
    // A release outside keeps the pressed look until a release inside; enabling and
    // disabling draw the swatch anew.
    {"CColorCombo",
     [](MObject* p) { return std::make_unique<CColorCombo>(p, 4, kRect, TRUE, TRUE); },
     StateOf<CColorCombo>(),
     {1, 2, 2, 2, 2, 1, 2, 1, 3, 0},
     {"c", "c", "", "", "", "c", "c", "c", "r", "r"},
     {0, 1, 0, 0, 0, 2, 1, 2, 0, 0}},
    // Enabling and disabling leave the look alone.
    {"CPhotoFrame",
     [](MObject* p) { return std::make_unique<CPhotoFrame>(p, 4, kRect, TRUE, TRUE); },
     StateOf<CPhotoFrame>(),
     {1, 2, 2, 0, 1, 1, 2, 1, 1, 1},
     {"c", "c", "", "c", "c", "", "c", "c", "", ""},
     {0, 1, 0, 0, 0, 0, 1, 2, 0, 0}},
    // The number box draws only the look of its state: every change is a rebuild.
    {"MSpinButton",
     [](MObject* p) { return std::make_unique<MSpinButton>(p, 4, kRect, TRUE, TRUE); },
     {},
     {},
     {"r", "r", "", "r", "r", "", "r", "r", "r", "r"},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    // A press shows the hover look; a click flips the switch, which draws it anew.
    {"CSwitchButton",
     [](MObject* p) { return std::make_unique<CSwitchButton>(p, 4, kRect, TRUE, TRUE); },
     StateOf<CSwitchButton>(),
     {1, 1, 1, 0, 1, 1, 1, 1, 3, 0},
     {"c", "", "", "c", "c", "", "", "r", "c", "c"},
     {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
    // Leaves the pressed look when the mouse leaves; every release inside is a click.
    {"CIconButton",
     [](MObject* p) { return std::make_unique<CIconButton>(p, 4, kRect, L"", TRUE, TRUE); },
     StateOf<CIconButton>(),
     {1, 2, 0, 0, 1, 2, 2, 2, 3, 0},
     {"c", "c", "c", "", "c", "c", "", "", "c", "c"},
     {0, 1, 0, 0, 0, 2, 1, 2, 0, 0}},
    // Checked, the box shows the cells 4 to 7.
    {"CCheckButton",
     [](MObject* p) { return std::make_unique<CheckWithBox>(p, 4, kRect); },
     StateOf<CCheckButton>(),
     {1, 2, 2, 0, 1, 1, 2, 5, 7, 4},
     {"c", "c", "", "c", "c", "", "c", "c", "c", "c"},
     {0, 0, 0, 0, 0, 0, 0, 2, 0, 0}},
};

void Apply(MControl& control, int step) {
    switch (step) {
    case kMoveIn: case kMoveIn2: control.OnControlMouseMove(0, kInside); break;
    case kPress: case kPress2: control.OnControlLButtonDown(MK_LBUTTON, kInside); break;
    case kMoveOut: control.OnControlMouseMove(MK_LBUTTON, kOutside); break;
    case kReleaseOut: control.OnControlLButtonUp(0, kOutside); break;
    case kReleaseNoPress: case kRelease: control.OnControlLButtonUp(0, kInside); break;
    case kDisable: control.SetControlEnabled(FALSE); break;
    case kEnable: control.SetControlEnabled(TRUE); break;
    }
}

class StateStepTest : public GdiplusTest {};

}  // namespace

TEST_F(StateStepTest, EachStepShowsItsStateWithTheRepaintItsControlAsksFor) {
    for (const StepCase& row : kCases) {
        SCOPED_TRACE(row.name);
        StepParent parent;
        std::unique_ptr<MControl> control = row.make(&parent);
        ASSERT_NE(nullptr, control);
        parent.repaints.clear();
        for (int step = 0; step < kSteps; ++step) {
            SCOPED_TRACE(step);
            parent.repaints.clear();
            parent.codes.clear();
            Apply(*control, step);
            if (row.state) {
                EXPECT_EQ(row.states[step], row.state(*control));
            }
            EXPECT_EQ(row.repaints[step], parent.repaints);
            EXPECT_EQ(row.sent[step] ? std::vector<UINT>{row.sent[step]} : std::vector<UINT>{}, parent.codes);
        }
    }
}
