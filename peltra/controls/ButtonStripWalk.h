// The sibling walk of the grouped buttons (see ButtonStrip.h).
#pragma once

#include "MDialog.h"
#include "PaintManager.h"
#include "ScopedLock.h"

namespace button_strip {

template <typename Visit>
BOOL ForEachSibling(MControl& self, Visit visit) {
    MObject* parent = self.GetParantObject();
    if (!parent) return 0;
    std::vector<MControl*>* list = nullptr;
    CriticalSection* lock = nullptr;
    if (parent->IsClass(L"MDialog")) {
        // A dialog is no control: its own list, guarded by its paint manager's lock.
        auto* dialog = dynamic_cast<MDialog*>(parent);
        PaintManager* manager = self.GetManager();
        if (!dialog || !manager) return 0;
        list = dialog->GetControls();
        lock = &manager->GetControlsLock();
    } else if (auto* control = dynamic_cast<MControl*>(parent)) {
        list = control->GetControls();
        lock = &control->GetControlsLock();
    } else {
        return 0;
    }
    ScopedLock held(*lock);
    const size_t count = list->size();
    for (size_t i = 0; i < count && i < list->size(); ++i) {
        if (MControl* entry = (*list)[i]) visit(entry);
    }
    return 1;
}

}  // namespace button_strip
