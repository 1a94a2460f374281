/*
 * Turns a block of RGBA pixels into a PNG file. WritePngFile checks its input, encodes in memory
 * and looks at the target's attributes before it touches the disk; WriteWholeFile then fills the
 * temporary file. From there on, each failure deletes that temporary file before false is
 * returned.
 */
#include "PngFileWriter.h"

#include <windows.h>

#include <algorithm>

#include <lodepng.h>

#include "UniqueHandle.h"

namespace {

bool WriteWholeFile(const CString& path, const std::vector<unsigned char>& bytes) {
    KernelHandle file(::CreateFileW(path.GetString(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // The 1 MiB cap keeps the cast to DWORD lossless. 2.5 MiB goes out in three writes, or
        // more when a write comes back short.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        if (!::WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    // Flushed before the caller moves the file, so the target's name does not come to stand for
    // data still in the system's cache. A failed close fails the write too.
    return ::FlushFileBuffers(file.Get()) && file.Close();
}

}  // namespace

bool WritePngFile(const CString& target, const std::vector<unsigned char>& rgba, int w, int h) {
    if (target.IsEmpty() || w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return false;
    std::vector<unsigned char> png;
    if (lodepng::encode(png, rgba, static_cast<unsigned>(w), static_cast<unsigned>(h), LCT_RGBA, 8) != 0)
        return false;
    // A read-only copy is not to be replaced, whatever the file system would allow.
    const DWORD attributes = ::GetFileAttributesW(target.GetString());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    const CString temporary = target + L".saving";
    if (!WriteWholeFile(temporary, png)) {
        ::DeleteFileW(temporary.GetString());
        return false;
    }
    if (!::MoveFileExW(temporary.GetString(), target.GetString(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temporary.GetString());
        return false;
    }
    return true;
}
