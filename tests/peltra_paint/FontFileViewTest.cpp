// A font file's view hands its pages back to the system once the face is loaded, and
// still reads the file's bytes after.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FontFileView.h"

namespace {

// `bytes` written to `path`; the path, or empty when it could not be written.
std::wstring WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes) {
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return L"";
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok && written == bytes.size() ? path : L"";
}

// A file of `size` bytes of a fixed pattern in the temp folder, named for the process
// and `name`.
std::wstring WritePatternFile(size_t size, std::vector<unsigned char>& bytes, const wchar_t* name = L"") {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    const std::wstring path =
        std::wstring(folder) + L"font_view_" + std::to_wstring(::GetCurrentProcessId()) + name + L".bin";
    bytes.resize(size);
    unsigned value = 12345;
    for (unsigned char& byte : bytes) {
        value = value * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(value >> 16);
    }
    return WriteFileBytes(path, bytes);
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

// Two files hold the same font when they have the same size and the same first page (the
// table directory, with each table's checksum): the rest of neither is read. A file of
// another size, or one whose directory differs, is another font.
TEST(FontFileViewTest, FilesOfTheSameSizeAndDirectoryHoldTheSameFont) {
    std::vector<unsigned char> bytes;
    const std::wstring path = WritePatternFile((3u << 20) + 1234, bytes, L"_a");
    ASSERT_FALSE(path.empty());
    struct Case {
        const char* name;
        const wchar_t* file;
        size_t changedByte;   // the byte changed in the copy (SIZE_MAX: none)
        int sizeChange;
        bool same;
    };
    const Case cases[] = {
        {"an exact copy", L"_copy", SIZE_MAX, 0, true},
        {"a copy that differs beyond the directory", L"_tail", 3u << 20, 0, true},
        {"a directory that differs", L"_directory", 100, 0, false},
        {"the last byte of the first page", L"_page", 4095, 0, false},
        {"a longer file", L"_longer", SIZE_MAX, 1, false},
    };
    auto first = std::make_unique<FontFileView>(path.c_str());
    ASSERT_TRUE(first->Loaded());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> copy = bytes;
        if (c.changedByte != SIZE_MAX) copy[c.changedByte] ^= 0x5A;
        if (c.sizeChange > 0) copy.push_back(0);
        wchar_t folder[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, folder);
        const std::wstring other = WriteFileBytes(
            std::wstring(folder) + L"font_view_" + std::to_wstring(::GetCurrentProcessId()) + c.file + L".bin", copy);
        ASSERT_FALSE(other.empty());
        {
            const FontFileView second(other.c_str());
            ASSERT_TRUE(second.Loaded());
            EXPECT_EQ(first->SameFontAs(second), c.same);
            EXPECT_EQ(second.SameFontAs(*first), c.same);
        }
        EXPECT_TRUE(::DeleteFileW(other.c_str()));
    }
    EXPECT_FALSE(first->SameFontAs(FontFileView(L"")));
    first.reset();
    EXPECT_TRUE(::DeleteFileW(path.c_str()));
}
