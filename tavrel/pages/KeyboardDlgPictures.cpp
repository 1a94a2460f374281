// The four keyboard pictures of the main window (key assignment, advanced keys, lighting,
// performance) as the layout fills them, and the switch-type box the layout offers. The
// layout is loaded on the worker: each picture is refilled under its own key-list lock,
// the box is changed on the UI thread.
#include <windows.h>

#include "KeyboardDlg.h"
#include "KeyboardLayout.h"
#include "MComboBox.h"
#include "PerformancePage.h"

namespace {
// Ids of the pictures, in the order the layout fills them.
constexpr UINT kPictureIds[] = {73, 108, 133, perf_page::kPicture};
constexpr int kNewKeyColor = 0x232323;
}  // namespace

template <typename Change>
static void ForEachPicture(KeyboardDlg& window, Change change) {
    for (UINT id : kPictureIds) {
        if (auto* picture = dynamic_cast<KeyboardCtrl*>(window.GetControl(id))) change(*picture);
    }
}

void KeyboardDlg::FillKeyboardPictures(const KeyboardLayout& layout) {
    ForEachPicture(*this, [&](KeyboardCtrl& picture) {
        // A save on the UI thread reads the keys under this lock: it never finds the
        // picture half filled.
        KeyboardKeyLock lock(&picture);
        picture.ClearItem();
        if (layout.hasKeyboard) {
            picture.SetWidthAndHeight(layout.width, layout.height);
            picture.SetKeyboardColor(static_cast<DWORD>(layout.backgroundColor));
        }
        for (const LayoutKey& key : layout.keys)
            picture.AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), CString(), kNewKeyColor);
    });
}

void KeyboardDlg::SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) {
    RunOnUiThread([&] { m_perfPage->SetSwitchTypeItems(items); });
}
