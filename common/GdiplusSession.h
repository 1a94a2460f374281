// GDI+ running for the lifetime of the object: the one owner of GDI+ start-up and
// shut-down in the library, the configuration program, the updater and the tests.
// Sessions nest: each start has its own shutdown.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

class GdiplusSession {
public:
    explicit GdiplusSession(const Gdiplus::GdiplusStartupInput& input = Gdiplus::GdiplusStartupInput()) {
        if (Gdiplus::GdiplusStartup(&m_token, &input, nullptr) != Gdiplus::Ok) m_token = 0;
    }
    ~GdiplusSession() {
        if (m_token) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    // False when GDI+ did not start.
    bool Started() const { return m_token != 0; }
    // The session's token (0 when GDI+ did not start).
    ULONG_PTR Token() const { return m_token; }

private:
    ULONG_PTR m_token = 0;
};
