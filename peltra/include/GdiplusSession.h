// GDI+ running for the lifetime of the object: the one owner of GDI+ start-up and
// shut-down in the library, the configuration program and its tests. Sessions nest:
// each start has its own shutdown.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include "PeltraExport.h"

class PELTRA_API GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    // False when GDI+ did not start.
    bool Started() const { return m_token != 0; }

    // The start and the shutdown the object pairs, for the library's exported start-up
    // calls that keep their token themselves (Manager::InitGdiplus). Start answers 0
    // when GDI+ did not start; Stop(0) does nothing.
    static ULONG_PTR Start(const Gdiplus::GdiplusStartupInput& input);
    static void Stop(ULONG_PTR token);

private:
    ULONG_PTR m_token = 0;
};
