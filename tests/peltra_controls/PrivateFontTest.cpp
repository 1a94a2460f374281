// Private fonts loaded from the program's "fonts" folder when a window is bound.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ControlTestSupport.h"
#include "Manager.h"

namespace {

class PrivateFontTest : public GdiplusTest {
protected:
    void TearDown() override {
        Manager::SetFontName(L"AlibabaPuHuiTi-ExtraBold");
        GdiplusTest::TearDown();
    }
};

// Draws "Hg" in black on white and counts the pixels that are not white.
int InkedPixels(Gdiplus::FontFamily* family) {
    Gdiplus::Bitmap bitmap(120, 40, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(0xFFFFFFFF));
        Gdiplus::Font font(family, 24.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
        EXPECT_EQ(Gdiplus::Ok, font.GetLastStatus());
        Gdiplus::SolidBrush brush{Gdiplus::Color(0xFF000000)};
        graphics.DrawString(L"Hg", -1, &font, Gdiplus::PointF(4.0f, 4.0f), &brush);
    }
    int inked = 0;
    for (UINT y = 0; y < bitmap.GetHeight(); ++y) {
        for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
            Gdiplus::Color colour;
            bitmap.GetPixel(x, y, &colour);
            if ((colour.GetValue() & 0xFFFFFF) != 0xFFFFFF) ++inked;
        }
    }
    return inked;
}

}  // namespace

TEST_F(PrivateFontTest, FacesFromTheFontsFolderDrawText) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    for (const wchar_t* face : {L"AlibabaPuHuiTi-Regular", L"AlibabaPuHuiTi-SemiBold", L"AlibabaPuHuiTi-Bold",
                                L"AlibabaPuHuiTi-ExtraBold", L"AlibabaPuHuiTi-Medium", L"AlibabaPuHuiTi-Light"}) {
        SCOPED_TRACE(face);
        Gdiplus::FontFamily* family = pm.FindTempFont(face);
        ASSERT_NE(nullptr, family);
        EXPECT_TRUE(family->IsAvailable());
        EXPECT_GT(InkedPixels(family), 20);
    }
    // The face asked for is answered when it is loaded.
    EXPECT_NE(pm.FindTempFont(L"AlibabaPuHuiTi-Regular"), pm.FindTempFont(L"AlibabaPuHuiTi-ExtraBold"));
    EXPECT_EQ(pm.FindTempFont(L"AlibabaPuHuiTi-Regular"), pm.FindTempFont(L"AlibabaPuHuiTi-Regular"));
}

// The program folder's fonts are loaded once for the process: every window answers a
// face with the same family, which stays usable while any window is left.
TEST_F(PrivateFontTest, WindowsShareTheProgramFolderFonts) {
    HostWindow first, second;
    ASSERT_NE(nullptr, first.CreateHost());
    ASSERT_NE(nullptr, second.CreateHost());
    std::vector<Gdiplus::FontFamily*> shared;
    for (const wchar_t* face : {L"AlibabaPuHuiTi-Regular", L"AlibabaPuHuiTi-Medium", L"AlibabaPuHuiTi-ExtraBold"}) {
        SCOPED_TRACE(face);
        Gdiplus::FontFamily* family = first.manager.FindTempFont(face);
        ASSERT_NE(nullptr, family);
        EXPECT_EQ(family, second.manager.FindTempFont(face)) << "each window loaded the face for itself";
        shared.push_back(family);
    }
    EXPECT_TRUE(::DestroyWindow(first.Hwnd()));
    for (Gdiplus::FontFamily* family : shared) EXPECT_GT(InkedPixels(family), 20);
    EXPECT_EQ(shared[0], second.manager.FindTempFont(L"AlibabaPuHuiTi-Regular"));
}

