// The drop target of a library window.
#include "DragDrop.h"

CIDropTarget::CIDropTarget(HWND window) : m_hTargetWnd(window) {}

CIDropTarget::~CIDropTarget() = default;

HRESULT CIDropTarget::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *object = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG CIDropTarget::Release() {
    const long count = --m_refCount;
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

HRESULT CIDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!data) return E_INVALIDARG;
    m_bAllowDrop = false;
    m_pSupportedFormat = nullptr;
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CIDropTarget::DragOver(DWORD, POINTL pt, DWORD* effect) {
    if (effect) *effect = DROPEFFECT_NONE;
    OnDragOver(pt);
    return S_OK;
}

HRESULT CIDropTarget::DragLeave() {
    m_bAllowDrop = false;
    m_pSupportedFormat = nullptr;
    return S_OK;
}

HRESULT CIDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!data) return E_INVALIDARG;
    m_bAllowDrop = false;
    m_pSupportedFormat = nullptr;
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
}

void CIDropTarget::AddSuportedFormat(FORMATETC& format) { m_formats.push_back(format); }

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
    if (wanted != DROPEFFECT_NONE) {
        *effect = (allowed & wanted) ? wanted : DROPEFFECT_NONE;
        return *effect != DROPEFFECT_NONE;
    }
    for (DWORD candidate : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK}) {
        if (allowed & candidate) {
            *effect = candidate;
            return true;
        }
    }
    *effect = DROPEFFECT_NONE;
    return false;
}
