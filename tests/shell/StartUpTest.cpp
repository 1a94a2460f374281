// Start-up decisions and the shell's registry and folder functions, on a device name (and
// so a registry key and data folder) of each test's own.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "FolderPaths.h"
#include "LanguageText.h"
#include "Manager.h"
#include "RegistrySettings.h"
#include "StartUp.h"

namespace {
class ShellSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedName = Manager::GetDeviceName();
        savedLanguage = g_nLanguageId;
        savedIds = g_languageIds;
        deviceName.Format(L"TavrelShellTest%lu_%lu", GetCurrentProcessId(), GetTickCount());
        Manager::SetDeviceName(deviceName);
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
        SetAutorun(false);
        RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
        Manager::SetDeviceName(savedName);
        g_nLanguageId = savedLanguage;
        g_languageIds = savedIds;
    }
    void WriteValue(const wchar_t* name, const wchar_t* text) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKeyPath(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    std::wstring StoredValue(const wchar_t* name) {
        wchar_t text[64] = {};
        DWORD size = sizeof(text) - sizeof(wchar_t);
        if (RegGetValueW(HKEY_CURRENT_USER, SettingsKeyPath(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
            return L"(none)";
        }
        return text;
    }

    CString deviceName;
    CString savedName;
    int savedLanguage = 0;
    std::set<int> savedIds;
};
}  // namespace

TEST(StartUpRulesTest, DpiAwarenessByScreenSizeAndScale) {
    struct Case {
        int cx, cy;
        UINT dpi;
        bool aware;
    };
    const Case cases[] = {
        {1920, 1080, 144, true},  {1920, 1080, 120, false}, {1920, 1080, 96, false}, {1920, 1080, 192, true},
        {2560, 1440, 192, false}, {1600, 900, 96, true},    {1600, 1080, 96, false}, {1366, 768, 120, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WantsDpiAwareness(c.cx, c.cy, ScalePercentOfDpi(c.dpi)), c.aware) << c.cx << "x" << c.cy << " at " << c.dpi;
    }
    EXPECT_EQ(ScalePercentOfDpi(100), 100);   // an unknown DPI counts as 100 %
    EXPECT_EQ(ScalePercentOfDpi(120), 125);
}

TEST(StartUpRulesTest, ProgramConfigReadsLanguagesAndSoftwareNameInOrder) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"tavrel-config-" + std::to_wstring(GetCurrentProcessId()) + L".xml";
    struct Case {
        const char* text;
        std::set<int> languages;
        const wchar_t* name;
    };
    const Case cases[] = {
        {"<config><language.info default_lan=\"1033\"><lan value=\"1033\" name=\"x\"/><lan value=\"2052\"/></language.info>"
         "<software name=\"Mine\"/></config>",
         {1033, 2052}, L"Mine"},
        {"<config><software name=\"Early\"/><language.info><lan value=\"1033\"/></language.info></config>", {1033}, L""},
        {"<config><software name=\"Alone\"/></config>", {}, L"Alone"},
        {"<other/>", {}, L""},
        {"not xml at all <<<", {}, L""},
    };
    for (const Case& c : cases) {
        std::ofstream(std::string(path.begin(), path.end()), std::ios::binary) << c.text;
        ProgramConfig config = ReadProgramConfig(path.c_str());
        EXPECT_EQ(config.languageIds, c.languages) << c.text;
        EXPECT_EQ(config.softwareName, c.name) << c.text;
    }
    DeleteFileW(path.c_str());
    EXPECT_TRUE(ReadProgramConfig(path.c_str()).softwareName.IsEmpty());   // missing file
}

TEST(StartUpRulesTest, ShowCommandNeedsAutorunSwitchRunValueAndMinimizeSetting) {
    EXPECT_EQ(ChooseShowCommand(L""), SW_SHOW);
    EXPECT_EQ(ChooseShowCommand(nullptr), SW_SHOW);
}

TEST_F(ShellSettingsTest, LanguageChoice) {
    g_languageIds = {1033, 2052};
    // No key: the system language when listed, written back.
    EXPECT_EQ(ChooseUiLanguage(2052), 2052);
    EXPECT_EQ(StoredValue(L"LCID"), L"2052");
    EXPECT_EQ(g_nLanguageId, 2052);
    // No value, system language not listed: 1033 for the run and in the registry.
    RegDeleteTreeW(HKEY_CURRENT_USER, SettingsKeyPath());
    EXPECT_EQ(ChooseUiLanguage(1041), 1033);
    EXPECT_EQ(StoredValue(L"LCID"), L"1033");
    // A stored language that is not listed is replaced by 1033.
    WriteValue(L"LCID", L"1041");
    EXPECT_EQ(ChooseUiLanguage(2052), 1033);
    EXPECT_EQ(StoredValue(L"LCID"), L"1033");
    // A value that is no number counts as none.
    WriteValue(L"LCID", L"abc");
    EXPECT_EQ(ChooseUiLanguage(2052), 2052);
    // A listed stored value wins over the system language.
    WriteValue(L"LCID", L"1033");
    EXPECT_EQ(ChooseUiLanguage(2052), 1033);
    // No languages listed at all: always 1033.
    g_languageIds.clear();
    WriteValue(L"LCID", L"2052");
    EXPECT_EQ(ChooseUiLanguage(2052), 1033);
}