TEST_F(PrivateFontTest, UnknownFaceFallsBackToTheDefaultFace) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    Gdiplus::FontFamily* extraBold = pm.FindTempFont(L"AlibabaPuHuiTi-ExtraBold");
    ASSERT_NE(nullptr, extraBold);
    EXPECT_EQ(extraBold, pm.FindTempFont(L"No Such Face"));
    EXPECT_EQ(extraBold, pm.FindTempFont(nullptr));
    EXPECT_EQ(extraBold, pm.FindTempFont(L""));

    Manager::SetFontName(L"AlibabaPuHuiTi-Regular");
    EXPECT_EQ(pm.FindTempFont(L"AlibabaPuHuiTi-Regular"), pm.FindTempFont(L"No Such Face"));

    // Neither a private nor an installed family of the default face: none.
    Manager::SetFontName(L"No Such Default Face");
    EXPECT_EQ(nullptr, pm.FindTempFont(L"No Such Face"));

    // An installed default face is taken and kept.
    Manager::SetFontName(L"Liberation Sans");
    Gdiplus::FontFamily* installed = pm.FindTempFont(L"No Such Face");
    if (installed) {
        EXPECT_EQ(installed, pm.FindTempFont(L"Another Missing Face"));
        EXPECT_GT(InkedPixels(installed), 20);
    }
}

TEST_F(PrivateFontTest, FontsAreAddedByFileAndReleasedWithTheWindow) {
    HostWindow host;
    ASSERT_NE(nullptr, host.CreateHost());
    PaintManager& pm = host.manager;
    CString path = GetAppFolder() + L"fonts\\AlibabaPuHuiTi-Bold.ttf";
    Gdiplus::FontFamily* added = pm.AddTempFont(L"Custom Face", path);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(added, pm.FindTempFont(L"Custom Face"));
    EXPECT_EQ(nullptr, pm.AddTempFont(L"Broken", GetAppFolder() + L"fonts\\missing.ttf"));
    EXPECT_EQ(nullptr, pm.AddTempFont(L"Resource", 4711u));
    pm.AddGDITempFont(4711u);  // no such resource: nothing

    EXPECT_TRUE(::DestroyWindow(host.Hwnd()));
    EXPECT_EQ(nullptr, pm.FindTempFont(L"Custom Face"));  // released, and no default left
}

namespace {

// A file opened as another program would open it; closed after the time given (0: at
// the end of the scope).
class OpenedElsewhere {
public:
    OpenedElsewhere(const CString& path, DWORD share, DWORD holdMs)
        : m_file(::CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
        if (holdMs && Opened()) m_closer = std::thread([this, holdMs] {
            ::Sleep(holdMs);
            Close();
        });
    }
    ~OpenedElsewhere() {
        if (m_closer.joinable()) m_closer.join();
        Close();
    }
    OpenedElsewhere(const OpenedElsewhere&) = delete;
    OpenedElsewhere& operator=(const OpenedElsewhere&) = delete;
    bool Opened() const { return m_file.load() != INVALID_HANDLE_VALUE; }

private:
    void Close() {
        HANDLE file = m_file.exchange(INVALID_HANDLE_VALUE);
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    std::atomic<HANDLE> m_file;
    std::thread m_closer;
};

}  // namespace

// Another program reading a font file, or holding it for itself alone for a moment, when
// a window first asks for its face: the face still loads and draws. GDI+'s own file
// loading opens the file for itself alone and so failed against any other open, and the
// window then drew no text at all (seen with test programs starting side by side).
TEST_F(PrivateFontTest, AFontFileOpenedElsewhereStillLoads) {
    const CString path = GetAppFolder() + L"fonts\\AlibabaPuHuiTi-Light.ttf";
    Manager::SetFontName(L"No Such Default Face");   // no default face answers for a face that failed
    const struct {
        const char* name;
        DWORD share;    // how the other program has the file open
        DWORD holdMs;   // for how long (0: all the time)
    } cases[] = {
        {"read by another program", FILE_SHARE_READ, 0},
        {"held alone for a moment", 0, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedElsewhere other(path, c.share, c.holdMs);
        ASSERT_TRUE(other.Opened());
        HostWindow host;   // the process's only window: its fonts load now
        ASSERT_NE(nullptr, host.CreateHost());
        Gdiplus::FontFamily* face = host.manager.FindTempFont(L"AlibabaPuHuiTi-Light");
        ASSERT_NE(nullptr, face);
        EXPECT_GT(InkedPixels(face), 20);
        Gdiplus::FontFamily* byFile = host.manager.AddTempFont(L"Light By File", path);
        ASSERT_NE(nullptr, byFile);
        EXPECT_GT(InkedPixels(byFile), 20);
    }
}
