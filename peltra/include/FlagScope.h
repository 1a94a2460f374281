// A flag set for as long as a scope runs: the guard of a handler against its own
// re-entry (a nested message loop, a message its own work sends).
#pragma once

class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};