TEST_F(ShellSettingsTest, RegistryReadersOnAFreshKeyAndTheirValues) {
    EXPECT_EQ(ReadRegistryLcid(), 0);   // creates the key
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, SettingsKeyPath(), 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
    struct Case {
        const wchar_t* text;
        int value;
    };
    for (const Case& c : {Case{L"2", 2}, Case{L"abc", 0}, Case{L"12abc", 12}, Case{L"", 0}, Case{L" -3", -3}}) {
        WriteValue(L"exit_mode", c.text);
        EXPECT_EQ(ReadRegistryInt(L"exit_mode"), c.value) << c.text;
    }
    WriteRegistryLcid(2052);
    EXPECT_EQ(ReadRegistryLcid(), 2052);
    WriteRegistryString(L"autorun_minimize", L"1");
    EXPECT_EQ(ReadRegistryInt(L"autorun_minimize"), 1);
    // A value too long for the 255-byte buffer reads as 0.
    WriteValue(L"exit_mode", std::wstring(200, L'1').c_str());
    EXPECT_EQ(ReadRegistryInt(L"exit_mode"), 0);
}

TEST_F(ShellSettingsTest, AutorunValueIsQuotedAndStartsHiddenOnlyWithEverySetting) {
    ASSERT_TRUE(SetAutorun(true));
    EXPECT_TRUE(IsAutorunRegistered());
    wchar_t text[MAX_PATH * 2] = {};
    DWORD size = sizeof(text) - sizeof(wchar_t);
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", deviceName,
                           RRF_RT_REG_SZ, nullptr, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(text), L"\"" + std::wstring(GetAppFolder().GetString()) + L"Tavrel.exe\" -autorun");

    EXPECT_EQ(ChooseShowCommand(L"-autorun"), SW_SHOW);   // autorun_minimize not 1
    WriteRegistryString(L"autorun_minimize", L"1");
    EXPECT_EQ(ChooseShowCommand(L"x -autorun"), SW_HIDE);
    EXPECT_EQ(ChooseShowCommand(L"-AUTORUN"), SW_SHOW);   // the switch is case-sensitive
    EXPECT_EQ(ChooseShowCommand(L""), SW_SHOW);

    ASSERT_TRUE(SetAutorun(false));
    EXPECT_FALSE(IsAutorunRegistered());
    EXPECT_EQ(ReadRegistryInt(L"autorun_minimize"), 0);   // switched off with autorun
    EXPECT_EQ(ChooseShowCommand(L"-autorun"), SW_SHOW);
}

TEST(FolderPathsTest, CreatesDeepPathsAndDeletesTreesBeyondMaxPath) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    CString root;
    root.Format(L"%stavrel-folders-%lu", temp, GetCurrentProcessId());
    CString deep = root + L"\\a\\b c\\d";
    ASSERT_TRUE(CreateFolderPath(deep));
    EXPECT_TRUE(PathIsDirectoryW(deep));
    EXPECT_TRUE(CreateFolderPath(deep));   // already there

    // A tree whose deepest path is longer than 260 characters (made through \\?\ names).
    std::wstring longPath = L"\\\\?\\" + std::wstring(root.GetString());
    for (int i = 0; i < 6; ++i) {
        longPath += L"\\" + std::wstring(60, static_cast<wchar_t>(L'k' + i));
        ASSERT_TRUE(CreateDirectoryW(longPath.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }
    HANDLE file = CreateFileW((longPath + L"\\f.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    ASSERT_GT(longPath.size(), 300u);

    // A file in the working folder must survive every call below.
    CString canaryFolder = root + L"-cwd";
    ASSERT_TRUE(CreateFolderPath(canaryFolder));
    HANDLE canary = CreateFileW(canaryFolder + L"\\canary.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(canary, INVALID_HANDLE_VALUE);
    CloseHandle(canary);
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    SetCurrentDirectoryW(canaryFolder);

    EXPECT_TRUE(DeleteFolderTree(root));
    EXPECT_FALSE(PathFileExistsW(root));
    // Relative, empty and root names are refused.
    for (const wchar_t* refused : {L"", L"canary.txt", L".", L"..", L"C:", L"C:\\", L"\\"}) {
        EXPECT_FALSE(DeleteFolderTree(refused)) << refused;
    }
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(PathFileExistsW(canaryFolder + L"\\canary.txt"));
    EXPECT_TRUE(DeleteFolderTree(canaryFolder));
}
