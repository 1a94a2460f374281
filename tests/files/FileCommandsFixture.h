// A fresh settings database in a data folder of its own, the main window's file
// commands with the file dialog answered by the test, recorded message boxes, and a
// snapshot of every table to show that a refused file changed nothing.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileDialog.h"
#include "../support/TestKeyboardDlg.h"
#include "StandardPages.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"
#include "StorageTestSupport.h"

// The window's answers to the profile commands with a few default rows of a new profile
// (keys 4 to 10, light modes 1 to 3).
class FilesProfileHost : public WindowProfileHost {
public:
    using WindowProfileHost::WindowProfileHost;
    bool InitProfileKeyMap(int profile) override;
    bool InitProfilePerformance(int profile) override;
    bool InitProfileLighting(int profile) override;
};

// The window's answers to the profile commands whose new profiles get the rows the pages
// give them: every light mode of the lighting page, and default key and performance rows
// for the keys 4 to 40 (the assignment page's defaults: plain keys on layer 0, the first
// function layer on layer 1).
class FullProfileHost : public WindowProfileHost {
public:
    static constexpr int kFirstKey = 4;
    static constexpr int kLastKey = 40;
    using WindowProfileHost::WindowProfileHost;
    bool InitProfileKeyMap(int profile) override;
    bool InitProfilePerformance(int profile) override;
};

// The parts of a main window with the profile host `Host`.
template <typename Host>
KeyboardDlg::PartMakers ProfileRowsParts() {
    return {.profiles = [](const WindowProfileHost::Parts& window) { return std::make_unique<Host>(window); }};
}
// The main window's parts with the few default rows, and with the pages' rows.
inline KeyboardDlg::PartMakers FilesParts() { return ProfileRowsParts<FilesProfileHost>(); }
inline KeyboardDlg::PartMakers FullProfileParts() { return ProfileRowsParts<FullProfileHost>(); }

// A file an import must refuse, and why.
struct HostileFile {
    const char* what;
    std::string text;
    // The item the refusal names after the message, as " (item)"; empty: not checked.
    std::wstring item = {};
};

class FileCommandsTest : public ::testing::Test {
protected:
    // Keys every new profile gets default rows for.
    static constexpr int kDefaultKeys[] = {4, 5, 6, 7, 8, 9, 10};
    static constexpr int kDefaultLightModes[] = {1, 2, 3};

    void SetUp() override;
    void TearDown() override;

    CString DatabaseFile() const { return SettingsDatabase::DatabasePath(m_folder.Path(), L"files"); }
    // Every row of every table, as text.
    std::string Snapshot() const;
    // A file in the test's folder with the given bytes; its path.
    CString WriteFile(const wchar_t* name, const std::string& bytes) const;
    CString FilePath(const wchar_t* name) const { return m_folder.Path() + name; }
    void AnswerDialogWith(const CString& path) { s_answer = path; }

    // Each file is refused with the message and leaves every table as it was; then the
    // valid file the hostile ones were made from imports.
    void ExpectEachRefusedThenValidImports(const std::vector<HostileFile>& files, const std::string& valid,
                                          const std::function<void()>& import, const wchar_t* message);

    static std::vector<std::wstring>& Messages() { return s_messages; }
    SettingsDatabase& Db() { return SettingsDatabase::GetInstance(); }

private:
    static int RecordMessage(HWND, const CString& message, const CString&, int);
    static CString LanguageText(const wchar_t* section, int id);

    TempDataFolder m_folder{L"files"};
    static CString s_answer;
    static std::vector<std::wstring> s_messages;
};
