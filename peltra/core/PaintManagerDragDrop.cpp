// Paint manager: the window as an OLE drop target, the pictures a drop hands to it, and
// the OLE drag of a control's picture.
#include "PaintManager.h"

#include "ComObject.h"
#include "DropNotify.h"
#include "DroppedPicture.h"
#include "GdiScope.h"

namespace {

FORMATETC Format(CLIPFORMAT format, DWORD tymed) { return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, tymed}; }

// The enhanced metafile of a bitmap copied at (0, 0, cx, cy), recorded on the window's DC.
HENHMETAFILE RecordBitmap(HWND window, HBITMAP bitmap, int cx, int cy) {
    WindowDc windowDc(window);
    HDC recorder = ::CreateEnhMetaFileW(windowDc.Dc(), nullptr, nullptr, nullptr);
    if (!recorder) return nullptr;
    if (const OwnedDc memory(::CreateCompatibleDC(windowDc.Dc())); memory) {
        SelectedObject selected(memory.Get(), bitmap);
        ::BitBlt(recorder, 0, 0, cx, cy, memory.Get(), 0, 0, SRCCOPY);
    }
    return ::CloseEnhMetaFile(recorder);
}

}  // namespace

// ---- Drop target ----

BOOL PaintManager::InitDragDrop() {
    if (!m_hWnd || !::IsWindow(m_hWnd)) return 0;
    if (m_hDropRegistered == m_hWnd) return 1;
    RevokeDropTarget();
    if (!m_pDropTargetHelper)
        m_pDropTargetHelper = com_object::CreateDragDropHelper<IDropTargetHelper>(IID_IDropTargetHelper);
    AddRef();
    if (FAILED(::RegisterDragDrop(m_hWnd, this))) return 0;
    Release();
    m_hDropRegistered = m_hWnd;
    if (m_formats.empty()) {
        for (FORMATETC format : {Format(CF_BITMAP, TYMED_GDI), Format(CF_DIB, TYMED_HGLOBAL),
                                 Format(CF_HDROP, TYMED_HGLOBAL), Format(CF_ENHMETAFILE, TYMED_ENHMF)})
            AddSuportedFormat(format);
    }
    return 1;
}

// OLE keeps a pointer to this object for the registration; it must be gone before the
// window, and with it the object that embeds this manager, is.
void PaintManager::RevokeDropTarget() {
    if (m_hDropRegistered && ::IsWindow(m_hDropRegistered)) ::RevokeDragDrop(m_hDropRegistered);
    m_hDropRegistered = nullptr;
    m_bAllowDrop = false;
    m_pSupportedFormat = nullptr;
    if (m_pDropTargetHelper) m_pDropTargetHelper->Release();
    m_pDropTargetHelper = nullptr;
}

void PaintManager::OnDragOver(POINTL pt) {
    if (m_hTargetWnd && ::IsWindow(m_hTargetWnd))
        ::PostMessageW(m_hTargetWnd, WM_DRAGOVER_NOTIFY, 0, static_cast<LPARAM>((pt.x & 0xFFFF) | (pt.y << 16)));
}

bool PaintManager::OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD*) {
    const bool hasWindow = m_hTargetWnd && ::IsWindow(m_hTargetWnd);
    if (hasWindow) {
        // The window ends its press state at the drop point before it learns of the drop.
        POINT cursor{};
        ::GetCursorPos(&cursor);
        ::ScreenToClient(m_hTargetWnd, &cursor);
        ::SendMessageW(m_hTargetWnd, WM_LBUTTONUP, 0, static_cast<LPARAM>((cursor.x & 0xFFFF) | (cursor.y << 16)));
        ::PostMessageW(m_hTargetWnd, WM_DROP_NOTIFY, 0, 0);
    }
    if (!format) return true;
    GdiObject<HBITMAP> picture;
    if (format->cfFormat == CF_BITMAP && medium.tymed == TYMED_GDI) {
        // The medium's bitmap itself goes to the window; when the window keeps it the
        // medium must not be released.
        if (!medium.hBitmap || !hasWindow) return true;
        return !GiveDroppedPicture(medium.hBitmap);
    }
    if (format->cfFormat == CF_DIB && medium.tymed == TYMED_HGLOBAL)
        picture.Reset(dropped_picture::FromPackedDib(medium.hGlobal));
    else if (format->cfFormat == CF_ENHMETAFILE && medium.tymed == TYMED_ENHMF)
        picture.Reset(dropped_picture::FromMetafile(medium.hEnhMetaFile, m_hTargetWnd));
    else if (format->cfFormat == CF_HDROP && medium.tymed == TYMED_HGLOBAL)
        picture.Reset(dropped_picture::FromFileDrop(medium.hGlobal));
    if (picture && hasWindow && GiveDroppedPicture(picture.Get())) picture.Release();
    return true;
}

