/*
 * Provides what the drag and drop tests share: OLE set up around the base fixture, a dialog that
 * records the messages it gets, a holder for a data object, and builders for bitmap blocks and
 * file names. A test fills an OwnData, offers it to a window directly or drags with real pointer
 * input, and then reads from DropDialog what arrived. OLE has to be running on the test's thread
 * before any of this is used.
 */
#include "DragDropTestSupport.h"

#include <atomic>

#include "RealInput.h"

void DragDropTest::SetUp() {
    ComboTest::SetUp();
    // S_FALSE, meaning OLE was already initialised on this thread, counts as success too and needs
    // its own OleUninitialize.
    m_ole = SUCCEEDED(::OleInitialize(nullptr));
    ASSERT_TRUE(m_ole);
}

void DragDropTest::TearDown() {
    // The base fixture is torn down while OLE is still running; OLE is closed last, and only if it
    // was opened.
    ComboTest::TearDown();
    if (m_ole) ::OleUninitialize();
}

LRESULT DropDialog::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Recorded before the base handles it, so messages sent during that handling are listed after
    // the one that caused them.
    if (msg == WM_LBUTTONUP || msg == WM_DRAGOVER_NOTIFY || msg == WM_DROP_NOTIFY || msg == STM_SETIMAGE)
        received.push_back({msg, lParam});
    return ComboDialog::OnWindowMessage(msg, wParam, lParam);
}

std::vector<LPARAM> DropDialog::Of(UINT msg) const {
    std::vector<LPARAM> found;
    for (const WindowMessage& m : received) {
        if (m.msg == msg) found.push_back(m.lParam);
    }
    return found;
}

HBITMAP DropDialog::Picture() const {
    return reinterpret_cast<HBITMAP>(::SendMessageW(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// The new object starts without a reference; this one keeps it alive until the destructor.
OwnData::OwnData() : m_data(new CIDataObject(nullptr)) { m_data->AddRef(); }

OwnData::~OwnData() { m_data->Release(); }

void OwnData::Set(CLIPFORMAT format, DWORD tymed, HANDLE handle) {
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, tymed};
    STGMEDIUM m{};
    m.tymed = tymed;
    // The handles in STGMEDIUM share a union, so this one assignment serves bitmaps and metafiles
    // as well as memory blocks. TRUE in the call below hands the handle over, and the caller must
    // not free it.
    m.hGlobal = static_cast<HGLOBAL>(handle);
    m_data->SetData(&f, &m, TRUE);
}

HGLOBAL PackedDib(const BITMAPINFOHEADER& header, size_t tableBytes, size_t pixelBytes) {
    const size_t size = sizeof(header) + tableBytes + pixelBytes;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* bytes = static_cast<BYTE*>(::GlobalLock(block));
    memcpy(bytes, &header, sizeof(header));
    // The colour table stays zero and only the pixels get a pattern, the offset times 7 kept to
    // one byte: at offset 40 that is 280, stored as 24.
    for (size_t i = sizeof(header) + tableBytes; i < size; ++i) bytes[i] = static_cast<BYTE>(i * 7);
    ::GlobalUnlock(block);
    return block;
}

BITMAPINFOHEADER DibHeader(LONG width, LONG height, WORD bits) {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    return h;
}

std::wstring TempPath(const wchar_t* ending) {
    static std::atomic<int> serial{0};
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"dragdrop-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
           std::to_wstring(::GetTickCount()) + L"-" + std::to_wstring(++serial) + ending;
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (::GetObjectType(bitmap) != OBJ_BITMAP || !::GetObjectW(bitmap, sizeof(info), &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

CString WindowTextOf(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return CString(text);
}

bool SaveScreenArea(const wchar_t* name, HWND window) {
    const CRect place = ScreenRect(window);
    ScopedPaintRecorder::Picture picture;
    picture.cx = place.Width();
    picture.cy = place.Height();
    picture.pixels.resize(static_cast<size_t>(picture.cx) * picture.cy);
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    // The negative height puts the top row first, and 32-bit rows have no padding, so the pixels
    // can be copied in one block.
    info.bmiHeader = DibHeader(picture.cx, -picture.cy, 32);
    void* bits = nullptr;
    HBITMAP shot = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = ::SelectObject(memory, shot);
    ::BitBlt(memory, 0, 0, picture.cx, picture.cy, screen, place.left, place.top, SRCCOPY);
    ::GdiFlush();
    memcpy(picture.pixels.data(), bits, picture.pixels.size() * sizeof(DWORD));
    ::SelectObject(memory, previous);
    ::DeleteObject(shot);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return SaveScreenshot(name, {{window, picture}});
}

namespace {

void MoveTo(POINT pt, DWORD buttons = 0) {
    MoveRealPointer(pt.x, pt.y);  // injected moves do not move the pointer others read
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the primary screen. Dividing by the width less
    // one lets the last pixel reach 65535; on a screen 1920 wide, 960 becomes 32784.
    input.mi.dx = static_cast<LONG>(pt.x * 65535LL / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = static_cast<LONG>(pt.y * 65535LL / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    SendRealInput(1, &input);
}

}  // namespace

void DragWithInjectedInput(POINT from, POINT to) {
    MoveTo(from);
    ::Sleep(40);
    MoveTo(from, MOUSEEVENTF_LEFTDOWN);
    ::Sleep(40);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplying before dividing keeps the steps even and makes the last one land exactly on
        // the target: over 100 pixels they are 12, 25, 37 and so on to 100.
        MoveTo(POINT{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
        ::Sleep(30);
    }
    ::Sleep(60);
    MoveTo(to, MOUSEEVENTF_LEFTUP);
}
