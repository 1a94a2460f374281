// The data object of a control drag and the enumerator over its formats.
#include "DragDrop.h"

#include <new>

#include "ComObject.h"

// ---- CIDataObject ----

CIDataObject::CIDataObject(CIDropSource* source) : m_pDropSource(source) {}

// The object owns its stored formats and media.
CIDataObject::~CIDataObject() {
    for (STGMEDIUM* medium : m_media) {
        ::ReleaseStgMedium(medium);
        // ReleaseStgMedium frees only what the medium holds; the structure itself came from
        // SetData's new.
        delete medium;
    }
    for (FORMATETC* format : m_formats) delete format;
    m_media.clear();
    m_formats.clear();
}

HRESULT CIDataObject::QueryInterface(REFIID iid, void** object) {
    return com_object::Query<IDataObject>(this, IID_IDataObject, iid, object);
}

ULONG CIDataObject::Release() { return com_object::Release(this, m_refCount); }

// Answers with a copy of the first stored medium that fits, so the caller releases its own medium
// and the stored one stays for further requests.
HRESULT CIDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    medium->hGlobal = nullptr;
    for (size_t i = 0; i < m_formats.size(); ++i) {
        const FORMATETC& stored = *m_formats[i];
        // tymed is a set of bits, and one shared bit is enough; the aspect and the clipboard
        // format must be equal.
        if ((format->tymed & stored.tymed) && format->dwAspect == stored.dwAspect && format->cfFormat == stored.cfFormat) {
            CopyMedium(medium, m_media[i], m_formats[i]);
            return S_OK;
        }
    }
    return DV_E_FORMATETC;
}

HRESULT CIDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT CIDataObject::QueryGetData(FORMATETC* format) {
    if (!format) return E_INVALIDARG;
    if (!(format->dwAspect & DVASPECT_CONTENT)) return DV_E_DVASPECT;
    // The error reflects the last stored format looked at: DV_E_CLIPFORMAT if it shares a medium
    // type with the request, DV_E_TYMED if not or if nothing is stored.
    HRESULT verdict = DV_E_TYMED;
    for (FORMATETC* stored : m_formats) {
        if (format->tymed & stored->tymed) {
            if (format->cfFormat == stored->cfFormat) return S_OK;
            verdict = DV_E_CLIPFORMAT;
        } else {
            verdict = DV_E_TYMED;
        }
    }
    return verdict;
}

HRESULT CIDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    return out ? DATA_S_SAMEFORMATETC : E_INVALIDARG;
}

// With `release` set the object takes over the caller's medium as it is, and the caller must not
// free it any more. Otherwise it stores a duplicate and the caller keeps its own.
HRESULT CIDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    if (!format || !medium) return E_INVALIDARG;
    auto* formatCopy = new (std::nothrow) FORMATETC(*format);
    auto* mediumCopy = new (std::nothrow) STGMEDIUM{};
    // Either allocation may have failed alone; deleting a null pointer does nothing, so both are
    // deleted without a test.
    if (!formatCopy || !mediumCopy) {
        delete formatCopy;
        delete mediumCopy;
        return E_OUTOFMEMORY;
    }
    if (release)
        *mediumCopy = *medium;
    else
        CopyMedium(mediumCopy, medium, format);
    // The two lists run in parallel: m_media[i] belongs to m_formats[i], so they must grow
    // together. A format set twice is stored twice, and GetData finds the earlier one.
    m_formats.push_back(formatCopy);
    m_media.push_back(mediumCopy);
    return S_OK;
}

HRESULT CIDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    auto* enumerator = new (std::nothrow) CEnumFormatEtc(m_formats);
    if (!enumerator) return E_OUTOFMEMORY;
    // This reference belongs to the caller, who ends it with Release.
    enumerator->AddRef();
    *out = enumerator;
    return S_OK;
}

HRESULT CIDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT CIDataObject::DUnadvise(DWORD) { return E_NOTIMPL; }
HRESULT CIDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

// Duplicates handles, but shares streams and storages by taking another reference. Other medium
// types copy no content, only the type and the release object.
void CIDataObject::CopyMedium(STGMEDIUM* dst, STGMEDIUM* src, FORMATETC* format) {
    switch (src->tymed) {
    case TYMED_HGLOBAL:
    case TYMED_FILE:
    case TYMED_GDI:
    case TYMED_MFPICT:
    case TYMED_ENHMF:
        dst->hGlobal = static_cast<HGLOBAL>(::OleDuplicateData(src->hGlobal, format->cfFormat, 0));
        break;
    case TYMED_ISTREAM:
        dst->pstm = src->pstm;
        if (dst->pstm) dst->pstm->AddRef();
        break;
    case TYMED_ISTORAGE:
        dst->pstg = src->pstg;
        if (dst->pstg) dst->pstg->AddRef();
        break;
    default:
        break;
    }
    dst->tymed = src->tymed;
    dst->pUnkForRelease = src->pUnkForRelease;
    // ReleaseStgMedium on each copy releases this object once, so each copy needs its own
    // reference.
    if (dst->pUnkForRelease) dst->pUnkForRelease->AddRef();
}

// ---- CEnumFormatEtc ----

CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC>& formats) : m_formats(formats) {}

// Copies the formats by value, so the enumerator does not depend on the data object staying alive.
CEnumFormatEtc::CEnumFormatEtc(const std::vector<FORMATETC*>& formats) {
    m_formats.reserve(formats.size());
    for (const FORMATETC* format : formats) m_formats.push_back(*format);
}

HRESULT CEnumFormatEtc::QueryInterface(REFIID iid, void** object) {
    return com_object::Query<IEnumFORMATETC>(this, IID_IEnumFORMATETC, iid, object);
}

ULONG CEnumFormatEtc::Release() { return com_object::Release(this, m_refCount); }

// Copies up to `count` formats from the cursor on and moves it past them. With three formats, the
// cursor at 2 and a count of 2, it copies one, sets `fetched` to 1 and answers S_FALSE.
HRESULT CEnumFormatEtc::Next(ULONG count, FORMATETC* out, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (count == 0 || !out) return S_FALSE;
    // Without `fetched` the caller could not learn of a short answer, so only single requests are
    // taken then.
    if (m_cursor >= m_formats.size() || (!fetched && count != 1)) return S_FALSE;
    ULONG copied = 0;
    while (copied < count && m_cursor < m_formats.size()) out[copied++] = m_formats[m_cursor++];
    if (fetched) *fetched = copied;
    return copied == count ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG count) {
    if (m_cursor + count >= m_formats.size()) return S_FALSE;
    m_cursor += count;
    return S_OK;
}

HRESULT CEnumFormatEtc::Reset() {
    m_cursor = 0;
    return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** out) {
    if (!out) return E_POINTER;
    auto* copy = new (std::nothrow) CEnumFormatEtc(m_formats);
    if (!copy) {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    // The copy goes on from the same position, and from then on the two cursors move
    // independently.
    copy->m_cursor = m_cursor;
    copy->AddRef();
    *out = copy;
    return S_OK;
}
