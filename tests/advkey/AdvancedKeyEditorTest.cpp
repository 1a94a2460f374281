// The advanced-key editor as a real child window under Wine: the key-choice stage, Next
// with too few keys, the pair and binding panels driven with real mouse messages, what
// Apply stores and posts, what a stored key loads back, and the help window's text.
#include "AdvancedKeyValues.h"
#include "AppMessage.h"
#include "CCheckButton.h"
#include "ContrastRatio.h"
#include "CustomKeyDKSDlg.h"
#include "CustomKeyDKSTipsDlg.h"
#include "KeyMTCtrl.h"
#include "KeySlotEditor.h"
#include "KeySOCDCtrl.h"
#include "LanguageText.h"
#include "MControlFont.h"
#include "MSlider.h"
#include "MText.h"
#include "Manager.h"
#include "OpenDatabaseTest.h"
#include "GdiplusSession.h"
#include "Pump.h"
#include "WindowPicture.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the advanced-key editor as a child of a recording popup and judges it by what it shows,
// posts and stores. A test usually stores a key or starts a new one, opens the editor through
// OpenEditor, which also pumps the messages, and then clicks controls by id. Apply and Cancel
// reach the host as messages, and the one for a saved key carries the id under which its row is
// read back. Test and editor share the process-wide settings database, so the fixture opens it
// before any window and closes it after them. Tests that go through several cases replace the
// editor object between them.
constexpr int kProfile = 2;
// The first key lies in the low 16 bits and the second in the high 16, which gives 0x0016001A. A
// value with an empty high half is a pair with one key still to be chosen.
constexpr int kPair = 26 | (22 << 16);   // W and S

// The main window's stand-in: a popup that records what the editor posts to it.
class HostWindow : public MDialog {
public:
    HWND Open() {
        HWND hwnd = Create(nullptr, L"AdvancedKeyEditorHost", WS_POPUP | WS_VISIBLE, 0, CRect(10, 10, 1270, 410));
        if (hwnd) EnableWndDrag(FALSE);
        return hwnd;
    }
    LRESULT OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Recording just these three messages keeps paint and mouse traffic out of the list, so a
        // test can compare the whole of it. Each message still goes on to MDialog. Only lParam is
        // kept, which is where the id of a saved key travels.
        if (msg == WM_ADVKEY_SAVED || msg == WM_ADVKEY_CANCELLED || msg == WM_DRAGOVER_NOTIFY)
            posted.emplace_back(msg, lParam);
        return MDialog::OnWindowMessage(msg, wParam, lParam);
    }
    HWND Hwnd() const { return m_hWnd; }
    std::vector<std::pair<UINT, LPARAM>> posted;
};

// What a click or an opening causes, handled.
void Pump() { PumpFor(25); }

