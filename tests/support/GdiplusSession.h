// GDI+ running for the lifetime of the object (sessions nest: each start has its own
// shutdown), for tests that draw or save pictures without a window of the library.
#pragma once

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    // False when GDI+ did not start.
    bool Started() const { return m_token != 0; }

private:
    ULONG_PTR m_token = 0;
};
