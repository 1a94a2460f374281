// The drop source of a control drag and the wrapper of the shell's drag-image object.
#include "DragDrop.h"

#include "ComObject.h"

// ---- CIDropSource ----

HRESULT CIDropSource::QueryInterface(REFIID iid, void** object) {
    return com_object::Query<IDropSource>(this, IID_IDropSource, iid, object);
}

ULONG CIDropSource::Release() { return com_object::Release(this, m_refCount); }

// Escape is tested first, so it cancels even when the buttons are released at the same moment.
HRESULT CIDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    // The drop comes only when both buttons are up; letting go of one while the other is held goes
    // on dragging.
    if (!(keyState & (MK_LBUTTON | MK_RBUTTON))) {
        m_bDropped = true;
        return DRAGDROP_S_DROP;
    }
    return S_OK;
}

HRESULT CIDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// ---- CDragSourceHelper ----

CDragSourceHelper::CDragSourceHelper()
    : m_pDragSourceHelper(com_object::CreateDragDropHelper<IDragSourceHelper>(IID_IDragSourceHelper)) {}

CDragSourceHelper::~CDragSourceHelper() {
    if (m_pDragSourceHelper) m_pDragSourceHelper->Release();
    m_pDragSourceHelper = nullptr;
}

HRESULT CDragSourceHelper::InitializeFromBitmap(HBITMAP bitmap, POINT& pt, RECT& rc, IDataObject* data,
                                                COLORREF colorKey) {
    // Without the shell's object there is only no drag picture; the caller can still run the drag.
    if (!m_pDragSourceHelper) return E_FAIL;
    BITMAP info{};
    if (!::GetObjectW(bitmap, sizeof(info), &info)) return E_INVALIDARG;
    SHDRAGIMAGE image{};
    image.sizeDragImage.cx = info.bmWidth;
    image.sizeDragImage.cy = info.bmHeight;
    // The cursor's place inside the picture, with `pt` and `rc` in the same coordinates: a point
    // of (130, 90) in a rectangle starting at (100, 80) gives (30, 10).
    image.ptOffset.x = pt.x - rc.left;
    image.ptOffset.y = pt.y - rc.top;
    image.hbmpDragImage = bitmap;
    image.crColorKey = colorKey;
    return m_pDragSourceHelper->InitializeFromBitmap(&image, data);
}