class AdvancedKeyEditorTest : public OpenDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(gdiplus.Started());
        ASSERT_TRUE(SettingsDatabase::GetInstance().Open(folder.Path(), L"Vexa"));
        ASSERT_TRUE(host.Open());
        // The hook belongs to the class and not to one editor, and it captures this, so TearDown
        // has to take it off before the fixture goes.
        CustomKeyDKSDlg::SetChoiceMessage([this](HWND, const CString& text, const CString& title) {
            messages.emplace_back(text.str(), title.str());
        });
    }
    void TearDown() override {
        // A test may have destroyed its editor already, and TearDown also runs after a SetUp that
        // failed halfway, so the window is looked for first. The child goes before its host.
        if (editor->GetSafeHwnd()) editor->DestroyWindow();
        host.DestroyWindow();
        CustomKeyDKSDlg::SetChoiceMessage(nullptr);
        SettingsDatabase::GetInstance().Close();
    }
    // With newKey 1 the editor starts at the key choice; with 0 and a key value it opens on the
    // kind's panel at once. A macroId of 0 means that no stored key is loaded. A failed assertion
    // in here leaves only this helper, and the test itself runs on.
    void OpenEditor(int kind, int keyValue, int macroId, int newKey) {
        editor->SetEditTarget(kind, kProfile, keyValue, macroId, newKey);
        ASSERT_TRUE(editor->CreateChildWindow(host.Hwnd(), CRect(0, 50, 1240, 392)));
        Pump();
    }
    // A left click in the middle of the editor's control, as the mouse sends it.
    void Click(UINT id) {
        MControl* control = editor->GetControl(id);
        ASSERT_NE(control, nullptr) << "control " << id;
        // Without this check a click on a hidden control would go to whatever else lies at that
        // place, and the test would fail later for a reason hard to trace.
        ASSERT_TRUE(control->IsVisible()) << "control " << id;
        const CRect r = control->GetRect();
        // The control's rectangle is already in the editor's client coordinates, which is what the
        // mouse messages carry, so no conversion is needed.
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::SendMessageW(editor->GetSafeHwnd(), WM_MOUSEMOVE, 0, at);
        ::SendMessageW(editor->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageW(editor->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        Pump();
    }
    CString Title(UINT id) {
        auto* control = dynamic_cast<MControlFont*>(editor->GetControl(id));
        // A missing control, or one without a title, gives a text of its own, so a comparison
        // fails with a readable message and not on a null pointer.
        return control ? control->GetTitle() : CString(L"<none>");
    }
    bool Visible(UINT id) {
        MControl* control = editor->GetControl(id);
        // False for a control that does not exist as well as for a hidden one; a test that must
        // tell the two apart asks GetControl itself.
        return control && control->IsVisible();
    }
    // The editor's picture, saved into test-output/.
    WindowPicture Screenshot(const wchar_t* name) {
        WindowPicture picture = SaveWindowPicture(editor->GetSafeHwnd(), name);
        EXPECT_FALSE(picture.Empty()) << "no paint of the editor";
        return picture;
    }
    // How many colours the control's area shows in the picture: 1 where nothing of it is
    // drawn on the editor's plain fill, more where its text or frame is.
    size_t ColoursOf(const WindowPicture& picture, UINT id) {
        MControl* control = editor->GetControl(id);
        // A missing control counts 0 colours and so fails every "more than" check made on it.
        return control ? picture.ColourCount(control->GetRect()) : 0;
    }
    MagneticKeyRecord Stored(int id) {
        MagneticKeyRecord key;
        EXPECT_TRUE(SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKey(id, key));
        return key;
    }
    // Writes the row directly, past the editor, so a test can load values that the editor did not
    // produce. The answer is the new row's id, or 0 when it was not stored.
    int StoreKey(int type, int keyValue, int key1, int key2, int reserved) {
        MagneticKeyRecord key;
        key.profile = kProfile;
        key.macro_type = type;
        key.key_value = keyValue;
        key.key1_value = key1;
        key.key2_value = key2;
        key.reserved = reserved;
        return SettingsDatabase::GetInstance().KeyAssignments().InsertMagneticKey(key);
    }
    // Gives the id of the first checked radio button in the run, or 0 when none is checked. A
    // count of 0 also gives 0, which is how a panel without radio buttons passes through the same
    // check.
    int Checked(UINT first, int count) {
        for (int i = 0; i < count; ++i)
            if (auto* radio = dynamic_cast<CRadioButton*>(editor->GetControl(first + i)); radio && radio->GetCheck())
                return first + i;
        return 0;
    }

    // Declared before the windows because members are destroyed in reverse order: GDI+ has to
    // outlive the host and the editor, whose controls draw with it.
    GdiplusSession gdiplus;
    HostWindow host;
    std::unique_ptr<CustomKeyDKSDlg> editor = std::make_unique<CustomKeyDKSDlg>();
    std::vector<std::pair<std::wstring, std::wstring>> messages;
};

CString Text(int id) { return GetLanguageText(L"KB.DIALOG", id); }

// Whether a text control shows its whole title in its rectangle, measured as the control
// draws it: on one line, or wrapped when the control wraps.
bool TitleFits(MControlFont& text) {
    Gdiplus::FontFamily* family = text.GetFontFamily(text.GetTextFont());
    if (!family) return false;
    const Gdiplus::Font font(family, static_cast<Gdiplus::REAL>(text.GetFontWidth()), text.GetFontStyle(),
                             Gdiplus::UnitPixel);
    const CRect rect = text.GetRect();
    const CString title = text.GetTitle();
    auto* label = dynamic_cast<MText*>(&text);
    const bool wraps = label && label->IsMultiLine();
    HDC screen = ::GetDC(nullptr);
    Gdiplus::RectF box;
    {
        // The inner block ends the Graphics object before its device context is released below.
        Gdiplus::Graphics graphics(screen);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
        const Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsMeasureTrailingSpaces |
                                           (wraps ? 0 : Gdiplus::StringFormatFlagsNoWrap));
        const Gdiplus::RectF layout(0.0f, 0.0f, wraps ? static_cast<Gdiplus::REAL>(rect.Width()) : 10000.0f, 10000.0f);
        graphics.MeasureString(title.GetString(), title.GetLength(), &font, layout, &format, &box);
    }
    ::ReleaseDC(nullptr, screen);
    return box.Width <= rect.Width() && box.Height <= rect.Height();
}

