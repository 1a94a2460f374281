/*
 * Ties GDI+ startup and shutdown to an object's lifetime; a failed startup gives token 0, for
 * which Stop does nothing.
 */
#include "GdiplusSession.h"

GdiplusSession::GdiplusSession() : m_token(Start(Gdiplus::GdiplusStartupInput())) {}

GdiplusSession::~GdiplusSession() { Stop(m_token); }

ULONG_PTR GdiplusSession::Start(const Gdiplus::GdiplusStartupInput& input) {
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok ? token : 0;
}

void GdiplusSession::Stop(ULONG_PTR token) {
    if (token) Gdiplus::GdiplusShutdown(token);
}
