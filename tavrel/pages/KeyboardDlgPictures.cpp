// The four keyboard pictures of the main window (key assignment, advanced keys, lighting,
// performance) as the layout fills them, and the switch-type box the layout offers. The
// layout is loaded on the worker: the pictures lock their own key lists, the box is
// changed on the UI thread.
#include <windows.h>

#include "KeyboardDlg.h"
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

void KeyboardDlg::ClearKeyboardPictures() {
    ForEachPicture(*this, [](KeyboardCtrl& picture) { picture.ClearItem(); });
}

void KeyboardDlg::SetKeyboardPictureSize(int width, int height) {
    ForEachPicture(*this, [&](KeyboardCtrl& picture) { picture.SetWidthAndHeight(width, height); });
}

void KeyboardDlg::SetKeyboardPictureColor(int color) {
    ForEachPicture(*this, [&](KeyboardCtrl& picture) { picture.SetKeyboardColor(static_cast<DWORD>(color)); });
}

void KeyboardDlg::AddKeyToPictures(const CString& name, const CString& desc, int code, const RECT& rect) {
    ForEachPicture(*this, [&](KeyboardCtrl& picture) { picture.AddKeyItem(name, desc, code, CRect(rect), CString(), kNewKeyColor); });
}

void KeyboardDlg::SetSwitchTypeItems(const std::vector<std::pair<CString, int>>& items) {
    RunOnUiThread([&] {
        MComboBox* box = m_perf.switchTypeBox;
        if (!box) return;
        box->DelAllItems();
        for (const auto& [text, data] : items) box->AddItem(text, data);
        if (!items.empty()) box->SetCurSel(0);
    });
}
