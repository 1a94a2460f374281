// A font file's view hands its pages back to the system once the face is loaded, and
// still reads the file's bytes after.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FontFileView.h"

namespace {

// A file of `size` bytes of a fixed pattern in the temp folder, named for the process.
std::wstring WritePatternFile(size_t size, std::vector<unsigned char>& bytes) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path =
        std::wstring(folder) + L"font_view_" + std::to_wstring(::GetCurrentProcessId()) + L".bin";
    bytes.resize(size);
    unsigned value = 12345;
    for (unsigned char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(value >> 16);
    }
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return L"";
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size() ? path : L"";
}

}  // namespace

// Letting the pages go loses nothing: read after (twice, the second time over pages let
// go once more), the view holds the file's bytes.
TEST(FontFileViewTest, PagesLetGoStillReadTheFile) {
    std::vector<unsigned char> bytes;
    const std::wstring path = WritePatternFile((3u << 20) + 1234, bytes);
    ASSERT_FALSE(path.empty());
    {
        const FontFileView view(path.c_str());
        ASSERT_TRUE(view.Loaded());
        ASSERT_EQ(bytes.size(), view.Size());
        EXPECT_EQ(0, memcmp(bytes.data(), view.Bytes(), bytes.size()));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            view.LetPagesGo();
            EXPECT_EQ(0, memcmp(bytes.data(), view.Bytes(), bytes.size())) << "the view lost bytes";
        }
    }
    EXPECT_TRUE(::DeleteFileW(path.c_str()));
}
