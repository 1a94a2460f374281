// OLE drag and drop of the library: the drop target that every library window registers
// (a base of the paint manager, which implements OnDrop and OnDragOver), and the small
// source-side objects a control drag hands to DoDragDrop: the data object carrying the
// control's picture, the drop source, the format enumerator and a wrapper of the shell's
// drag-image object.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <vector>

#include "PeltraExport.h"

// The drop source of a control drag: the drag ends with the mouse buttons released.
class PELTRA_API CIDropSource : public IDropSource {
public:
    CIDropSource() = default;
    virtual ~CIDropSource() = default;
    CIDropSource(CIDropSource&&) = default;
    CIDropSource& operator=(CIDropSource&&) = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;

    bool IsDropped() const { return m_bDropped; }

protected:
    long m_refCount = 0;
    bool m_bDropped = false;
};

// The data of a drag: formats with their media, in the order they were set. A format set
// twice keeps both entries; reads find the first.
class PELTRA_API CIDataObject : public IDataObject {
public:
    explicit CIDataObject(CIDropSource* source);
    virtual ~CIDataObject();
    CIDataObject(const CIDataObject&) = delete;
    CIDataObject& operator=(const CIDataObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD connection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** out) override;

    // Duplicates src into dst: handles with OleDuplicateData, stream and storage
    // interfaces shared with a reference; the release owner is shared with a reference.
    void CopyMedium(STGMEDIUM* dst, STGMEDIUM* src, FORMATETC* format);

protected:
    long m_refCount = 0;
    CIDropSource* m_pDropSource;
    std::vector<FORMATETC*> m_formats;
    std::vector<STGMEDIUM*> m_media;
};

// Walks a copy of a list of formats.
class PELTRA_API CEnumFormatEtc : public IEnumFORMATETC {
public:
    explicit CEnumFormatEtc(const std::vector<FORMATETC>& formats);
    explicit CEnumFormatEtc(const std::vector<FORMATETC*>& formats);
    virtual ~CEnumFormatEtc() = default;
    // A move takes the other's formats over and copies its count and cursor.
    CEnumFormatEtc(CEnumFormatEtc&&) = default;
    CEnumFormatEtc& operator=(CEnumFormatEtc&&) = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override;

protected:
    long m_refCount = 0;
    std::vector<FORMATETC> m_formats;
    size_t m_cursor = 0;
};

// The shell's drag-image object for a drag source; without it (it failed to load) every
// call answers E_FAIL and the drag runs without a picture.
class PELTRA_API CDragSourceHelper {
public:
    CDragSourceHelper();
    virtual ~CDragSourceHelper();
    CDragSourceHelper(const CDragSourceHelper&) = delete;
    CDragSourceHelper& operator=(const CDragSourceHelper&) = delete;

    // The bitmap becomes the drag image with pt (relative to rc's top-left corner) under
    // the cursor. On success the shell owns the bitmap; on failure the caller still does.
    HRESULT InitializeFromBitmap(HBITMAP bitmap, POINT& pt, RECT& rc, IDataObject* data, COLORREF colorKey);
    HRESULT InitializeFromWindow(HWND window, POINT& pt, IDataObject* data) {
        return m_pDragSourceHelper ? m_pDragSourceHelper->InitializeFromWindow(window, &pt, data) : E_FAIL;
    }

protected:
    IDragSourceHelper* m_pDragSourceHelper = nullptr;
};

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

    // The data in the chosen format; true when the medium was used up and may be
    // released, false when the receiver kept its handle.
    virtual bool OnDrop(FORMATETC* format, STGMEDIUM& medium, DWORD* effect) = 0;
    virtual void OnDragOver(POINTL pt) = 0;

    void AddSuportedFormat(FORMATETC& format);
    void SetTargetWnd(HWND window) { m_hTargetWnd = window; }
    // The effect of a drop with these keys among the effects allowed on entry; false
    // (effect none) when the data offers no accepted format or nothing allowed fits.
    bool QueryDrop(DWORD keyState, DWORD* effect);

protected:
    long m_refCount = 0;
    bool m_bAllowDrop = false;
    IDropTargetHelper* m_pDropTargetHelper = nullptr;
    std::vector<FORMATETC> m_formats;
    FORMATETC* m_pSupportedFormat = nullptr;
    HWND m_hTargetWnd;
};
