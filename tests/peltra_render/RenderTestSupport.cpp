/*
 * Starts GDI+ and sets the module handle before the first test, and gives the tests a pixel
 * surface, temporary paths and striped PNG files. A surface holds its DC, bitmap and pixel pointer
 * from constructor to destructor. Drawing goes through the DC while Fill, Pixel and SetPixel touch
 * the bits directly, so each of them flushes GDI's batch first.
 */
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "GdiplusSession.h"
#include "MRender.h"
#include "Manager.h"
#include "TestOutput.h"

namespace {

// GDI+ for the whole test program, and the program's module as the application handle
// that window classes and application resources use.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_gdiplus = std::make_unique<GdiplusSession>();
        Manager::SetInstance(GetModuleHandleW(nullptr));
    }
    void TearDown() override { m_gdiplus.reset(); }

private:
    std::unique_ptr<GdiplusSession> m_gdiplus;
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS. googletest owns the environment
// and deletes it, so nothing here does.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

}  // namespace

TestSurface::TestSurface(int cx, int cy, DWORD fill) : m_cx(cx), m_cy(cy) {
    m_dc = CreateCompatibleDC(nullptr);
    BYTE* bits = nullptr;
    m_bitmap = MRender::CreateARGB32Bitmap(m_dc, cx, cy, &bits);
    m_bits = reinterpret_cast<DWORD*>(bits);
    m_old = SelectObject(m_dc, m_bitmap);
    Fill(fill);
}

TestSurface::~TestSurface() {
    // The old bitmap goes back first, because a bitmap still selected into a DC cannot be deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

void TestSurface::Fill(DWORD argb) {
    GdiFlush();
    for (int i = 0; i < m_cx * m_cy; ++i) m_bits[i] = argb;
}

DWORD TestSurface::Pixel(int x, int y) {
    GdiFlush();
    // The last row comes first in memory: with m_cy 10, y 0 reads row 9. The point must lie inside
    // the surface.
    return m_bits[(m_cy - 1 - y) * m_cx + x];
}

void TestSurface::SetPixel(int x, int y, DWORD argb) {
    GdiFlush();
    m_bits[(m_cy - 1 - y) * m_cx + x] = argb;
}

CString UniqueTempPath(const wchar_t* name, const wchar_t* extension) {
    static std::atomic<int> counter{0};
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    CString path;
    path.Format(L"%speltra_render_%s_%lu_%d.%s", folder, name, GetCurrentProcessId(), ++counter, extension);
    return path;
}

bool WriteStripPng(const CString& path, int cellWidth, int height, const DWORD* colours, int cells) {
    Gdiplus::Bitmap bitmap(cellWidth * cells, height, PixelFormat32bppARGB);
    for (int c = 0; c < cells; ++c) {
        for (int x = 0; x < cellWidth; ++x) {
            for (int y = 0; y < height; ++y) bitmap.SetPixel(c * cellWidth + x, y, Gdiplus::Color(colours[c]));
        }
    }
    return SavePng(bitmap, path.str());
}
