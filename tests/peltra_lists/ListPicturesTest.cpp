// Pictures of both lists with a selected, a hovered and an edited row, saved into
// test-output for a person to look at.
#include "ListTestSupport.h"

TEST_F(ListTest, BothListsWithASelectedAHoveredAndAnEditedRowAreSavedAsPictures) {
    ProfileList* profiles = AddProfileList(41, CRect(20, 20, 240, 260));
    CRecordList* steps = AddRecordList(226, CRect(260, 20, 580, 260));
    ASSERT_NE(nullptr, profiles);
    ASSERT_NE(nullptr, steps);

    ASSERT_TRUE(profiles->SetImage(L"img_profile_more.png", 2));
    const wchar_t* names[] = {L"Default", L"Gaming", L"Office", L"Typing", L"Profile 5"};
    for (int i = 0; i < 5; ++i) profiles->AddItem(names[i], i + 1, i == 1 ? L"img_profile_more.png" : L"");
    profiles->SetScrollPos(0);
    // ShowEdit works on the selected row, so row 2 is selected for the edit and the selection then
    // moves to row 0, which puts the two states on different rows.
    profiles->SetSelectItem(2);
    profiles->ShowEdit();
    TypeOver(L"Office 2");
    profiles->SetSelectItem(0);
    // Row 3 begins at 20 + 3 * 36 = 128, so y = 144 is inside it. The pointer crosses the name at
    // x = 60 and ends at x = 215, on the press area.
    MoveTo(60, 20 + 3 * 36 + 16);
    MoveTo(20 + 210 - 15, 20 + 3 * 36 + 16);
    HWND editor = Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(SaveScreenshot(L"lists_profile_list.png", {{dialog.Hwnd(), Paint()}, {editor, Printed(editor)}}));
    // Editor() takes the first visible editor among the dialog's children, so this one is closed
    // before the step list's is looked up.
    profiles->HideEdit(1);

    steps->SetItemWidth(100);
    steps->SetTextColor(Gdiplus::Color(0xFFFFFFFF));
    const struct {
        const wchar_t* text;
        int kind, delay;
    } rows[] = {{L"A", 2, 35}, {L"A", 3, 120}, {L"Left", 4, 80}, {L"Left", 5, 10}, {L"Shift", 2, 250}};
    for (const auto& row : rows) steps->AddString(row.text, row.kind, 0, row.delay);
    ::UpdateWindow(dialog.Hwnd());
    // With rows 41 pixels apart, y = 122 falls in row 2.
    ClickAt(260 + 250, 20 + 2 * 41 + 20);
    ASSERT_TRUE(EditorShown());
    TypeOver(L"1500");
    steps->SetCurSel(0);
    MoveTo(300, 20 + 4 * 41 + 20);
    editor = Editor();
    EXPECT_TRUE(SaveScreenshot(L"lists_record_list.png", {{dialog.Hwnd(), Paint()}, {editor, Printed(editor)}}));
}
