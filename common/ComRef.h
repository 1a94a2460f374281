// Owns one reference to a COM object and releases it when replaced or destroyed.
#pragma once

#include <unknwn.h>

#include <utility>

template <typename T>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef& other) : m_object(other.m_object) {
        if (m_object) m_object->AddRef();
    }
    ComRef(ComRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~ComRef() { Reset(); }

    // Takes over a reference the caller already holds.
    static ComRef Adopt(T* object) {
        ComRef result;
        result.m_object = object;
        return result;
    }

    void Reset() {
        if (T* object = std::exchange(m_object, nullptr)) object->Release();
    }
    // Releases the current object and offers the slot for a call that returns a new
    // reference through a T** argument.
    T** Receive() {
        Reset();
        return &m_object;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
