// A file written from the start; unless kept, it is closed and deleted again when the
// object ends, so that a failed write leaves no partial file behind.
#pragma once

#include <windows.h>

#include "CString.h"

class OutputFile {
public:
    // Replaces any file of that name.
    explicit OutputFile(const CString& path) : m_path(path) {
        DeleteFileW(m_path);
        m_handle = CreateFileW(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~OutputFile() {
        bool opened = IsOpen();
        CloseFile();
        if (opened && !m_keep) DeleteFileW(m_path);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

    // True only when every byte was written.
    bool Write(const void* data, DWORD size) {
        DWORD written = 0;
        return IsOpen() && WriteFile(m_handle, data, size, &written, nullptr) && written == size;
    }

    // Closes the file and keeps it; false (and the file deleted) when closing failed.
    bool Keep() {
        if (!IsOpen()) return false;
        m_keep = CloseFile();
        return m_keep;
    }

    // Closes and deletes the file now.
    void Discard() {
        bool opened = IsOpen();
        CloseFile();
        if (opened) DeleteFileW(m_path);
    }

private:
    bool CloseFile() {
        if (m_handle == INVALID_HANDLE_VALUE) return true;
        bool closed = CloseHandle(m_handle) != FALSE;
        m_handle = INVALID_HANDLE_VALUE;
        return closed;
    }

    CString m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    bool m_keep = false;
};
