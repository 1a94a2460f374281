#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

#include "MRender.h"
#include "Manager.h"

namespace {

// GDI+ for the whole test program, and the program's module as the application handle
// that window classes and application resources use.
class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
        Manager::SetInstance(GetModuleHandleW(nullptr));
    }
    void TearDown() override { Gdiplus::GdiplusShutdown(m_token); }

private:
    ULONG_PTR m_token = 0;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

bool PngEncoder(CLSID* clsid) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    if (size == 0) return false;
    std::string buffer(size, '\0');
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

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
    CLSID png;
    return PngEncoder(&png) && bitmap.Save(path, &png, nullptr) == Gdiplus::Ok;
}
