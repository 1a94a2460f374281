// The drop target of a library window: picks the first accepted format the dragged data
// offers, works out the effect from the keys, and hands the data of a drop to OnDrop.
#include "DragDrop.h"

#include "ComObject.h"

// Without the shell's drag-image object the drag simply shows no picture over the window.
CIDropTarget::CIDropTarget(HWND window)
    : m_pDropTargetHelper(com_object::CreateDragDropHelper<IDropTargetHelper>(IID_IDropTargetHelper)),
      m_hTargetWnd(window) {}

CIDropTarget::~CIDropTarget() {
    if (m_pDropTargetHelper) m_pDropTargetHelper->Release();
    m_pDropTargetHelper = nullptr;
}

HRESULT CIDropTarget::QueryInterface(REFIID iid, void** object) {
    return com_object::Query<IDropTarget>(this, IID_IDropTarget, iid, object);
}

ULONG CIDropTarget::Release() { return com_object::Release(this, m_refCount); }

// Decides once per drag whether the data can be dropped here. The verdict and the chosen format
// stay in the members for DragOver and Drop, until DragLeave or Drop clears them.
HRESULT CIDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    if (!data || !effect) return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT point{pt.x, pt.y};
        m_pDropTargetHelper->DragEnter(m_hTargetWnd, data, &point, *effect);
    }
    m_pSupportedFormat = nullptr;
    m_bAllowDrop = false;
    // Formats are tried in the order they were added, so the first ones added are preferred when
    // the data offers several.
    for (FORMATETC& format : m_formats) {
        m_bAllowDrop = data->QueryGetData(&format) == S_OK;
        if (m_bAllowDrop) {
            m_pSupportedFormat = &format;
            break;
        }
    }
    QueryDrop(keyState, effect);
    return S_OK;
}

HRESULT CIDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT point{pt.x, pt.y};
        m_pDropTargetHelper->DragOver(&point, *effect);
    }
    // No data object comes with this call, so the verdict of DragEnter is used. The effect is
    // worked out anew because the keys may have changed since.
    QueryDrop(keyState, effect);
    OnDragOver(pt);
    return S_OK;
}

HRESULT CIDropTarget::DragLeave() {
    if (m_pDropTargetHelper) m_pDropTargetHelper->DragLeave();
    m_bAllowDrop = false;
    m_pSupportedFormat = nullptr;
    return S_OK;
}

HRESULT CIDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
    if (!data || !effect) return E_INVALIDARG;
    if (m_pDropTargetHelper) {
        POINT point{pt.x, pt.y};
        m_pDropTargetHelper->Drop(data, &point, *effect);
    }
    // The keys at the moment of release count, so the effect is worked out once more before any
    // data is fetched.
    if (QueryDrop(keyState, effect) && m_bAllowDrop && m_pSupportedFormat) {
        STGMEDIUM medium{};
        if (data->GetData(m_pSupportedFormat, &medium) == S_OK) {
            // True from OnDrop means the medium is released here; on false it is left alone, and
            // OnDrop must have taken charge of it.
            if (OnDrop(m_pSupportedFormat, medium, effect)) ::ReleaseStgMedium(&medium);
        }
    }
    m_bAllowDrop = false;
    m_pSupportedFormat = nullptr;
    *effect = DROPEFFECT_NONE;
    return S_OK;
}

void CIDropTarget::AddSuportedFormat(FORMATETC& format) {
    // The chosen format points into the list: a growing list must not leave it dangling.
    const ptrdiff_t chosen = m_pSupportedFormat ? m_pSupportedFormat - m_formats.data() : -1;
    m_formats.push_back(format);
    m_pSupportedFormat = chosen >= 0 ? m_formats.data() + chosen : nullptr;
}

// On entry `effect` holds the effects the source allows, on return the single one chosen or none.
// Example: with copy and move allowed, Ctrl+Shift asks for a link and gets none, Shift gets a
// move, and no key gets a copy.
bool CIDropTarget::QueryDrop(DWORD keyState, DWORD* effect) {
    if (!effect) return false;
    const DWORD allowed = *effect;
    if (!m_bAllowDrop) {
        *effect = DROPEFFECT_NONE;
        return false;
    }
    DWORD wanted = DROPEFFECT_NONE;
    if ((keyState & MK_CONTROL) && (keyState & MK_SHIFT))
        wanted = DROPEFFECT_LINK;
    else if (keyState & MK_CONTROL)
        wanted = DROPEFFECT_COPY;
    else if (keyState & MK_SHIFT)
        wanted = DROPEFFECT_MOVE;
    // An effect asked for by keys is never swapped for another one, so a refusal by the source
    // means no drop.
    if (wanted != DROPEFFECT_NONE) {
        *effect = (allowed & wanted) ? wanted : DROPEFFECT_NONE;
        return *effect != DROPEFFECT_NONE;
    }
    // Without keys the first allowed effect wins, in the order copy, move, link.
    for (DWORD candidate : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK}) {
        if (allowed & candidate) {
            *effect = candidate;
            return true;
        }
    }
    *effect = DROPEFFECT_NONE;
    return false;
}