// Each channel must be above 160, so 0xB0B0B0 counts as ink while 0xFFFF80 does not, its blue
// being 128. The shifts bind tighter than the masks, so no further brackets are needed.
bool IsLightInk(DWORD rgb) { return (rgb >> 16 & 0xFF) > 0xA0 && (rgb >> 8 & 0xFF) > 0xA0 && (rgb & 0xFF) > 0xA0; }

}  // namespace

TEST_F(AdvancedKeyEditorTest, PairChoiceNeedsBothKeysThenShowsThePanelAndStoresItsDefaults) {
    OpenEditor(kEditSocd, 0, 0, 1);
    EXPECT_TRUE(Visible(CustomKeyDKSDlg::kIdPickedKeys));
    EXPECT_TRUE(Visible(CustomKeyDKSDlg::kIdSecondKeyLabel));
    // At the key choice the Apply button has not even been created, which is more than being
    // hidden.
    EXPECT_EQ(editor->GetControl(CustomKeyDKSDlg::kIdApply), nullptr);

    // The high half of the value is 0 here, so the pair is incomplete: Next must show its message
    // and stay at the key choice.
    editor->SetPickedKeys(26);   // one key of the pair
    Click(CustomKeyDKSDlg::kIdNext);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], std::make_pair(Text(2100).str(), Text(2101).str()));
    EXPECT_TRUE(editor->ChoosingKeys());
    editor->SetPickedKeys(kPair);
    // The choice stage shows the picked pair and its Next button, no panel yet.
    const WindowPicture choice = Screenshot(L"advkey_editor_key_choice.png");
    EXPECT_GT(ColoursOf(choice, CustomKeyDKSDlg::kIdPickedKeys), 2u);
    EXPECT_GT(ColoursOf(choice, CustomKeyDKSDlg::kIdNext), 2u);

    Click(CustomKeyDKSDlg::kIdNext);
    EXPECT_FALSE(editor->ChoosingKeys());
    EXPECT_FALSE(Visible(CustomKeyDKSDlg::kIdPickedKeys));
    EXPECT_TRUE(Visible(CustomKeyDKSDlg::kIdApply));
    // Comparing the whole list shows both that moving on to the panel posts this notice once and
    // that nothing has been saved yet.
    EXPECT_EQ(host.posted, (std::vector<std::pair<UINT, LPARAM>>{{WM_DRAGOVER_NOTIFY, 0}}));
    EXPECT_EQ(Checked(CustomKeyDKSDlg::kIdSocdRadio0, 4), 87);
    // The panel's choices and its Apply button are drawn; the key choice is gone.
    const WindowPicture panel = Screenshot(L"advkey_editor_socd_panel.png");
    for (UINT id = CustomKeyDKSDlg::kIdSocdRadio0; id < CustomKeyDKSDlg::kIdSocdRadio0 + 4; ++id)
        EXPECT_GT(ColoursOf(panel, id), 2u) << id;
    EXPECT_GT(ColoursOf(panel, CustomKeyDKSDlg::kIdApply), 2u);
    EXPECT_NE(panel.pixels, choice.pixels);

    Click(CustomKeyDKSDlg::kIdApply);
    ASSERT_EQ(host.posted.size(), 2u);
    EXPECT_EQ(host.posted[1].first, static_cast<UINT>(WM_ADVKEY_SAVED));
    // The id comes from the message itself, so this also proves that the host is told of a row
    // that exists.
    const MagneticKeyRecord key = Stored(static_cast<int>(host.posted[1].second));
    // An untouched panel stores mode 0, a travel of 75 steps (1.50 mm at 0.02 mm each) and 10 in
    // both halves of key2_value.
    EXPECT_EQ(std::make_tuple(key.profile, key.key_value, key.macro_type, key.key1_value, key.key2_value, key.reserved),
              std::make_tuple(kProfile, kPair, 18, 0, 0x000A000A, 75));
}

