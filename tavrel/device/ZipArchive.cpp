#include "ZipArchive.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "OutputFile.h"
#include "UniqueHandle.h"
// unzip.h brings zlib.h, which iowin32.h needs first.
#include "unzip.h"
#include "iowin32.h"

namespace {

constexpr DWORD kReadSize = 64 * 1024;
constexpr uLong kEncryptedFlag = 0x1;
constexpr uLong kUtf8NameFlag = 0x800;
constexpr UINT kDosCodePage = 437;

using ZipReader = UniqueHandle<ClosedBy<unzFile, &unzClose>>;

// Stored names are UTF-8 when the entry says so, otherwise in the DOS code page.
// Names with a zero byte inside are refused (empty result).
CString EntryName(const std::vector<char>& raw, uLong flags) {
    if (raw.empty() || std::find(raw.begin(), raw.end(), '\0') != raw.end()) return CString();
    int length = static_cast<int>(raw.size());
    UINT codePage = (flags & kUtf8NameFlag) ? CP_UTF8 : kDosCodePage;
    int size = MultiByteToWideChar(codePage, 0, raw.data(), length, nullptr, 0);
    if (size <= 0 && codePage != CP_UTF8) {
        codePage = CP_ACP;
        size = MultiByteToWideChar(codePage, 0, raw.data(), length, nullptr, 0);
    }
    if (size <= 0) return CString();
    std::wstring name(size, L'\0');
    MultiByteToWideChar(codePage, 0, raw.data(), length, name.data(), size);
    return CString(std::move(name));
}

// The entry's path below the target folder, with backslashes and without empty
// pieces. False for names that could point anywhere else: absolute names, drive
// letters and streams (":"), pieces made only of dots and spaces ("..", "..."),
// control and wildcard characters.
bool RelativeEntryPath(const CString& name, std::wstring& relative, bool& isFolder) {
    std::wstring path = name.str();
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.empty() || path[0] == L'\\') return false;
    isFolder = path.back() == L'\\';
    relative.clear();
    size_t start = 0;
    while (start < path.size()) {
        size_t end = std::min(path.find(L'\\', start), path.size());
        std::wstring piece = path.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        if (piece.find_first_not_of(L". ") == std::wstring::npos) return false;
        if (piece.find_first_of(L":*?\"<>|") != std::wstring::npos) return false;
        if (std::any_of(piece.begin(), piece.end(), [](wchar_t ch) { return ch < 0x20; })) return false;
        if (!relative.empty()) relative += L'\\';
        relative += piece;
    }
    return !relative.empty();
}

CString FullPath(const CString& path) {
    DWORD size = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (size == 0) return CString();
    std::wstring full(size, L'\0');
    DWORD length = GetFullPathNameW(path, size, full.data(), nullptr);
    if (length == 0 || length >= size) return CString();
    full.resize(length);
    return CString(std::move(full));
}

// The folder's full path with one trailing backslash.
CString FullFolderPath(const CString& folder) {
    std::wstring path = folder.str();
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    CString full = FullPath(CString(path + L'\\'));
    if (!full.IsEmpty() && full[full.GetLength() - 1] != L'\\') full += L'\\';
    return full;
}

// Whether the resolved path lies strictly inside the folder (which ends in a backslash).
bool IsInsideFolder(const CString& folder, const CString& path) {
    CString full = FullPath(path);
    return !folder.IsEmpty() && full.GetLength() > folder.GetLength() &&
           _wcsnicmp(full, folder, folder.GetLength()) == 0;
}

// Creates the folders along a relative path below the base: all of them, or all but
// the last piece (the file name).
void CreateFolders(const CString& base, const std::wstring& relative, bool includeLast) {
    for (size_t at = relative.find(L'\\'); at != std::wstring::npos; at = relative.find(L'\\', at + 1)) {
        CreateDirectoryW(base + CString(relative.substr(0, at)), nullptr);
    }
    if (includeLast) CreateDirectoryW(base + CString(relative), nullptr);
}

// Writes the current entry to the path; the file is left only when the whole entry
// was read and its check sum matched.
bool ExtractCurrentEntry(void* zip, const unz_file_info64& info, const CString& path) {
    if (info.flag & kEncryptedFlag) return false;
    if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
    OutputFile out(path);
    bool ok = out.IsOpen();
    std::unique_ptr<char[]> buffer(new char[kReadSize]);
    while (ok) {
        int read = unzReadCurrentFile(zip, buffer.get(), kReadSize);
        if (read == 0) break;
        ok = read > 0 && out.Write(buffer.get(), static_cast<DWORD>(read));
    }
    if (unzCloseCurrentFile(zip) != UNZ_OK) ok = false;
    return ok && out.Keep();
}

}  // namespace

bool ExtractZipArchive(const CString& archivePath, const CString& targetFolder, const CString& entryName) {
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    ZipReader zip(unzOpen2_64(archivePath.GetString(), &io));
    if (!zip) return false;

    CString folder = FullFolderPath(targetFolder);
    bool single = !entryName.IsEmpty();
    unz_global_info64 global{};
    if (folder.IsEmpty() || unzGetGlobalInfo64(zip.Get(), &global) != UNZ_OK) return !single;

    int position = unzGoToFirstFile(zip.Get());
    for (ZPOS64_T index = 0; index < global.number_entry && position == UNZ_OK;
         ++index, position = unzGoToNextFile(zip.Get())) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip.Get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
        std::vector<char> raw(info.size_filename);
        if (!raw.empty() && unzGetCurrentFileInfo64(zip.Get(), &info, raw.data(), static_cast<uLong>(raw.size()),
                                                    nullptr, 0, nullptr, 0) != UNZ_OK) {
            continue;
        }
        std::wstring relative;
        bool isFolder = false;
        if (!RelativeEntryPath(EntryName(raw, info.flag), relative, isFolder)) continue;
        CString target = folder + CString(relative);
        if (!IsInsideFolder(folder, target)) continue;

        if (single) {
            if (isFolder || _wcsicmp(relative.c_str(), entryName) != 0) continue;
            CreateFolders(folder, relative, false);
            return ExtractCurrentEntry(zip.Get(), info, target);
        }
        CreateFolders(folder, relative, isFolder);
        if (!isFolder) ExtractCurrentEntry(zip.Get(), info, target);
    }
    return !single;
}
