// Unpacking downloaded archives: every entry, only the expected entry, names that try
// to leave the target folder, and archives that are damaged.
#include <gtest/gtest.h>

#include "HttpTestFiles.h"
#include "ZipArchive.h"

namespace {

// Each wide character is cut down to one char, so the result matches the path only while its
// characters fit in a single byte. The hostile entry names below are built from it.
std::string Narrow(const CString& text) {
    std::string result;
    for (wchar_t ch : text.str()) result += static_cast<char>(ch);
    return result;
}

// An archive written into the folder.
CString WriteArchive(const TempFolder& folder, const wchar_t* name, const std::vector<ZipEntry>& entries) {
    CString path = folder.Path(name);
    // A failed write is recorded but the path is still returned, because gtest's ASSERT macros
    // can't be used in a function that returns a value.
    EXPECT_TRUE(WriteFileBytes(path, MakeZip(entries)));
    return path;
}

}  // namespace

TEST(ExtractZipArchive, ExtractsEveryEntryUnderItsStoredName) {
    TempFolder folder;
    std::string image = PatternBytes(50000);
    CString archive = WriteArchive(folder, L"package.zip",
                                   {{"firmware-7.bin", image},
                                    {"docs/", ""},
                                    {"docs/notes/readme.txt", "read me"},
                                    {"empty.txt", ""}});
    CString target = folder.Path(L"out");
    ASSERT_TRUE(CreateDirectoryW(target, nullptr));

    // The target has a trailing backslash here and none in the other tests, so both forms have to
    // work.
    EXPECT_TRUE(ExtractZipArchive(archive, target + L"\\"));
    EXPECT_EQ(ReadFileBytes(target + L"\\firmware-7.bin"), image);
    // No entry exists for docs/notes itself, so the extraction has to create that parent folder.
    EXPECT_EQ(ReadFileBytes(target + L"\\docs\\notes\\readme.txt"), "read me");
    EXPECT_TRUE(PathExists(target + L"\\empty.txt"));
}

TEST(ExtractZipArchive, NamesThatWouldLeaveTheFolderAreNeverWritten) {
    TempFolder folder;
    // The target is a subfolder, so a name climbing one level still lands inside the temporary
    // folder, where it can be checked.
    CString target = folder.Path(L"out");
    ASSERT_TRUE(CreateDirectoryW(target, nullptr));
    wchar_t unique[64];
    // The process id keeps runs going on at the same time from sharing a file name in the drive's
    // root.
    swprintf(unique, 64, L"tavrel-zip-escape-%lu", GetCurrentProcessId());
    // Where each hostile name would land if it were followed.
    CString besideTarget = folder.Path(L"escaped.bin");
    CString rootFile = CString(L"C:\\") + unique + L".bin";
    std::string absolute = Narrow(folder.Path(L"absolute.bin"));
    std::string absoluteSlashes = absolute;
    // Both separators are tried, since Windows accepts either in a path.
    for (char& ch : absoluteSlashes) ch = ch == '\\' ? '/' : ch;

    CString archive = WriteArchive(folder, L"hostile.zip",
                                   {{"../escaped.bin", "up"},
                                    {"..\\escaped.bin", "up"},
                                    {"sub/../../escaped.bin", "up"},
                                    {"sub\\..\\..\\escaped.bin", "up"},
                                    {".../escaped.bin", "up"},
                                    {absolute, "absolute"},
                                    {absoluteSlashes, "absolute"},
                                    {"/" + Narrow(unique) + ".bin", "root"},
                                    {"\\" + Narrow(unique) + ".bin", "root"},
                                    {"C:" + Narrow(unique) + ".bin", "drive"},
                                    {"good.bin:stream", "stream"},
                                    {"kept.bin", "kept"},
                                    {"sub/../kept2.bin", "kept2"}});

    // Refused entries don't fail the call. kept.bin is stored after the hostile names, so finding
    // it shows that extraction went on past them.
    EXPECT_TRUE(ExtractZipArchive(archive, target));
    EXPECT_EQ(ReadFileBytes(target + L"\\kept.bin"), "kept");
    EXPECT_FALSE(PathExists(besideTarget));
    EXPECT_FALSE(PathExists(folder.Path(L"absolute.bin")));
    EXPECT_FALSE(PathExists(rootFile));
    // On NTFS, writing to good.bin:stream would create good.bin itself with a named stream
    // attached, hence the check for the plain name.
    EXPECT_FALSE(PathExists(target + L"\\good.bin"));
    // sub/../kept2.bin resolves to a place inside the target and is refused all the same: the rule
    // covers names with a parent step, even ones that don't escape.
    EXPECT_FALSE(PathExists(target + L"\\kept2.bin"));

    // Asked for by name, a hostile entry is not found either.
    EXPECT_FALSE(ExtractZipArchive(archive, target, L"..\\escaped.bin"));
    EXPECT_FALSE(ExtractZipArchive(archive, target, L"../escaped.bin"));
    EXPECT_FALSE(PathExists(besideTarget));
}