TEST_F(AdvancedKeyEditorTest, SingleKeyKindsNeedTheirKeyAndCancelTellsTheMainWindow) {
    OpenEditor(kEditMt, 0, 0, 1);
    EXPECT_FALSE(Visible(CustomKeyDKSDlg::kIdSecondKeyLabel));
    // Nothing has been picked yet, so one message is expected and the editor stays at the key
    // choice.
    Click(CustomKeyDKSDlg::kIdNext);
    EXPECT_EQ(messages.size(), 1u);
    editor->SetPickedKeys(4);
    Click(CustomKeyDKSDlg::kIdNext);
    ASSERT_FALSE(editor->ChoosingKeys());

    // MT with one slot filled stores nothing and stays open.
    auto* slots = dynamic_cast<KeyMTCtrl*>(editor->GetControl(CustomKeyDKSDlg::kIdMtSlots));
    ASSERT_NE(slots, nullptr);
    // Only the first of the two slots is filled, which leaves the binding incomplete for the Apply
    // below.
    slots->SetItemValue(0, L"A", 4, 0);
    // The slots show the key put in the first.
    const WindowPicture panel = Screenshot(L"advkey_editor_mt_panel.png");
    EXPECT_GT(ColoursOf(panel, CustomKeyDKSDlg::kIdMtSlots), 2u);
    EXPECT_GT(ColoursOf(panel, CustomKeyDKSDlg::kIdHoldSlider), 1u);
    Click(CustomKeyDKSDlg::kIdApply);
    // The list still holds just the notice from leaving the key choice, so the incomplete binding
    // was not reported as saved.
    EXPECT_EQ(host.posted, (std::vector<std::pair<UINT, LPARAM>>{{WM_DRAGOVER_NOTIFY, 0}}));

    auto* hold = dynamic_cast<MSlider*>(editor->GetControl(CustomKeyDKSDlg::kIdHoldSlider));
    ASSERT_NE(hold, nullptr);
    // Moved away from 20 first, so that the reset has something to undo. The label counts 10 ms a
    // step: position 20 reads 200ms.
    hold->SetProgress(55);
    Click(CustomKeyDKSDlg::kIdHoldReset);
    EXPECT_EQ(hold->GetProgress(), 20);
    EXPECT_EQ(Title(CustomKeyDKSDlg::kIdHoldLabel), CString(L"200ms"));

    Click(CustomKeyDKSDlg::kIdCancel);
    EXPECT_EQ(host.posted.back(), std::make_pair(static_cast<UINT>(WM_ADVKEY_CANCELLED), LPARAM(0)));
    RecordList<MagneticKeyRecord> keys;
    // Checked after both the refused Apply and the Cancel, so neither of them may have left a row.
    EXPECT_EQ(SettingsDatabase::GetInstance().KeyAssignments().GetMagneticKeysOfProfile(kProfile, keys).Rows(), 0);
}

TEST_F(AdvancedKeyEditorTest, StoredPairKeysLoadIntoTheirPanels) {
    struct LoadCase {
        int kind, key1, key2, reserved;
        UINT firstRadio;
        int radios, checked;
        UINT slider;
        int position;
        UINT label;
        const wchar_t* text;
    };
    // The upper four bits of key1 choose the radio button: 0x25 gives mode 2, which is 87 + 2 =
    // 89. SOCD and RS show the reserved travel, 90 steps being 1.80 mm. OKS shows a half of key2:
    // binding only the second key (49, or 0x31) takes the high half of 0x00140033, which is 20
    // steps or 0.40 mm, and not the low half's 51.
    const LoadCase cases[] = {
        {kEditSocd, 0x25, 0x000A000A, 90, 87, 4, 89, 97, 90, 96, L"1.80mm"},
        {kEditOks, 49, 0x00140033, 120, 131, 3, 133, 137, 20, 138, L"0.40mm"},
        {kEditOks, 33, 0x00330033, 120, 131, 3, 132, 137, 51, 138, L"1.02mm"},
        {kEditRs, 0, 0x000A000A, 150, 0, 0, 0, 117, 150, 118, L"3.00mm"},
    };
    for (const LoadCase& c : cases) {
        // The editor's kinds lie 13 below the stored macro types, where SOCD is 18 and OKS is 19.
        const int id = StoreKey(c.kind + 13, kPair, c.key1, c.key2, c.reserved);
        OpenEditor(c.kind, kPair, id, 0);
        EXPECT_EQ(Checked(c.firstRadio, c.radios), static_cast<int>(c.checked)) << c.kind;
        auto* slider = dynamic_cast<MSlider*>(editor->GetControl(c.slider));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetProgress(), c.position) << c.kind;
        EXPECT_EQ(Title(c.label), CString(c.text)) << c.kind;

        // Apply keeps the id and rewrites the row in place.
        Click(CustomKeyDKSDlg::kIdApply);
        EXPECT_EQ(host.posted.back(), std::make_pair(static_cast<UINT>(WM_ADVKEY_SAVED), LPARAM(id)));
        // For OKS the slider stands at 20 or 51 while reserved is 120, so this shows that Apply
        // does not write the slider's position over it.
        EXPECT_EQ(Stored(id).reserved, c.reserved);
        editor->DestroyWindow();
        // Each case gets a new object, so nothing loaded for one kind can carry over into the
        // next.
        editor = std::make_unique<CustomKeyDKSDlg>();
    }
}

