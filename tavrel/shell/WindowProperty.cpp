/*
 * Keeps one named property on a window, taking the previous one off before setting another.
 */
#include "WindowProperty.h"

bool WindowProperty::Set(HWND window, const CString& name, HANDLE value) {
    Remove();
    if (!window || !SetPropW(window, name, value)) return false;
    m_window = window;
    m_name = name;
    return true;
}

void WindowProperty::Remove() {
    // A window already destroyed is skipped.
    if (m_window && IsWindow(m_window)) RemovePropW(m_window, m_name);
    m_window = nullptr;
}
