// Environment variables of this process changed for the lifetime of an object (programs
// started meanwhile inherit them).
#pragma once

#include <windows.h>

#include <string>

// A variable removed for the object's lifetime and put back afterwards.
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

// A variable set to `value` for the object's lifetime (an empty value sets nothing) and
// removed afterwards.
class ScopedEnvironmentValue {
public:
    ScopedEnvironmentValue(const char* name, const std::string& value) : m_name(name) {
        if (!value.empty()) ::SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedEnvironmentValue() { ::SetEnvironmentVariableA(m_name.c_str(), nullptr); }
    ScopedEnvironmentValue(const ScopedEnvironmentValue&) = delete;
    ScopedEnvironmentValue& operator=(const ScopedEnvironmentValue&) = delete;

private:
    std::string m_name;
};