TEST_F(AdvancedKeyEditorTest, HelpWindowJoinsTheKindsThreeTexts) {
    const CString mt = CustomKeyDKSTipsDlg::BodyText(kEditMt);
    EXPECT_EQ(mt, Text(726) + L"\n\n" + Text(727) + L"\n\n" + Text(728));
    // No paragraph line starts with a space, in either language.
    for (int language : {1033, 2052}) {
        // The language is a process-wide setting that the texts are read by, so it has to be set
        // before they are fetched and put back to 1033 after the loop for the tests that follow.
        g_nLanguageId = language;
        for (int kind : {kEditDks, kEditMt, kEditTgl}) {
            const std::wstring body = CustomKeyDKSTipsDlg::BodyText(kind).GetString();
            EXPECT_FALSE(body.empty());
            for (size_t at = 0; at < body.size(); ++at) {
                // A line begins at the first character and after each line break, so the empty
                // lines between the paragraphs are looked at too.
                if (at == 0 || body[at - 1] == L'\n') {
                    EXPECT_NE(body[at], L' ') << language << " kind " << kind << " at " << at;
                }
            }
        }
    }
    g_nLanguageId = 1033;
    EXPECT_EQ(CustomKeyDKSTipsDlg::HeadingText(kEditTgl), Text(722));
    CustomKeyDKSTipsDlg tips(kEditDks);
    // Created without the modal loop of Show, so the test can go on and read the window's body
    // text while it is open.
    HWND window = tips.CreateTipsWindow(host.Hwnd());
    ASSERT_TRUE(window);
    Pump();
    EXPECT_EQ(dynamic_cast<MControlFont*>(tips.GetControl(CustomKeyDKSTipsDlg::kIdBody))->GetTitle(), CustomKeyDKSTipsDlg::BodyText(kEditDks));
    tips.DestroyWindow();
}

// A pair mode naming a key reads the same in the editor as on the key page's labels, in
// the form of the interface's language.
TEST_F(AdvancedKeyEditorTest, PairModesNamingAKeyUseTheLanguagesForm) {
    struct ModeCase {
        int language, kind;
        UINT radio;
        const wchar_t* title;
    };
    const ModeCase cases[] = {
        {1033, kEditSocd, CustomKeyDKSDlg::kIdSocdRadio0 + 1, L"Priority (W-key)"},
        {1033, kEditSocd, CustomKeyDKSDlg::kIdSocdRadio0 + 2, L"Priority (S-key)"},
        {1033, kEditOks, CustomKeyDKSDlg::kIdOksRadio0 + 2, L"One-way binding (S-key)"},
        {2052, kEditSocd, CustomKeyDKSDlg::kIdSocdRadio0 + 1, L"\u4F18\u5148\uFF08W\u952E\uFF09"},
        {2052, kEditOks, CustomKeyDKSDlg::kIdOksRadio0 + 1, L"\u5355\u5411\u7ED1\u5B9A\uFF08W\u952E\uFF09"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.radio);
        g_nLanguageId = c.language;
        const int id = StoreKey(c.kind + 13, kPair, 0, 0, 75);
        OpenEditor(c.kind, kPair, id, 0);
        EXPECT_EQ(std::wstring(Title(c.radio).GetString()), c.title);
        // In both panels the button naming the first key has an even id and the one naming the
        // second an odd id: 88 and 89 for SOCD, 132 and 133 for OKS. The parity therefore picks W
        // or S for the expected text.
        EXPECT_EQ(KeyModeText(c.kind == kEditSocd ? 776 : 792, c.radio % 2 ? L"S" : L"W", c.kind == kEditSocd ? 777 : 786),
                  Title(c.radio));
        editor->DestroyWindow();
        editor = std::make_unique<CustomKeyDKSDlg>();
    }
    g_nLanguageId = 1033;
}

