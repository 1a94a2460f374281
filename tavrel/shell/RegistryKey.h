// An open registry key of the current user, closed with the object.
#pragma once

#include <windows.h>

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(HKEY parent, const wchar_t* path, REGSAM access) { Open(parent, path, access); }
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // The system's result of opening (ERROR_SUCCESS when the key is open).
    LONG Open(HKEY parent, const wchar_t* path, REGSAM access) {
        Close();
        LONG result = RegOpenKeyExW(parent, path, 0, access, &m_key);
        if (result != ERROR_SUCCESS) m_key = nullptr;
        return result;
    }
    LONG Create(HKEY parent, const wchar_t* path, REGSAM access) {
        Close();
        LONG result = RegCreateKeyExW(parent, path, 0, nullptr, 0, access, nullptr, &m_key, nullptr);
        if (result != ERROR_SUCCESS) m_key = nullptr;
        return result;
    }
    void Close() {
        if (m_key) RegCloseKey(m_key);
        m_key = nullptr;
    }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};
