// An open registry key of the current user, closed with the object.
#pragma once

#include <windows.h>

#include "UniqueHandle.h"

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(HKEY parent, const wchar_t* path, REGSAM access) { Open(parent, path, access); }

    // The system's result of opening (ERROR_SUCCESS when the key is open).
    LONG Open(HKEY parent, const wchar_t* path, REGSAM access) {
        return Kept(RegOpenKeyExW(parent, path, 0, access, m_key.Put()));
    }
    LONG Create(HKEY parent, const wchar_t* path, REGSAM access) {
        return Kept(RegCreateKeyExW(parent, path, 0, nullptr, 0, access, nullptr, m_key.Put(), nullptr));
    }
    void Close() { m_key.Reset(); }
    HKEY Get() const { return m_key.Get(); }

private:
    // A failed open leaves no key, whatever the out-parameter holds.
    LONG Kept(LONG result) {
        if (result != ERROR_SUCCESS) m_key.Release();
        return result;
    }

    RegistryKeyHandle m_key;
};
