// The OLE drop target that every library window registers; a base of the paint manager,
// which implements OnDrop and OnDragOver.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <vector>

#include "PeltraExport.h"

class PELTRA_API CIDropTarget : public IDropTarget {
public:
    explicit CIDropTarget(HWND window = nullptr);
    virtual ~CIDropTarget();
    CIDropTarget(const CIDropTarget&) = delete;
    CIDropTarget& operator=(const CIDropTarget&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

    virtual bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) = 0;
    virtual void OnDragOver(POINTL pt) = 0;

    void AddSuportedFormat(FORMATETC& format);
    void SetTargetWnd(HWND window) { m_hTargetWnd = window; }
    bool QueryDrop(DWORD keyState, DWORD* effect);

protected:
    long m_refCount = 0;
    bool m_bAllowDrop = false;
    std::vector<FORMATETC> m_formats;
    FORMATETC* m_pSupportedFormat = nullptr;
    HWND m_hTargetWnd;
};
