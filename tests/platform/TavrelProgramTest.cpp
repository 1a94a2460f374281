// Tavrel.exe started as a user starts it, from a copy of a program folder whose
// "config.xml" names a device of the test's own: one instance, its main window, and the
// ways the program ends. The device name gives the test its own mutex, registry key and
// data folder.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ProgramRunner.h"

namespace {
class TavrelProgramTest : public ::testing::TestWithParam<const wchar_t*> {
protected:
    std::wstring deviceName;
    std::wstring folder;

    void SetUp() override {
        deviceName = L"TavrelProgramTest" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
        folder = BuildFolder() + L"tests\\" + deviceName;
        ASSERT_TRUE(CopyFolder(BuildFolder() + GetParam(), folder));
        std::string name(deviceName.begin(), deviceName.end());
        std::ofstream config(std::string(folder.begin(), folder.end()) + "\\config.xml", std::ios::binary | std::ios::trunc);
        config << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><language.info default_lan=\"1033\">"
                  "<lan value=\"1033\"/><lan value=\"2052\"/></language.info><software name=\""
               << name << "\" version=\"1.0.0\"/></config>\n";
    }
    void TearDown() override {
        DeleteFolder(folder);
        wchar_t local[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local);
        DeleteFolder(std::wstring(local) + L"\\" + deviceName + L" Files");
        RegDeleteTreeW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + deviceName).c_str());
    }
    std::wstring Program() const { return folder + L"\\Tavrel.exe"; }
};
}  // namespace

TEST_P(TavrelProgramTest, OneInstanceWithItsMainWindowEndsByTrayExitWithZero) {
    ProgramRunner first(Program());
    ASSERT_TRUE(first.Start());
    HWND window = first.WaitForWindow(30000);
    ASSERT_NE(window, nullptr) << "no window";
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 1600);
    EXPECT_EQ(rect.bottom - rect.top, 850);
    // The window is shown while it is made; its initialisation marks it.
    ULONGLONG deadline = GetTickCount64() + 30000;
    while (!GetPropW(window, deviceName.c_str()) && GetTickCount64() < deadline) Sleep(20);
    EXPECT_NE(GetPropW(window, deviceName.c_str()), nullptr);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    EXPECT_EQ(deviceName, title);

    // A second start raises the first window, also from the tray, and ends with 0.
    ShowWindow(window, SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(window));
    ProgramRunner second(Program());
    ASSERT_TRUE(second.Start());
    DWORD secondExit = 99;
    ASSERT_TRUE(second.WaitForExit(30000, &secondExit));
    EXPECT_EQ(secondExit, 0u);
    EXPECT_TRUE(IsWindowVisible(window));

    PostMessageW(window, WM_COMMAND, 100, 0);   // the tray menu's exit item
    DWORD exitCode = 99;
    ASSERT_TRUE(first.WaitForExit(30000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 0u);
}

TEST_P(TavrelProgramTest, AWindowClosedFromOutsideEndsTheEntryWithOne) {
    ProgramRunner runner(Program());
    ASSERT_TRUE(runner.Start());
    HWND window = runner.WaitForWindow(30000);
    ASSERT_NE(window, nullptr) << "no window";
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD exitCode = 99;
    ASSERT_TRUE(runner.WaitForExit(30000, &exitCode)) << "did not end";
    EXPECT_EQ(exitCode, 1u);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolders, TavrelProgramTest, ::testing::Values(L"bin", L"bin-sim"),
                         [](const auto& info) { return std::string(info.param[3] ? "sim" : "real"); });
