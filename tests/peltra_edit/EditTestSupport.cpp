/*
 * Opens a dialog for each test, puts fields and icon files into it, and cleans up afterwards. The
 * base fixture is set up first and torn down last, with the dialog living in between. Icon strips
 * are remembered by name as they are written and deleted once the dialog is destroyed.
 */
#include "EditTestSupport.h"

#include "Manager.h"
#include "TestOutput.h"

void EditTest::SetUp() {
    ComboTest::SetUp();
    ASSERT_NE(nullptr, dialog.Open());
}

void EditTest::TearDown() {
    dialog.DestroyWindow();
    PumpFor(20);
    for (const std::wstring& name : m_files) ::DeleteFileW((GetSkinFolder() + name.c_str()).GetString());
    ComboTest::TearDown();
}

MEdit* EditTest::AddField(UINT id, CRect rect, const wchar_t* hint) {
    auto* field = dynamic_cast<MEdit*>(dialog.CreateControl(L"MEdit", id, rect, hint, TRUE, TRUE));
    EXPECT_NE(nullptr, field);
    if (field) field->SetImage(L"img_edit.png", 4);
    return field;
}

std::wstring EditTest::WriteIconStrip(int cellW, int h) {
    static int serial = 0;
    ::CreateDirectoryW((GetAppFolder() + L"skins").GetString(), nullptr);
    ::CreateDirectoryW(GetSkinFolder().GetString(), nullptr);
    // The process id keeps test programs running side by side apart, the serial number the strips
    // within one.
    const std::wstring name =
        L"test_edit_icon_" + std::to_wstring(::GetCurrentProcessId()) + L"_" + std::to_wstring(++serial) + L".png";
    Gdiplus::Bitmap bitmap(cellW * 4, h, PixelFormat32bppARGB);
    {
        // The inner block ends the Graphics before the bitmap is saved.
        Gdiplus::Graphics graphics(&bitmap);
        const Gdiplus::ARGB cells[4] = {0xFF2060C0, 0xFF40A040, 0xFFC04020, 0xFF808080};
        for (int i = 0; i < 4; ++i) {
            Gdiplus::SolidBrush brush{Gdiplus::Color(cells[i])};
            graphics.FillRectangle(&brush, i * cellW, 0, cellW, h);
        }
    }
    EXPECT_TRUE(SavePng(bitmap, (GetSkinFolder() + name.c_str()).GetString()));
    m_files.push_back(name);
    return name;
}

void TypeText(HWND edit, const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) ::SendMessageW(edit, WM_CHAR, *c, 1);
}

CString WindowText(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return CString(text);
}
