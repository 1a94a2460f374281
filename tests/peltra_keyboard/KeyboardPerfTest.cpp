// The keys' performance values: every setter and getter as one table of cases on a small
// picture (two keys share code 4; checks are made by writing the published field under
// the lock), the precision rescale, and the repaint requests the parent receives.
#include <functional>
#include <vector>

#include "KeyboardTestSupport.h"

namespace {

// Runs a table of cases, each on a fresh three-key Picture: prepare sets the keys up, act calls
// the setters, and verify reads the records back. The repaint count is zeroed between prepare and
// act, so a case's number covers what act and verify ask for. Keys 0 and 2 share a code while key
// 1 has its own, which lets a case tell apart a setter that reaches the first key with a code,
// each key with it, the checked keys, or the whole picture. A last test repeats a few setters on a
// hidden picture.
constexpr int kShared = 4;  // the code of keys 0 and 2
constexpr int kOther = 5;   // key 1
// No key starts with this code; one case gives it to key 0.
constexpr int kUnknown = 77;

struct Picture {
    // Declared before the control, whose initialiser takes its address, and therefore destroyed
    // after it.
    RecordingParent parent;
    KeyboardCtrl ctrl{&parent, 9, CRect(0, 0, 300, 100), TRUE};
    // The keys keep their default distances 36, 2, 5, 2, 5, which the cases use as the sign of an
    // untouched key.
    Picture() {
        ctrl.AddKeyItem(L"A", L"", kShared, CRect(0, 0, 40, 40), L"", 0);
        ctrl.AddKeyItem(L"B", L"", kOther, CRect(40, 0, 80, 40), L"", 0);
        ctrl.AddKeyItem(L"A2", L"", kShared, CRect(80, 0, 120, 40), L"", 0);
    }
    // Takes a position in the list, not a code, and fetches the list on each call, so it still
    // works after a case has cleared and refilled the picture.
    KEY_INFO& Key(int i) { return *ctrl.GetKeyItems()[i]; }
    // Writes the field itself instead of calling a setter, so checking keys adds nothing to the
    // repaint count.
    void Check(std::initializer_list<int> indices) {
        ctrl.EnterCriSec();
        for (int i : indices) Key(i).checked = 1;
        ctrl.LeaveCriSec();
    }
};

struct PerfCase {
    const char* name;
    std::function<void(Picture&)> prepare;  // before the repaint count starts
    std::function<void(Picture&)> act;
    std::function<void(Picture&)> verify;
    // The exact number of requests expected, so one repaint too many fails as well as a missing
    // one.
    int repaints;
};

// Builds a precision that differs from the default in element 1 alone, the step that distances are
// counted in.
PRECISION Step(int step) {
    PRECISION p;
    p[1] = step;
    return p;
}

// These five fields are the ones a change of step rescales; the live travel and the rapid trigger
// word are left out of it.
void SetDistances(KEY_INFO& k, int actuation, int press, int release, int top, int bottom) {
    k.actuation = actuation;
    k.pressSensitivity = press;
    k.releaseSensitivity = release;
    k.topDeadZone = top;
    k.bottomDeadZone = bottom;
}

void ExpectDistances(const KEY_INFO& k, int actuation, int press, int release, int top, int bottom) {
    EXPECT_EQ(actuation, k.actuation);
    EXPECT_EQ(press, k.pressSensitivity);
    EXPECT_EQ(release, k.releaseSensitivity);
    EXPECT_EQ(top, k.topDeadZone);
    EXPECT_EQ(bottom, k.bottomDeadZone);
}

// Serves as an empty prepare or act. Where it is the act, the case tests a getter and expects no
// repaint.
const auto kNothing = [](Picture&) {};

// The number of arguments picks the SetKeyPerfInfo overload, and with it the keys reached. Nine
// values start with a code and go to the first key that has it, eight and seven go to the checked
// keys, six go to each key with the code, and four go to every key. A braced list holds nine-value
// entries, applied under one repaint.
const PerfCase kCases[] = {
    {"nine-value set by code reaches the first key only", kNothing,
     [](Picture& p) { p.ctrl.SetKeyPerfInfo(kShared, 3, 0x12, 40, 6, 7, 3, 8, 1); },
     [](Picture& p) {
         // The outputs start at -9, a value no key holds here, so an output the getter failed to
         // write shows up.
         int v[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
         p.ctrl.GetKeyPerfInfo(kShared, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
         const int want[8] = {3, 0x12, 40, 6, 7, 3, 8, 1};
         for (int i = 0; i < 8; ++i) EXPECT_EQ(want[i], v[i]) << "output " << i;
         // Key 2 has the same code but comes later in the list, so it keeps its defaults.
         EXPECT_EQ(36, p.Key(2).actuation);
         EXPECT_EQ(0, p.Key(2).switchType);
     },
     1},
    {"values of many keys at once reach each code's first key, with one repaint", kNothing,
     [](Picture& p) {
         // The entry with the unknown code is skipped without stopping the call, and the two real
         // ones still share a single repaint.
         p.ctrl.SetKeyPerfInfo({{kShared, 3, 0x12, 40, 6, 7, 3, 8, 1},
                                {kOther, 2, 0x31, 50, 4, 5, 6, 7, 0},
                                {kUnknown, 1, 0x11, 20, 2, 2, 2, 2, 1}});
     },
     [](Picture& p) {
         EXPECT_EQ(3, p.Key(0).switchType);
         EXPECT_EQ(0x12, p.Key(0).rapidTrigger);
         ExpectDistances(p.Key(0), 40, 6, 7, 3, 8);
         EXPECT_EQ(1, p.Key(0).deadZoneState);
         EXPECT_EQ(2, p.Key(1).switchType);
         EXPECT_EQ(0x31, p.Key(1).rapidTrigger);
         ExpectDistances(p.Key(1), 50, 4, 5, 6, 7);
         EXPECT_EQ(0, p.Key(1).deadZoneState);
         ExpectDistances(p.Key(2), 36, 2, 5, 2, 5);
         EXPECT_EQ(0, p.Key(2).switchType);
     },
     1},
    {"values of unknown keys only change nothing and ask for no repaint", kNothing,
     [](Picture& p) { p.ctrl.SetKeyPerfInfo({{kUnknown, 1, 0x11, 20, 2, 2, 2, 2, 1}}); },
     [](Picture& p) {
         for (int i : {0, 1, 2}) ExpectDistances(p.Key(i), 36, 2, 5, 2, 5);
     },
     0},
    {"a key whose code its owner changed is found by its new code, and the next key by the old",
     [](Picture& p) {
         p.ctrl.EnterCriSec();
         // The code is changed in the record without telling the control. Code 77 must now find
         // key 0, and code 4 must pass over it to key 2, so a lookup may not rely on what a key's
         // code was when it was added.
         p.Key(0).code = kUnknown;
         p.ctrl.LeaveCriSec();
     },
     [](Picture& p) {
         p.ctrl.SetKeyPerfInfo(kUnknown, 1, 0x11, 20, 2, 2, 2, 2, 1);
         p.ctrl.SetKeyPerfInfo({{kShared, 3, 0x12, 40, 6, 7, 3, 8, 1}});
     },
     [](Picture& p) {
         EXPECT_EQ(20, p.Key(0).actuation);
         EXPECT_EQ(40, p.Key(2).actuation);
         EXPECT_EQ(36, p.Key(1).actuation);
     },
     2},
    {"keys added after the picture was emptied are found by their codes",
     [](Picture& p) {
         p.ctrl.ClearItem();
         // The keys return in the opposite order, so code 4 moves from position 0 to position 1. A
         // position remembered from before ClearItem would send the values to B.
         p.ctrl.AddKeyItem(L"B", L"", kOther, CRect(0, 0, 40, 40), L"", 0);
         p.ctrl.AddKeyItem(L"A", L"", kShared, CRect(40, 0, 80, 40), L"", 0);
     },
     [](Picture& p) { p.ctrl.SetKeyPerfInfo({{kShared, 3, 0x12, 40, 6, 7, 3, 8, 1}}); },
     [](Picture& p) {
         EXPECT_EQ(40, p.Key(1).actuation);
         EXPECT_EQ(36, p.Key(0).actuation);
     },
     1},
    {"eight-value set on the checked keys", [](Picture& p) { p.Check({1}); },
     [](Picture& p) { p.ctrl.SetKeyPerfInfo(2, 0x31, 50, 3, 4, 6, 7, 1); },
     [](Picture& p) {
         EXPECT_EQ(2, p.Key(1).switchType);
         EXPECT_EQ(0x31, p.Key(1).rapidTrigger);
         ExpectDistances(p.Key(1), 50, 3, 4, 6, 7);
         EXPECT_EQ(1, p.Key(1).deadZoneState);
         ExpectDistances(p.Key(0), 36, 2, 5, 2, 5);
     },
     1},
    {"seven-value set changes the mode only: 0x32 and 0x132 give 0x31",
     [](Picture& p) {
         // Only the low four bits take the new mode and bits above the low byte are dropped: 0x32
         // gives 0x30 + 1 = 0x31, and 0x132 loses its 0x100 and gives 0x31 too.
         p.Check({0, 1});
         p.Key(0).rapidTrigger = 0x32;
         p.Key(1).rapidTrigger = 0x132;
     },
     [](Picture& p) { p.ctrl.SetKeyPerfInfo(1, 40, 3, 4, 6, 7, 1); },
     [](Picture& p) {
         EXPECT_EQ(0x31, p.Key(0).rapidTrigger);
         EXPECT_EQ(0x31, p.Key(1).rapidTrigger);
         ExpectDistances(p.Key(1), 40, 3, 4, 6, 7);
         EXPECT_EQ(0, p.Key(2).rapidTrigger);
     },
     1},
    {"six-value set with mode only 0 stores the whole word on every key with the code",
     [](Picture& p) { p.Key(0).rapidTrigger = 0x32; },
     [](Picture& p) { p.ctrl.SetKeyPerfInfo(kShared, 0x21, 44, 9, 9, 0); },
     [](Picture& p) {
         for (int i : {0, 2}) {
             // With the last argument 0 the word is stored whole, so 0x32 on key 0 becomes 0x21
             // with nothing kept of it.
             EXPECT_EQ(0x21, p.Key(i).rapidTrigger) << i;
             EXPECT_EQ(44, p.Key(i).actuation) << i;
             // The two 9s passed in are ignored in this form, and the sensitivities keep their
             // defaults.
             EXPECT_EQ(2, p.Key(i).pressSensitivity) << i;
             EXPECT_EQ(5, p.Key(i).releaseSensitivity) << i;
         }
         EXPECT_EQ(36, p.Key(1).actuation);
     },
     1},
    {"six-value set with mode only changes mode and sensitivities",
     [](Picture& p) { p.Key(2).rapidTrigger = 0x132; },
     [](Picture& p) { p.ctrl.SetKeyPerfInfo(kShared, 2, 44, 8, 9, 1); },
     [](Picture& p) {
         EXPECT_EQ(0x02, p.Key(0).rapidTrigger);
         // Mode 2 replaces the low four bits of 0x132 and the 0x100 is dropped, which leaves 0x32.
         // Key 0 started from 0 and so gets a plain 0x02.
         EXPECT_EQ(0x32, p.Key(2).rapidTrigger);
         EXPECT_EQ(8, p.Key(2).pressSensitivity);
         EXPECT_EQ(9, p.Key(2).releaseSensitivity);
     },
     1},
    {"four-value set reaches every key", kNothing, [](Picture& p) { p.ctrl.SetKeyPerfInfo(0x11, 20, 3, 4); },
     [](Picture& p) {
         for (int i : {0, 1, 2}) {
             EXPECT_EQ(0x11, p.Key(i).rapidTrigger) << i;
             EXPECT_EQ(20, p.Key(i).actuation) << i;
             EXPECT_EQ(3, p.Key(i).pressSensitivity) << i;
             EXPECT_EQ(4, p.Key(i).releaseSensitivity) << i;
         }
     },
     1},
    {"actuation of the checked keys, none checked, still repaints", kNothing,
     [](Picture& p) { p.ctrl.SetKeyActuation(50); },
     [](Picture& p) {
         // The repaint is asked for even though no key was checked, unlike the setters by code,
         // which stay quiet when they find no key.
         for (int i : {0, 1, 2}) EXPECT_EQ(36, p.Key(i).actuation);
     },
     1},
    {"live travel of the first key with the code", kNothing, [](Picture& p) { p.ctrl.SetKeyActuation(kShared, 40); },
     [](Picture& p) {
         // The overload with a code writes the live travel and leaves the actuation setting at 36,
         // while the one-argument overload writes the actuation.
         EXPECT_EQ(40, p.Key(0).liveTravel);
         EXPECT_EQ(0, p.Key(2).liveTravel);
         EXPECT_EQ(36, p.Key(0).actuation);
     },
     1},
    {"rapid trigger of the checked keys keeps the flags",
     [](Picture& p) {
         p.Check({2});
         p.Key(2).rapidTrigger = 0x51;
     },
     [](Picture& p) { p.ctrl.SetKeyRapidTrigger(3, 7, 8); },
     [](Picture& p) {
         // The new mode 3 replaces the 1 in 0x51 and the upper 0x50 stays.
         EXPECT_EQ(0x53, p.Key(2).rapidTrigger);
         EXPECT_EQ(7, p.Key(2).pressSensitivity);
         EXPECT_EQ(8, p.Key(2).releaseSensitivity);
         EXPECT_EQ(0, p.Key(0).rapidTrigger);
     },
     1},
    {"bottom dead zone and switch type of every key, switch type of the checked keys",
     [](Picture& p) { p.Check({1}); },
     [](Picture& p) {
         p.ctrl.SetBottomrapidtrigger(1, 9);
         // Sets 4 on every key, so it must come before the next call; the other way round it would
         // overwrite the 2 given to checked key 1.
         p.ctrl.SetKeyPerfSwitchType(4);
         p.ctrl.SetKeySwitchType(2);
     },
     [](Picture& p) {
         for (int i : {0, 1, 2}) {
             EXPECT_EQ(1, p.Key(i).deadZoneState) << i;
             EXPECT_EQ(9, p.Key(i).bottomDeadZone) << i;
             EXPECT_EQ(i == 1 ? 2 : 4, p.Key(i).switchType) << i;
         }
     },
     3},
    {"switch type of checked keys: the same 1, differing -2",
     [](Picture& p) {
         p.Check({0, 1});
         p.Key(0).switchType = 1;
         p.Key(1).switchType = 1;
     },
     kNothing,
     [](Picture& p) {
         EXPECT_EQ(1, p.ctrl.GetKeySwicthType());
         // Changes one of the two checked keys after the first reading, which turns the common
         // answer into the mixed one.
         p.Key(1).switchType = 2;
         EXPECT_EQ(-2, p.ctrl.GetKeySwicthType());
     },
     0},
    {"switch type with no checked key is -1", kNothing, kNothing,
     [](Picture& p) { EXPECT_EQ(-1, p.ctrl.GetKeySwicthType()); }, 0},
    {"dead-zone values clamp the actuation: 1 to 2, 172 to 170",
     [](Picture& p) {
         p.Check({0, 1});
         p.Key(0).actuation = 1;
         // With a top zone of 2 and a bottom zone of 5, the actuation must lie between 2 and 175 -
         // 5 = 170, so 172 comes down to 170 and 1 goes up to 2.
         p.Key(1).actuation = 172;
         p.Key(2).actuation = 1;
     },
     [](Picture& p) { p.ctrl.SetDeadZoneValue(2, 5, 1); },
     [](Picture& p) {
         EXPECT_EQ(2, p.Key(0).actuation);
         EXPECT_EQ(170, p.Key(1).actuation);
         EXPECT_EQ(1, p.Key(2).actuation) << "not checked";
         EXPECT_EQ(1, p.Key(1).deadZoneState);
     },
     1},
    {"dead zones off lower 180 to the full travel 175",
     [](Picture& p) {
         p.Check({0});
         p.Key(0).actuation = 180;
     },
     [](Picture& p) {
         // With both zones at 0 the whole travel is open, and the upper bound becomes 175 - 0 =
         // 175.
         p.ctrl.SetDeadZoneValue(0, 0, 1);
         p.ctrl.SetDeadZoneState(0);
     },
     [](Picture& p) {
         EXPECT_EQ(175, p.Key(0).actuation);
         EXPECT_EQ(0, p.Key(0).topDeadZone);
         EXPECT_EQ(0, p.Key(0).deadZoneState);
     },
     2},
    {"calibration maximum only rises", kNothing,
     [](Picture& p) {
         p.ctrl.SetKeyCalibration(kShared, 30, 1, 250, 120);
         // Travel, status and distance take the second values even where they are lower, but the
         // maximum stays at 120 because 100 is below it.
         p.ctrl.SetKeyCalibration(kShared, 20, 255, 300, 100);
     },
     [](Picture& p) {
         const KEY_INFO& k = p.Key(0);
         EXPECT_EQ(20, k.calibrationTravel);
         EXPECT_EQ(255, k.calibrationStatus);
         EXPECT_EQ(300, k.calibrationDistance);
         EXPECT_EQ(120, k.calibrationMaximum);
         EXPECT_EQ(0, p.Key(2).calibrationMaximum);
     },
     2},
    {"calibration reset clears every key",
     [](Picture& p) {
         // Two keys with different codes are filled, so a reset that reached one code alone would
         // be noticed.
         p.ctrl.SetKeyCalibration(kShared, 30, 1, 250, 120);
         p.ctrl.SetKeyCalibration(kOther, 30, 1, 250, 90);
     },
     [](Picture& p) { p.ctrl.ResetKeyCalibration(); },
     [](Picture& p) {
         for (int i : {0, 1}) {
             const KEY_INFO& k = p.Key(i);
             EXPECT_EQ(0, k.calibrationTravel);
             EXPECT_EQ(0, k.calibrationStatus);
             EXPECT_EQ(0, k.calibrationDistance);
             EXPECT_EQ(0, k.calibrationMaximum);
         }
     },
     1},
    {"step 2 to 1 doubles the distances", [](Picture& p) { SetDistances(p.Key(1), 36, 2, 5, 2, 5); },
     [](Picture& p) { p.ctrl.SetPrecision(Step(1)); },
     [](Picture& p) {
         // Distances scale by old step over new step, here 2 / 1, so that they keep the same
         // length: 36 becomes 72 and 5 becomes 10.
         ExpectDistances(p.Key(1), 72, 4, 10, 4, 10);
         EXPECT_EQ(1, p.ctrl.GetPrecision()[1]);
     },
     1},
    {"step 2 to 3 truncates in single precision",
     [](Picture& p) {
         // The factor is 2 / 3 and fractions are cut off: 36 gives 24, 2 gives 1.33 and so 1, 5
         // gives 3, and 26 gives 17.33 and so 17.
         SetDistances(p.Key(1), 36, 2, 5, 26, 5);
         p.Key(1).rapidTrigger = 0x31;
         p.Key(1).liveTravel = 40;
     },
     [](Picture& p) { p.ctrl.SetPrecision(Step(3)); },
     [](Picture& p) {
         ExpectDistances(p.Key(1), 24, 1, 3, 17, 3);
         EXPECT_EQ(0x31, p.Key(1).rapidTrigger);
         EXPECT_EQ(40, p.Key(1).liveTravel);
     },
     1},
    {"the same step changes nothing", [](Picture& p) { SetDistances(p.Key(1), 37, 3, 7, 26, 9); },
     [](Picture& p) { p.ctrl.SetPrecision(Step(2)); },
     [](Picture& p) { ExpectDistances(p.Key(1), 37, 3, 7, 26, 9); }, 1},
    {"a step of 0 or below is refused", kNothing,
     [](Picture& p) {
         // The new step is the divisor of the rescale, so 0 has no result. A refused step is not
         // stored and asks for no repaint, whereas setting the same step again still asks for one.
         p.ctrl.SetPrecision(Step(0));
         p.ctrl.SetPrecision(Step(-2));
     },
     [](Picture& p) {
         EXPECT_EQ(2, p.ctrl.GetPrecision()[1]);
         ExpectDistances(p.Key(0), 36, 2, 5, 2, 5);
     },
     0},
    {"an unknown code changes nothing and asks for no repaint", kNothing,
     [](Picture& p) {
         p.ctrl.SetKeyPerfInfo(kUnknown, 3, 0x12, 40, 6, 7, 3, 8, 1);
         p.ctrl.SetKeyActuation(kUnknown, 40);
         p.ctrl.SetKeyCalibration(kUnknown, 30, 1, 250, 120);
         p.ctrl.SetKeyColor(kUnknown, 0xFF);
     },
     [](Picture& p) {
         int word = -9;
         p.ctrl.GetKeyPerfInfo(kUnknown, word);
         // The getters leave their outputs alone when no key has the code, so a caller must set
         // them to something first.
         EXPECT_EQ(-9, word);
         int v[8] = {-9, -9, -9, -9, -9, -9, -9, -9};
         p.ctrl.GetKeyPerfInfo(kUnknown, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
         for (int x : v) EXPECT_EQ(-9, x);
         for (int i : {0, 1, 2}) {
             ExpectDistances(p.Key(i), 36, 2, 5, 2, 5);
             EXPECT_EQ(0, p.Key(i).liveTravel);
             EXPECT_EQ(0, p.Key(i).calibrationMaximum);
             EXPECT_EQ(0u, p.Key(i).color);
         }
     },
     0},
};

class KeyboardPerfTest : public KeyboardTest {};

TEST_F(KeyboardPerfTest, EveryOperationAsATable) {
    for (const PerfCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        c.prepare(picture);
        // Adding keys and the calls in prepare may already have asked for repaints, which do not
        // belong to the case.
        picture.parent.repaints = 0;
        c.act(picture);
        c.verify(picture);
        EXPECT_EQ(c.repaints, picture.parent.repaints);
        // A case that expects no repaint has no last control to compare.
        if (c.repaints > 0) {
            EXPECT_EQ(&picture.ctrl, picture.parent.lastControl);
        }
    }
}

TEST_F(KeyboardPerfTest, HiddenPictureAsksForNoRepaint) {
    Picture picture;
    picture.ctrl.SetControlVisible(FALSE);
    // Hiding the picture may itself reach the parent, so the count starts after it.
    picture.parent.repaints = 0;
    picture.ctrl.SetKeyActuation(50);
    picture.ctrl.SetShowActuation(1);
    picture.ctrl.SetKeyActuation(kShared, 12);
    EXPECT_EQ(0, picture.parent.repaints);
    // Hiding holds back the repaint, not the change: the live travel is stored all the same.
    EXPECT_EQ(12, picture.Key(0).liveTravel);
}

}  // namespace
