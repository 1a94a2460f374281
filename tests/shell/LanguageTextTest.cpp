// Language texts come from the language files beside the program (here: beside the test
// program), built from the committed text source.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <regex>
#include <set>
#include <string>

#include "LanguageText.h"
#include "Manager.h"
#include "UniqueHandle.h"

namespace {
// The language id is a global of the whole program, so each test's change to it is put back in
// TearDown, which also runs after a failed ASSERT.
class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override { saved = g_nLanguageId; }
    void TearDown() override { g_nLanguageId = saved; }
    int saved = 0;
};
}  // namespace

TEST_F(LanguageTextTest, ReadsByLanguageSectionAndId) {
    g_nLanguageId = 1033;
    EXPECT_EQ(GetLanguageText(L"KB.DIALOG", 1057), L"Firmware Update");
    EXPECT_EQ(GetLanguageText(L"KB.DIALOG", 999999), L"");
    // Id 1 is looked up in two sections: the texts must differ, so an id counts only within its
    // section.
    EXPECT_NE(GetLanguageText(L"CAPTION", 1), GetLanguageText(L"KB.DIALOG", 1));
    g_nLanguageId = 2052;
    EXPECT_EQ(GetLanguageText(L"KB.DIALOG", 1057), L"\u56FA\u4EF6\u5347\u7EA7");
    g_nLanguageId = 1049;  // no such file
    EXPECT_EQ(GetLanguageText(L"KB.DIALOG", 1057), L"");
}

TEST_F(LanguageTextTest, FileIsFoundBesideTheProgramNotTheWorkingFolder) {
    // This local hides the fixture's member of the same name: here it holds the working folder,
    // while the member still holds the language that TearDown puts back.
    wchar_t saved[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, saved);
    // From the drive's root, a path relative to the working folder would no longer lead to the
    // language files.
    SetCurrentDirectoryW(L"C:\\");
    g_nLanguageId = 1033;
    EXPECT_EQ(GetLanguageText(L"KB.DIALOG", 1060).IsEmpty(), false);
    SetCurrentDirectoryW(saved);
}

// Texts read before may come from memory; a file changed while the program runs (the same
// length or another, or gone) is read in its new state.
TEST_F(LanguageTextTest, ALanguageFileEditedWhileRunningIsReadInItsNewState) {
    // The process id gives test programs running at once different files: process 25000 uses 30000
    // + 5000 = 35000. The range 30000 to 49999 stays clear of the real languages and of the next
    // test's 10000 to 29999.
    const int language = 30000 + static_cast<int>(GetCurrentProcessId() % 20000);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path);
    file = file.substr(0, file.find_last_of(L"\\/") + 1) + L"language\\" + std::to_wstring(language) + L".lan";
    g_nLanguageId = language;
    // The first two texts have five letters each, so that edit leaves the length unchanged; the
    // third changes it, and the null entry deletes the file, after which the text reads as empty.
    const struct {
        const wchar_t* written;
        const wchar_t* read;
    } steps[] = {{L"first", L"first"}, {L"other", L"other"}, {L"a longer text", L"a longer text"}, {nullptr, L""}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.read);
        if (step.written) {
            ASSERT_TRUE(WritePrivateProfileStringW(L"KB.DIALOG", L"7", step.written, file.c_str()));
        } else {
            ASSERT_TRUE(DeleteFileW(file.c_str()));
        }
        EXPECT_STREQ(GetLanguageText(L"KB.DIALOG", 7).GetString(), step.read);
        // The second read finds the file unchanged, so it may be answered from memory and must
        // still agree with the first.
        EXPECT_STREQ(GetLanguageText(L"KB.DIALOG", 7).GetString(), step.read);
        EXPECT_STREQ(GetLanguageText(L"KB.DIALOG", 8).GetString(), L"");
    }
    g_nLanguageId = 1033;
    EXPECT_EQ(GetLanguageText(L"KB.DIALOG", 1057), L"Firmware Update");
}

// An edit that keeps the file's length and, within the file system's time granularity,
// its write time is read in its new state all the same.
TEST_F(LanguageTextTest, AnEditThatKeepsTheLengthAndWriteTimeIsReadInItsNewState) {
    const int language = 10000 + static_cast<int>(GetCurrentProcessId() % 20000);
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path);
    file = file.substr(0, file.find_last_of(L"\\/") + 1) + L"language\\" + std::to_wstring(language) + L".lan";
    g_nLanguageId = language;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda has to
    // return the time.
    const auto writeTime = [&] {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
        return data.ftLastWriteTime;
    };
    ASSERT_TRUE(WritePrivateProfileStringW(L"KB.DIALOG", L"7", L"first", file.c_str()));
    const FILETIME first = writeTime();
    EXPECT_STREQ(GetLanguageText(L"KB.DIALOG", 7).GetString(), L"first");
    // Both texts are as long as "first", so with the write time put back below neither length nor
    // time tells the edits apart.
    for (const wchar_t* text : {L"other", L"third"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WritePrivateProfileStringW(L"KB.DIALOG", L"7", text, file.c_str()));
        {
            // The inner block closes this handle before the text is read again. The right to write
            // attributes is enough to set the time.
            KernelHandle handle(CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_NE(handle.Get(), nullptr);
            ASSERT_TRUE(SetFileTime(handle.Get(), nullptr, nullptr, &first));
        }
        const FILETIME now = writeTime();
        // Guards the test itself: if the times differed, the reads below could succeed merely by
        // noticing a new write time.
        ASSERT_EQ(CompareFileTime(&now, &first), 0);
        EXPECT_STREQ(GetLanguageText(L"KB.DIALOG", 7).GetString(), text);
        EXPECT_STREQ(GetLanguageText(L"KB.DIALOG", 7).GetString(), text);
    }
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    g_nLanguageId = 1033;
}

TEST_F(LanguageTextTest, LongValueIsCutTo259Characters) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring file = std::wstring(temp) + L"lang_long_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    std::wstring value(300, L'x');
    WritePrivateProfileStringW(L"KB.DIALOG", L"5", value.c_str(), file.c_str());
    EXPECT_EQ(ReadIniString(L"KB.DIALOG", L"5", file.c_str()).GetLength(), 259);
    DeleteFileW(file.c_str());
}

// Chinese sentences end and pause with full-width punctuation: no ASCII full stop, comma,
// colon, semicolon, question or exclamation mark right after a Chinese character.
TEST_F(LanguageTextTest, ChineseTextsUseFullWidthPunctuation) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring file(path);
    file = file.substr(0, file.find_last_of(L"\\/") + 1) + L"language\\2052.lan";
    std::ifstream in(file.c_str(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing or empty file would give the loop below no lines to check, and the test would pass
    // without testing anything.
    ASSERT_GT(bytes.size(), 2u) << "no Chinese language file";
    std::wstring text;
    // Starts after the two-byte byte-order mark and joins each pair low byte first: FA 56 becomes
    // U+56FA. An odd byte at the end is left out.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    // Only a mark directly after a Chinese character matches, so one after a Latin letter or a
    // digit, as in "1.0", is allowed.
    const std::wregex halfWidthAfterChinese(L"[\\u4E00-\\u9FFF][.,:;?!]");
    std::wstring line;
    std::wistringstream lines(text);
    while (std::getline(lines, line)) {
        // Splits at the first equals sign, so further ones stay in the value; lines without one,
        // such as section headers, are skipped.
        const size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring value = line.substr(equals + 1);
        EXPECT_FALSE(std::regex_search(value, halfWidthAfterChinese)) << std::string(value.begin(), value.end());
    }
}
