// A file written from the start; unless kept, it is closed and deleted again when the
// object ends, so that a failed write leaves no partial file behind.
#pragma once

#include <windows.h>

#include "CString.h"
#include "UniqueHandle.h"

class OutputFile {
public:
    // Replaces any file of that name.
    explicit OutputFile(const CString& path) : m_path(path) {
        DeleteFileW(m_path);
        m_file.Reset(CreateFileW(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    ~OutputFile() {
        if (!m_keep) Discard();
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return static_cast<bool>(m_file); }

    // True only when every byte was written.
    bool Write(const void* data, DWORD size) {
        DWORD written = 0;
        return IsOpen() && WriteFile(m_file.Get(), data, size, &written, nullptr) && written == size;
    }

    // Closes the file and keeps it; false when closing failed.
    bool Keep() {
        if (!IsOpen()) return false;
        m_keep = m_file.Close();
        return m_keep;
    }

    // Closes and deletes the file now.
    void Discard() {
        if (!IsOpen()) return;
        m_file.Close();
        DeleteFileW(m_path);
    }

private:
    CString m_path;
    KernelHandle m_file;
    bool m_keep = false;
};
