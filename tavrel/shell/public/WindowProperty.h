// A named property on a window (the single-instance lookup finds the running program's
// window by it), removed by its owner.
#pragma once

#include <windows.h>

#include "CString.h"

class WindowProperty {
public:
    WindowProperty() = default;
    ~WindowProperty() { Remove(); }
    WindowProperty(const WindowProperty&) = delete;
    WindowProperty& operator=(const WindowProperty&) = delete;

    bool Set(HWND window, const CString& name, HANDLE value);
    void Remove();

private:
    HWND m_window = nullptr;
    CString m_name;
};
