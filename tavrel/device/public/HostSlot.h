// The host of an object made before its host: the owner is made first, its host is bound
// once it exists, before the owner does anything that asks it. Reaching an unbound host is
// a fault of the maker, stopped at once.
#pragma once

#include <cstdlib>

template <typename Host>
class HostSlot {
public:
    void Bind(Host& host) { m_host = &host; }
    bool Bound() const { return m_host != nullptr; }
    Host* operator->() const { return &Get(); }
    Host& operator*() const { return Get(); }

private:
    Host& Get() const {
        if (!m_host) std::abort();
        return *m_host;
    }
    Host* m_host = nullptr;
};
