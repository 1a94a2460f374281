// The key assignment page's ways of picking a function: the function tabs with the
// catalogue and macro list, dropping a catalogue entry on a key, and the key-function
// popup's pick.
#include <memory>

#include "CArea.h"
#include "KeyFuncItemData.h"
#include "KeyFunctionCatalogue.h"
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MControlFont.h"
#include "MPanel.h"
#include "Manager.h"

namespace {
constexpr UINT kIdCaptureField = 95;
constexpr UINT kFirstHeading = 98;   // 98-101 the catalogue's sections, 102 the macro list
constexpr UINT kFirstHeadingPanel = 103;
constexpr int kHeadingTextIds[] = {122, 123, 124, 125, 126};
constexpr int kSectionLefts[] = {10, 310, 610, 910};
constexpr int kSectionWidth = 6 * 43 - 3;
constexpr int kMacroLeft = 400;
constexpr int kMacroWidth = 5 * 73 - 3;
constexpr int kHeadingHeight = 30;
}  // namespace

void KeyboardDlg::BuildKeyPagePickers(MPanel& page) {
    for (int i = 0; i < 5; ++i) {
        if (auto* panel = dynamic_cast<CRoundArea*>(page.CreateControl(L"CRoundArea", kFirstHeadingPanel + i, CRect(), L"", FALSE, TRUE))) {
            panel->SetColor(Gdiplus::Color(0xFFEBEBEB));
        }
        if (auto* heading = dynamic_cast<MControlFont*>(
                page.CreateControl(L"MText", kFirstHeading + i, CRect(), GetLanguageText(L"KB.DIALOG", kHeadingTextIds[i]), FALSE, TRUE))) {
            heading->SetTextColor(Manager::m_normal_color);
            heading->SetFont(L"AlibabaPuHuiTi-Medium", 14, Gdiplus::FontStyleRegular);
        }
    }
}

void KeyboardDlg::LayoutKeyPagePickers(CRect area) {
    // The headings stand above the sections of the list, which takes the rest of the area.
    auto place = [&](UINT id, int left, int width) {
        const int x = area.left + left;
        if (MControl* heading = BuiltControl(id)) heading->SetRect(CRect(x, area.top, x + width, area.top + kHeadingHeight));
        if (MControl* panel = BuiltControl(id + (kFirstHeadingPanel - kFirstHeading))) {
            panel->SetRect(CRect(x - 5, area.top, x + width + 5, area.top + kHeadingHeight));
        }
    };
    for (int i = 0; i < 4; ++i) place(kFirstHeading + i, kSectionLefts[i], kSectionWidth);
    place(kFirstHeading + 4, kMacroLeft, kMacroWidth);
    m_rcCatalogue = CRect(area.left, area.top + kHeadingHeight, area.right, area.bottom);
}

bool KeyboardDlg::RouteKeyPagePickerMessage(UINT, UINT, WPARAM, LRESULT&) { return false; }

LRESULT KeyboardDlg::OnKeyFunctionPicked(WPARAM wParam) {
    std::unique_ptr<KeyFuncItemData> record(reinterpret_cast<KeyFuncItemData*>(wParam));
    if (!record) return 1;
    if (auto* field = dynamic_cast<MControlFont*>(BuiltControl(kIdCaptureField))) field->SetTitle(record->name);
    m_capturedKey.name = record->name;
    m_capturedKey.code = record->keyCode;
    m_capturedKeyType = 2;
    return 1;
}

LRESULT KeyboardDlg::OnKeyDroppedOnKeyboard() { return SelectedKeyProfile() > 0 ? 1 : 0; }

void KeyboardDlg::SelectKeyLayer(int) {}
