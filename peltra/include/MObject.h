// The root of everything that can be the parent of a control: controls themselves,
// dialogs and popup windows. A child reports to its parent through OnBaseMessage and
// asks it for a repaint through OnControlUpdate.
#pragma once

#include <windows.h>

#include "CRect.h"
#include "PeltraExport.h"

class MControl;

class PELTRA_API MObject {
public:
    MObject() = default;
    virtual ~MObject();

    // True when GetClassNameW() equals name exactly; an object without a class name
    // matches nothing.
    virtual BOOL IsClass(const wchar_t* name);
    virtual const wchar_t* GetClassNameW() const;
    virtual const wchar_t* GetObjectClass();
    virtual const wchar_t* BaseObjectClassName();
    // A child control's notification (code: a BaseMessageCode).
    virtual LRESULT OnBaseMessage(UINT ctrlId, UINT code, WPARAM wParam, LPARAM lParam);
    // A child asks for rect to be repainted; rebuild says its cached drawing is stale.
    virtual LRESULT OnControlUpdate(CRect rect, BOOL rebuild, MControl* control);
};