bool PaintManager::GiveDroppedPicture(HBITMAP picture) {
    GdiObject<HGDIOBJ> previous(reinterpret_cast<HGDIOBJ>(
        ::SendMessageW(m_hTargetWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture))));
    if (previous.Get() == picture) previous.Release();
    // A window of another kind that does not answer keeps nothing.
    return m_hTargetWnd != m_hWnd || m_hDroppedBitmap.Get() == picture;
}

LRESULT PaintManager::AnswerImageMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (wParam != IMAGE_BITMAP) return 0;
    if (msg != STM_SETIMAGE) return reinterpret_cast<LRESULT>(m_hDroppedBitmap.Get());
    // The picture held before goes to the caller.
    HBITMAP previous = m_hDroppedBitmap.Release();
    m_hDroppedBitmap.Reset(reinterpret_cast<HBITMAP>(lParam));
    return reinterpret_cast<LRESULT>(previous);
}

// ---- Drag source ----

// The drag of a control's picture, started by a move of the held mouse away from the
// press point. The cursor stays inside the window while it runs and the window gives up
// the capture, which the drag loop takes.
void PaintManager::RunDragSequence() {
    RECT window;
    const bool confined = m_hWnd && ::GetWindowRect(m_hWnd, &window) && ::ClipCursor(&window);
    ReleaseCapture();
    m_bCaptured = 0;
    BITMAP image{};
    if (m_hDragBitmap && ::GetObjectW(m_hDragBitmap.Get(), sizeof(image), &image)) {
        auto* source = new CIDropSource;
        source->AddRef();
        auto* data = new CIDataObject(source);
        data->AddRef();
        // The data object keeps a copy of its own; this duplicate becomes the drag image.
        GdiObject<HBITMAP> duplicate(static_cast<HBITMAP>(::OleDuplicateData(m_hDragBitmap.Get(), CF_BITMAP, 0)));
        FORMATETC bitmapFormat = Format(CF_BITMAP, TYMED_GDI);
        STGMEDIUM bitmapMedium{};
        bitmapMedium.tymed = TYMED_GDI;
        bitmapMedium.hBitmap = duplicate.Get();
        data->SetData(&bitmapFormat, &bitmapMedium, FALSE);
        const int cx = image.bmWidth;
        const int cy = image.bmHeight;
        FORMATETC metafileFormat = Format(CF_ENHMETAFILE, TYMED_ENHMF);
        STGMEDIUM metafileMedium{};
        metafileMedium.tymed = TYMED_ENHMF;
        metafileMedium.hEnhMetaFile = RecordBitmap(m_hWnd, m_hDragBitmap.Get(), cx, cy);
        if (metafileMedium.hEnhMetaFile) data->SetData(&metafileFormat, &metafileMedium, TRUE);
        {
            CDragSourceHelper helper;
            POINT hotSpot{cx / 2, cy / 2};
            RECT bounds{0, 0, cx, cy};
            // The shell owns the picture only when it took it (never under Wine).
            if (duplicate &&
                SUCCEEDED(helper.InitializeFromBitmap(duplicate.Get(), hotSpot, bounds, data, ::GetSysColor(COLOR_WINDOW))))
                duplicate.Release();
            duplicate.Reset();
            DWORD effect = DROPEFFECT_NONE;
            ::DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
        }
        data->Release();
        source->Release();
    }
    // What the press took for this drag is not needed any more.
    m_hDragBitmap.Reset();
    m_bDragPending = 0;
    m_bLButtonDown = 0;
    if (confined) ::ClipCursor(nullptr);
}
