// What the library's small COM objects share: the answer to QueryInterface for IUnknown
// and one interface, the release that deletes the object at zero, and the creation of the
// shell's drag-image object.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

namespace com_object {

template <class Interface>
HRESULT Query(Interface* self, REFIID own, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, own)) {
        *object = self;
        self->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The object frees itself (through its virtual destructor) when the count reaches zero.
template <class Object>
ULONG Release(Object* self, long& count) {
    const long left = --count;
    if (left == 0) delete self;
    return static_cast<ULONG>(left);
}

// The shell's drag-image object with the interface asked for; NULL when it cannot be made
// (no shell, or COM not started on this thread).
template <class Interface>
Interface* CreateDragDropHelper(REFIID iid) {
    void* helper = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, iid, &helper))) return nullptr;
    return static_cast<Interface*>(helper);
}

}  // namespace com_object
