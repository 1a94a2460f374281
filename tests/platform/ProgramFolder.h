// A copy of a program folder of the build, named after a device of the test's own: its
// "config.xml" names that device, which gives the program its own mutex, registry key
// and data folder. All of them are removed at the end.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ProgramRunner.h"

class ProgramFolderTest : public ::testing::Test {
protected:
    std::wstring deviceName;
    std::wstring folder;

    // The program folder in the build folder that the test copies ("bin" or "bin-sim").
    virtual const wchar_t* SourceFolder() const = 0;
    void SetUp() override {
        deviceName = L"TavrelProgramTest" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
        folder = BuildFolder() + L"tests\\" + deviceName;
        ASSERT_TRUE(CopyFolder(BuildFolder() + SourceFolder(), folder));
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
    // "exit_mode" in the program's key: L"0", the close button ends the program; L"1", it
    // hides the window to the tray. False when the key could not be written.
    bool SetExitMode(const wchar_t* mode) const {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (L"SOFTWARE\\" + deviceName).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr) != ERROR_SUCCESS)
            return false;
        const LONG written = RegSetValueExW(key, L"exit_mode", 0, REG_SZ, reinterpret_cast<const BYTE*>(mode),
                                            static_cast<DWORD>((wcslen(mode) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        return written == ERROR_SUCCESS;
    }
};
