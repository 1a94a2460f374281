// An environment variable of this process removed for the lifetime of the object and put
// back afterwards (programs started meanwhile inherit the environment without it).
#pragma once

#include <windows.h>

#include <string>

class ScopedEnvironmentVariableRemoval {
public:
    explicit ScopedEnvironmentVariableRemoval(const wchar_t* name) : m_name(name) {
        const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
        if (length > 0) {
            m_value.resize(length);
            m_wasSet = ::GetEnvironmentVariableW(name, m_value.data(), length) == length - 1;
            m_value.resize(length - 1);
        }
        ::SetEnvironmentVariableW(name, nullptr);
    }
    ~ScopedEnvironmentVariableRemoval() {
        if (m_wasSet) ::SetEnvironmentVariableW(m_name.c_str(), m_value.c_str());
    }
    ScopedEnvironmentVariableRemoval(const ScopedEnvironmentVariableRemoval&) = delete;
    ScopedEnvironmentVariableRemoval& operator=(const ScopedEnvironmentVariableRemoval&) = delete;

private:
    std::wstring m_name;
    std::wstring m_value;
    bool m_wasSet = false;
};