// The hint lines of the MT, TGL, RS and SOCD panels reach 4.5:1 against the editor's
// fill they are drawn on (their grey read 3.7:1 there).
TEST_F(AdvancedKeyEditorTest, TheHintLinesReadOnTheEditorsFill) {
    const struct {
        const char* name;
        int kind, keyValue;
        std::vector<UINT> hints;
    } cases[] = {
        {"MT", kEditMt, 4, {CustomKeyDKSDlg::kIdMtText, CustomKeyDKSDlg::kIdHoldNote}},
        {"TGL", kEditTgl, 4, {CustomKeyDKSDlg::kIdMtText}},
        {"RS", kEditRs, kPair, {CustomKeyDKSDlg::kIdRsNote}},
        {"SOCD", kEditSocd, kPair, {CustomKeyDKSDlg::kIdSocdActNote}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = StoreKey(c.kind + 13, c.keyValue, 0, 0, 75);
        OpenEditor(c.kind, c.keyValue, id, 0);
        // Taken while the editor is open, since the colours below are read from this picture and
        // the places from the live controls.
        const WindowPicture panel = Screenshot(L"advkey_editor_hint_lines.png");
        for (UINT hint : c.hints) {
            SCOPED_TRACE(hint);
            auto* text = dynamic_cast<MControlFont*>(editor->GetControl(hint));
            ASSERT_NE(text, nullptr);
            ASSERT_TRUE(text->IsVisible());
            // What the text is drawn on: the colour most of its place shows.
            std::map<DWORD, int> counts;
            const CRect place = text->GetRect();
            for (int y = place.top; y < place.bottom; ++y)
                for (int x = place.left; x < place.right; ++x) ++counts[panel.Rgb(x, y)];
            // Letters cover less of a hint's rectangle than the space around them, so the most
            // frequent colour is the ground and not the ink or one of its blended edges.
            const auto ground = std::max_element(counts.begin(), counts.end(),
                                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            // The mask drops the alpha byte of the GDI+ colour, leaving the same red, green and
            // blue layout as the picture's pixels.
            EXPECT_GE(ContrastRatio(text->GetTextColor().GetValue() & 0xFFFFFF, ground->first), 4.5);
        }
        editor->DestroyWindow();
        editor = std::make_unique<CustomKeyDKSDlg>();
    }
}

// The OKS editor words its own heading, description and slot captions: it binds two keys
// and has no priority, so none of them reads as the SOCD panel's ("Key pair priority",
// "Priority", "Mode"), in either language.
TEST_F(AdvancedKeyEditorTest, TheOksEditorIsWordedAsABindingNotAPriority) {
    const UINT oksTexts[] = {CustomKeyDKSDlg::kIdOksHeading, CustomKeyDKSDlg::kIdOksText,
                             CustomKeyDKSDlg::kIdOksSlot0Label, CustomKeyDKSDlg::kIdOksSlot1Label};
    for (const auto& [language, picture] : {std::pair{1033, L"advkey_editor_oks_wording.png"},
                                            std::pair{2052, L"advkey_editor_oks_wording_2052.png"}}) {
        SCOPED_TRACE(language);
        g_nLanguageId = language;
        std::vector<CString> socdWords;
        // Read after the language is set, so the OKS texts are held against the SOCD words of the
        // same language; comparing across languages would always find them different.
        for (int id : {760, 761, 762, 763}) socdWords.push_back(Text(id));
        const int id = StoreKey(kEditOks + 13, kPair, 0, 0, 75);
        OpenEditor(kEditOks, kPair, id, 0);
        Screenshot(picture);
        for (UINT text : oksTexts) {
            SCOPED_TRACE(text);
            const CString shown = Title(text);
            EXPECT_FALSE(shown.IsEmpty());
            for (const CString& socd : socdWords) EXPECT_NE(shown, socd);
        }
        // The captions name two different keys' slots, so a shared text would pass the checks
        // above and still not tell them apart.
        EXPECT_NE(Title(CustomKeyDKSDlg::kIdOksSlot0Label), Title(CustomKeyDKSDlg::kIdOksSlot1Label));
        editor->DestroyWindow();
        editor = std::make_unique<CustomKeyDKSDlg>();
    }
    g_nLanguageId = 1033;
}

// Esc and Enter close the modal help window as its button does.
namespace {
// EnumThreadWindows: the window titled as the help window, into *lParam.
BOOL CALLBACK FindHelpWindow(HWND window, LPARAM found) {
    // The buffer starts zeroed, so a window without a title compares as an empty string and the
    // search goes on.
    wchar_t title[64] = {};
    ::GetWindowTextW(window, title, 64);
    if (std::wstring(title) != L"CustomKeyDKSTipsDlg") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // FALSE ends the enumeration at the first match. When there is none, the caller's handle keeps
    // the null it was given.
    return FALSE;
}
}  // namespace

TEST_F(AdvancedKeyEditorTest, EscAndEnterCloseTheHelpWindow) {
    for (WPARAM key : {WPARAM(VK_ESCAPE), WPARAM(VK_RETURN)}) {
        SCOPED_TRACE(key);
        bool shown = false, stayedOpen = false;
        // The help window of this thread: another program's help window on the shared
        // desktop carries the same title.
        const DWORD uiThread = ::GetCurrentThreadId();
        // Show holds this thread until the help window closes, so the key has to come from a
        // second thread, which must be running before Show is called.
        std::thread presser([&] {
            HWND tips = nullptr;
            // Waits up to about five seconds, 500 tries of 10 ms, since the window appears only
            // some time after the thread starts.
            for (int i = 0; i < 500 && !shown; ++i) {
                // Cleared on each try because the callback writes only when it finds a window, and
                // a handle from an earlier try may be gone by now.
                tips = nullptr;
                ::EnumThreadWindows(uiThread, &FindHelpWindow, reinterpret_cast<LPARAM>(&tips));
                shown = tips && ::IsWindowVisible(tips);
                if (!shown) ::Sleep(10);
            }
            if (!shown) return;
            ::PostMessageW(tips, WM_KEYDOWN, key, 1);
            // Closing takes effect on the other thread, so the window gets about three seconds to
            // go before it counts as still open.
            for (int i = 0; i < 300 && ::IsWindow(tips); ++i) ::Sleep(10);
            stayedOpen = ::IsWindow(tips);
            // Closes the window by other means when the key did not, so that Show returns and the
            // test can report the failure instead of hanging.
            if (stayedOpen) ::PostMessageW(tips, WM_CLOSE, 0, 0);
        });
        CustomKeyDKSTipsDlg tips(kEditDks);
        tips.Show(host.Hwnd());
        // The two flags are plain variables written by the other thread; joining it first is what
        // makes reading them here well defined.
        presser.join();
        ASSERT_TRUE(shown);
        EXPECT_FALSE(stayedOpen) << "the help window stayed open";
    }
}

TEST_F(AdvancedKeyEditorTest, SlotCaptionsStandOverTheirSlotsAndThePanelTextsFit) {
    struct CaptionCase {
        int kind, keyValue;
        UINT slots, captions[2];
        std::vector<UINT> texts;   // must show whole
        const wchar_t* picture;
    };
    const CaptionCase cases[] = {
        {kEditMt, 4, CustomKeyDKSDlg::kIdMtSlots, {CustomKeyDKSDlg::kIdSlot0Label, CustomKeyDKSDlg::kIdSlot1Label},
         {CustomKeyDKSDlg::kIdMtText, CustomKeyDKSDlg::kIdSlot0Label, CustomKeyDKSDlg::kIdSlot1Label},
         L"advkey_editor_mt_captions.png"},
        {kEditOks, kPair, CustomKeyDKSDlg::kIdOksKeys, {CustomKeyDKSDlg::kIdOksSlot0Label, CustomKeyDKSDlg::kIdOksSlot1Label},
         {CustomKeyDKSDlg::kIdOksHeading, CustomKeyDKSDlg::kIdOksText, CustomKeyDKSDlg::kIdOksSlot0Label,
          CustomKeyDKSDlg::kIdOksSlot1Label},
         L"advkey_editor_oks_captions.png"},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(c.kind);
        if (editor->GetSafeHwnd()) editor->DestroyWindow();
        editor = std::make_unique<CustomKeyDKSDlg>();
        // A key value with neither a stored id nor a new key opens the panel directly, with its
        // slots still unfilled.
        OpenEditor(c.kind, c.keyValue, 0, 0);
        const WindowPicture panel = Screenshot(c.picture);
        auto* slots = dynamic_cast<KeySlotEditor*>(editor->GetControl(c.slots));
        ASSERT_NE(slots, nullptr);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            CRect slot = slots->GetItemRect(i);
            ASSERT_FALSE(slot.IsRectEmpty()) << "the slots are drawn";
            // Slot rectangles are relative to their control, while captions and picture use the
            // editor's coordinates, so the slot is moved by the control's corner.
            slot.OffsetRect(slots->GetRect().left, slots->GetRect().top);
            const CRect caption = editor->GetControl(c.captions[i])->GetRect();
            // Centred over its own slot, and right above it.
            const int centre = (caption.left + caption.right) / 2;
            // The caption's centre has to fall in the middle half of the slot: for a slot from 100
            // to 180 that is 120 to 160.
            EXPECT_GE(centre, slot.left + slot.Width() / 4);
            EXPECT_LE(centre, slot.right - slot.Width() / 4);
            EXPECT_LE(caption.bottom, slot.top);
            EXPECT_LE(slot.top - caption.bottom, 12);
            EXPECT_GT(ColoursOf(panel, c.captions[i]), 1u) << "the caption is drawn";
            // Its letters end a few pixels above the slot.
            int inkBottom = -1;
            // Rows are scanned downwards, so the last hit is the lowest row with ink; -1 remains
            // when no light pixel is found.
            for (int y = caption.top; y < caption.bottom; ++y) {
                for (int x = caption.left; x < caption.right; ++x) {
                    if (IsLightInk(panel.Rgb(x, y))) inkBottom = y;
                }
            }
            ASSERT_GE(inkBottom, 0);
            // Measured from the letters and not from the caption's rectangle: a tall rectangle
            // with its text at the top would pass the check of 12 above and still look detached.
            EXPECT_LE(slot.top - inkBottom, 8) << "the caption stands away from its slot";
        }
        for (UINT id : c.texts) {
            auto* text = dynamic_cast<MControlFont*>(editor->GetControl(id));
            ASSERT_NE(text, nullptr) << id;
            EXPECT_FALSE(text->GetTitle().IsEmpty()) << id;
            EXPECT_TRUE(TitleFits(*text)) << "text " << id << " is cut off in " << text->GetRect().Width() << "x"
                                          << text->GetRect().Height();
        }
    }
}

// Every key-slot row of the editor shows its slots whole: the chosen keys of the key
// choice, the MT and TGL slots and the OKS keys, down to each slot's bottom edge.
TEST_F(AdvancedKeyEditorTest, EverySlotRowShowsItsSlotsWhole) {
    struct RowCase {
        const char* name;
        int kind, keyValue, newKey;
        UINT slots;
        int count;
    };
    // MT and TGL share one slot control, which shows two slots for MT and one for TGL, so the
    // count belongs to the case and not to the control.
    const RowCase cases[] = {
        {"the key choice of a pair", kEditSocd, 0, 1, CustomKeyDKSDlg::kIdPickedKeys, 2},
        {"MT", kEditMt, 4, 0, CustomKeyDKSDlg::kIdMtSlots, 2},
        {"TGL", kEditTgl, 4, 0, CustomKeyDKSDlg::kIdMtSlots, 1},
        {"OKS", kEditOks, kPair, 0, CustomKeyDKSDlg::kIdOksKeys, 2},
    };
    // Alpha is masked off so that the value can be compared with the picture's pixels.
    const DWORD background = Manager::m_bottom_bkcolor.GetValue() & 0xFFFFFF;
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (editor->GetSafeHwnd()) editor->DestroyWindow();
        editor = std::make_unique<CustomKeyDKSDlg>();
        OpenEditor(c.kind, c.keyValue, 0, c.newKey);
        const WindowPicture panel = Screenshot(L"advkey_editor_slot_rows.png");
        auto* slots = dynamic_cast<KeySlotEditor*>(editor->GetControl(c.slots));
        ASSERT_NE(slots, nullptr);
        const CRect control = slots->GetRect();
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            CRect slot = slots->GetItemRect(i);
            ASSERT_FALSE(slot.IsRectEmpty()) << "the slots are drawn";
            slot.OffsetRect(control.left, control.top);
            EXPECT_LT(slot.bottom, control.bottom) << "the frame's bottom line lies inside the control";
            // The slot's last rows are drawn, not the editor's background.
            const int x = (slot.left + slot.right) / 2;
            // The rectangle's bottom is exclusive, so for a slot ending at 60 the rows 57, 58 and
            // 59 are read, in the slot's middle column. A slot cut off by its control would show
            // the plain fill there.
            for (int y = slot.bottom - 3; y < slot.bottom; ++y) EXPECT_NE(panel.Rgb(x, y), background) << "row " << y;
        }
    }
}
