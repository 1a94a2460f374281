// A page's own controls by id: the search runs among the children of the panel the page
// was built on, so a page reaches neither another page's controls nor the frame's. Empty
// until the page is built; the panel is set once on the UI thread and read from any
// thread.
#pragma once

#include <windows.h>

#include <atomic>

#include "MControl.h"

class PageControls {
public:
    void Attach(MControl* panel) { m_panel.store(panel); }
    MControl* Panel() const { return m_panel.load(); }
    MControl* Find(UINT id) const {
        MControl* panel = m_panel.load();
        return panel ? panel->GetControl(id) : nullptr;
    }
    template <typename T>
    T* Find(UINT id) const {
        return dynamic_cast<T*>(Find(id));
    }

private:
    std::atomic<MControl*> m_panel{nullptr};
};
