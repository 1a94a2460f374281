// The built-in keyboard's layout file names every key of the keyboard's default map at
// the matrix position the default map holds it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "HidDeviceManager.h"
#include "TestKeyboardDlg.h"
#include "StandardPages.h"
#include "Manager.h"
#include "SimKeyboard.h"
#include "XmlDocument.h"

TEST(LayoutFileTest, KeysMatchTheKeyboardsDefaultMap) {
    simkbd::SimKeyboard::Instance().Reset();
    auto& manager = HidDeviceManager::GetInstance();
    manager.AddDevice({0xFEED, 0x5ED0, L"", 101});
    manager.SetSelectedEntryId(101);
    manager.OpenAllDevices();
    manager.SetOpen(true);
    TestKeyboardDlg dlg{ProgramPages()};   // no profile: reading the key table imports nothing
    dlg.Session().ReadKeyTable(dlg.Session().Layout().entryId);
    ASSERT_GT(dlg.Session().PositionKeyCodes().size(), 60u);

    XmlDocument layout;
    ASSERT_TRUE(layout.Load(GetAppFolder() + L"layouts\\vrk-128-keyboard.xml"));
    ASSERT_TRUE(layout.FindElement(L"device.info"));
    ASSERT_TRUE(layout.EnterElement());
    ASSERT_TRUE(layout.FindElement(L"Keyboard"));
    ASSERT_TRUE(layout.EnterElement());
    ASSERT_TRUE(layout.FindElement(L"KeyItems"));
    ASSERT_TRUE(layout.EnterElement());
    std::map<int, int> layoutKeys;  // position → code
    while (layout.FindElement(L"key")) {
        int code = std::stoi(layout.GetAttribute(L"code"), nullptr, 16);
        std::wstring rowCol = layout.GetAttribute(L"row_col");
        int row = rowCol[0] - L'0';
        int column = std::stoi(rowCol.size() == 3 ? rowCol.substr(2) : rowCol.substr(rowCol.size() - 2));
        layoutKeys[simkbd::DefaultLayoutPosition(row, column)] = code;
    }
    EXPECT_EQ(layoutKeys, dlg.Session().PositionKeyCodes());
    manager.CloseAll();
}
