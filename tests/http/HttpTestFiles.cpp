/*
 * Gives the transfer tests real files to work on and a window to post progress to. A TempFolder
 * owns one folder on disk, and MakeZip uses one as scratch space: it writes the archive there,
 * reads it back with ReadFileBytes and lets the folder go. The file helpers report failure through
 * an empty string or false. Progress values stay in the message queue until Take drains them.
 */
#include "HttpTestFiles.h"

#include <atomic>
#include <filesystem>

#include "HttpTransfer.h"
#include "unzip.h"
#include "iowin32.h"
#include "zip.h"

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    wchar_t temp[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, temp);
    CString base(temp, static_cast<int>(length));
    // The process id keeps parallel runs apart, the counter the folders within one run.
    // GetTempPathW ends its path with a backslash, so none is added.
    m_path.Format(L"%stavrel-http-%lu-%d", base.GetString(), GetCurrentProcessId(), counter.fetch_add(1));
    std::error_code ignored;
    // An ended process may have had the same id, so leftovers under this name go first.
    std::filesystem::remove_all(m_path.str(), ignored);
    std::filesystem::create_directories(m_path.str(), ignored);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path.str(), ignored);
}

CString TempFolder::Path(const wchar_t* name) const {
    return name ? m_path + L"\\" + name : m_path;
}

std::string MakeZip(const std::vector<ZipEntry>& entries) {
    TempFolder folder;
    CString path = folder.Path(L"archive.zip");
    zlib_filefunc64_def io;
    fill_win32_filefunc64W(&io);
    zipFile zip = zipOpen2_64(path.GetString(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip) return std::string();
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION);
        if (!entry.data.empty()) {
            zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size()));
        }
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so the file must not be read back before
    // this.
    zipClose(zip, nullptr);
    return ReadFileBytes(path);
}

std::string ReadFileBytes(const CString& path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

bool WriteFileBytes(const CString& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool PathExists(const CString& path) {
    return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

std::string PatternBytes(size_t count) {
    std::string bytes(count, '\0');
    unsigned value = 12345;
    for (size_t i = 0; i < count; ++i) {
        // The fixed start value makes every call give the same bytes. The first step yields
        // 3554416254, whose bits 16 to 23 are 220, the first byte.
        value = value * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(value >> 16);
    }
    return bytes;
}

ProgressWindow::ProgressWindow() {
    m_window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
}

ProgressWindow::~ProgressWindow() {
    if (m_window) DestroyWindow(m_window);
}

std::vector<int> ProgressWindow::Take() {
    std::vector<int> values;
    MSG message;
    // PeekMessageW sees just the calling thread's windows, so Take belongs on the thread that made
    // this one.
    while (PeekMessageW(&message, m_window, kDownloadProgressMessage, kDownloadProgressMessage, PM_REMOVE)) {
        values.push_back(static_cast<int>(message.lParam));
    }
    return values;
}