TEST(ExtractZipArchive, WithAnEntryNameExtractsOnlyThatEntry) {
    TempFolder folder;
    std::string image = PatternBytes(30000);
    // The hostile entry comes first and ends in the same file name with other content, so a match
    // on the last path part alone would show up.
    CString archive = WriteArchive(folder, L"firmware-9.zip",
                                   {{"readme.txt", "other"}, {"../firmware-9.bin", "hostile"}, {"firmware-9.bin", image}});

    EXPECT_TRUE(ExtractZipArchive(archive, folder.Path(), L"firmware-9.bin"));
    EXPECT_EQ(ReadFileBytes(folder.Path(L"firmware-9.bin")), image);
    EXPECT_FALSE(PathExists(folder.Path(L"readme.txt")));

    // An archive without the expected entry extracts nothing.
    CString other = WriteArchive(folder, L"other.zip", {{"firmware-8.bin", image}, {"x/firmware-9.bin", image}});
    // With an entry name given, not finding it is a failure, unlike the skipped entries of a call
    // without one.
    EXPECT_FALSE(ExtractZipArchive(other, folder.Path(), L"firmware-10.bin"));
    EXPECT_FALSE(PathExists(folder.Path(L"firmware-10.bin")));
    EXPECT_FALSE(PathExists(folder.Path(L"firmware-8.bin")));
}

TEST(ExtractZipArchive, DamagedArchivesFailWithoutPartialFiles) {
    TempFolder folder;
    std::string image = PatternBytes(40000);
    std::string good = MakeZip({{"firmware-5.bin", image}});
    // Keeps the index changed below, 30 + 14 + 100 = 144, inside the archive.
    ASSERT_GT(good.size(), 200u);

    // Not an archive, cut in half, missing altogether.
    CString notZip = folder.Path(L"not.zip");
    ASSERT_TRUE(WriteFileBytes(notZip, "this is not an archive at all"));
    CString half = folder.Path(L"half.zip");
    // A zip's central directory is at its end, so the first half keeps the local header and loses
    // the directory.
    ASSERT_TRUE(WriteFileBytes(half, good.substr(0, good.size() / 2)));
    for (const CString& archive : {notZip, half, folder.Path(L"absent.zip")}) {
        EXPECT_FALSE(ExtractZipArchive(archive, folder.Path())) << archive.GetString();
        EXPECT_FALSE(ExtractZipArchive(archive, folder.Path(), L"firmware-5.bin")) << archive.GetString();
    }

    // Intact directory, damaged data: the entry fails its check and leaves no file.
    std::string damaged = good;
    // 30 is the fixed size of a local header and 14 the length of "firmware-5.bin". XOR with a
    // nonzero value is sure to change the byte.
    damaged[30 + 14 + 100] ^= 0x5A;  // inside the data after the local header and name
    CString bad = folder.Path(L"bad.zip");
    ASSERT_TRUE(WriteFileBytes(bad, damaged));
    EXPECT_FALSE(ExtractZipArchive(bad, folder.Path(), L"firmware-5.bin"));
    EXPECT_FALSE(PathExists(folder.Path(L"firmware-5.bin")));
    // Without a name the call succeeds even though its only entry was dropped, so true doesn't
    // mean that files were written. Callers needing a certain file must name it.
    EXPECT_TRUE(ExtractZipArchive(bad, folder.Path()));
    EXPECT_FALSE(PathExists(folder.Path(L"firmware-5.bin")));
}
