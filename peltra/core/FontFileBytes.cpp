/*
 * Loads a whole font file into a vector: the file is opened with read sharing, its length is
 * checked against the limit, and the bytes are read in a loop. Every failure leaves the vector
 * empty, so a caller never gets part of a file.
 */
#include "FontFileBytes.h"

#include <windows.h>

#include "UniqueHandle.h"

namespace font_file {

namespace {

constexpr DWORD kRetryStepMs = 50;
// Twenty waits of 50 ms follow the first try, so a file held throughout is given up at the 21st
// open, after about one second.
constexpr int kRetries = 20;

// The file opened for reading, shared with other readers; waits out another program
// that holds it alone for a moment.
KernelHandle OpenShared(const wchar_t* path) {
    for (int attempt = 0;; ++attempt) {
        HANDLE opened = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        // Taken before the handle is wrapped, since a later call could overwrite the thread's last
        // error.
        const DWORD error = ::GetLastError();
        KernelHandle file{opened};
        if (file) return file;
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || attempt >= kRetries) return {};
        ::Sleep(kRetryStepMs);
    }
}

}  // namespace

bool Read(const wchar_t* path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (!path || !*path) return false;
    KernelHandle file = OpenShared(path);
    if (!file) return false;
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(file.Get(), &length) || length.QuadPart <= 0 ||
        static_cast<unsigned long long>(length.QuadPart) > kLargestFontFile)
        return false;
    bytes.resize(static_cast<size_t>(length.QuadPart));
    size_t total = 0;
    while (total < bytes.size()) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &read, nullptr) ||
            read == 0)
            break;
        total += read;
    }
    if (total != bytes.size()) {
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace font_file
