// The four keyboard pictures of the main window (key assignment, advanced keys, lighting,
// performance) as the layout fills them. The layout is loaded on the worker: each picture
// is refilled under its own key-list lock; the performance page's switch-type box is
// changed on the UI thread.
#include <windows.h>

#include "KeyboardCtrl.h"
#include "KeyboardDlg.h"
#include "KeyboardLayout.h"
#include "PageViews.h"

namespace {
// Ids of the pictures, in the order the layout fills them.
constexpr UINT kPictureIds[] = {73, 108, 133, PerformanceView::kPictureId};
constexpr int kNewKeyColor = 0x232323;

void FillPicture(KeyboardCtrl& picture, const KeyboardLayout& layout) {
    // A save on the UI thread reads the keys under this lock: it never finds the picture
    // half filled.
    KeyboardKeyLock lock(&picture);
    picture.ClearItem();
    if (layout.hasKeyboard) {
        picture.SetWidthAndHeight(layout.width, layout.height);
        picture.SetKeyboardColor(static_cast<DWORD>(layout.backgroundColor));
    }
    for (const LayoutKey& key : layout.keys)
        picture.AddKeyItem(key.name, key.desc, key.code, CRect(key.rect), CString(), kNewKeyColor);
}
}  // namespace

void KeyboardDlg::FillKeyboardPictures(const KeyboardLayout& layout) {
    for (UINT id : kPictureIds) {
        if (auto* picture = dynamic_cast<KeyboardCtrl*>(GetControl(id))) FillPicture(*picture, layout);
    }
}

void KeyboardDlg::SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) {
    RunOnUiThread([&] { m_perfPage->SetSwitchTypeItems(items); });
}
