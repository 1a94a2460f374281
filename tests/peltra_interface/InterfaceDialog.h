// A dialog of the configuration program's kind, built only from the library's public
// headers: derived from MDialog, with one panel among its controls; creates controls by
// name through either factory.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "GdiplusTest.h"
#include "MDialog.h"
#include "MPanel.h"

class InterfaceDialog : public MDialog {
public:
    HWND Open();
    // The panel inside the dialog (made by Open).
    MPanel* Panel() const { return m_pPanel; }
    // A new control through the dialog's factory, resp. the panel's.
    MControl* FromWindowFactory(const wchar_t* name);
    MControl* FromPanelFactory(const wchar_t* name);

private:
    MPanel* m_pPanel = nullptr;
    UINT m_nextId = 1000;
};

// GDI+ and an open InterfaceDialog for each case; the window goes with the case.
class InterfaceTest : public GdiplusTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A control of class T made by whichever factory knows the name; fails the case
    // when neither makes one.
    template <class T>
    T* Make(const wchar_t* name) {
        MControl* made = dialog.FromWindowFactory(name);
        if (!made) made = dialog.FromPanelFactory(name);
        T* control = dynamic_cast<T*>(made);
        EXPECT_NE(nullptr, control) << "no factory makes a control of the name given";
        return control;
    }

    InterfaceDialog dialog;
    HWND window = nullptr;
};

// True when the name is one of the awaited classes.
bool IsAwaitedName(const wchar_t* name);
