// Profiles: loading them into the seven profile boxes (with the three defaults of a
// fresh database), creating, deleting, renaming and choosing one. Every box holds the
// same items in the same order with the same selection; box 75 of the key assignment
// page is the reference. The defaults may be made on the worker; the boxes, the current
// profiles and the selection the worker uses (m_selectedProfiles) belong to the UI
// thread, which publishes the selection after every change.
#include "KeyboardDlg.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "ProfileNames.h"
#include "SettingsDatabase.h"
#include "ShellServices.h"

namespace {
constexpr int kProfileType = 1;
constexpr UINT kFrameProfileBox = 49;
constexpr UINT kSettingsProfileBox = 335;
constexpr int kSettingsPage = 6;   // the settings page's id (it is never shown)

CString ProfilePrefix() { return GetLanguageText(L"KB.DIALOG", 101); }
}  // namespace

std::vector<MComboBox*> KeyboardDlg::ProfileBoxes() {
    std::vector<MComboBox*> boxes;
    for (UINT id : kProfileBoxIds) {
        if (auto* box = dynamic_cast<MComboBox*>(BuiltControl(id))) boxes.push_back(box);
    }
    return boxes;
}

MComboBox* KeyboardDlg::ReferenceProfileBox() {
    // Box 75 while the key page is built; before that the first box there is.
    std::vector<MComboBox*> boxes = ProfileBoxes();
    return boxes.empty() ? nullptr : boxes.front();
}

int KeyboardDlg::SelectedKeyProfile() const {
    auto* self = const_cast<KeyboardDlg*>(this);
    if (auto* box = dynamic_cast<MComboBox*>(self->BuiltControl(kProfileBoxIds[0]))) return static_cast<int>(box->GetCurData());
    return m_currentProfile;
}

int KeyboardDlg::SelectedAdvancedProfile() const {
    auto* self = const_cast<KeyboardDlg*>(this);
    if (auto* box = dynamic_cast<MComboBox*>(self->BuiltControl(kProfileBoxIds[1]))) return static_cast<int>(box->GetCurData());
    return SelectedKeyProfile();
}

void KeyboardDlg::PublishSelectedProfiles() {
    m_selectedProfiles.key = SelectedKeyProfile();
    m_selectedProfiles.advanced = SelectedAdvancedProfile();
    m_selectedProfiles.lighting = SelectedLightProfile();
    m_selectedProfiles.performance = SelectedPerformanceProfile();
}

void KeyboardDlg::LoadProfiles() {
    MakeLayerCurrent(0);
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    RecordList<ProfileRecord> profiles;
    if (db.GetProfiles(profiles) <= 0) {
        const CString prefix = ProfilePrefix();
        int first = 0;
        for (int n = 1; n <= 3; ++n) {
            CString name;
            name.Format(L"%s %d", static_cast<const wchar_t*>(prefix), n);
            const int id = CreateProfileWithDefaults(name);
            if (!first) first = id;
        }
        if (first > 0) db.SetActiveProfile(first);
    }
    // The list and the active profile are read on the UI thread too: a profile the user
    // chose or added while the worker got here is what the boxes show and what is current.
    RunOnUiThread([&] {
        db.GetProfiles(profiles);
        const int active = db.GetActiveProfile();
        m_currentProfile = active;
        m_lightProfile = active;
        for (MComboBox* box : ProfileBoxes()) {
            box->DelAllItems();
            for (const auto& profile : profiles) box->AddItem(ShownProfileName(profile->name, ProfilePrefix()), profile->profile);
            box->SelectData(active);
        }
        PublishSelectedProfiles();
    });
    // A key table read that found too few keys is tried twice more.
    ReadKeyTable();
    for (DWORD pause : {100u, 1000u}) {
        if (static_cast<int>(m_positionKeyCodes.size()) >= kKeyTableMinimumKeys) break;
        DevicePause(pause);
        ReadKeyTable();
    }
}

void KeyboardDlg::MakeProfileCurrent(int id) {
    SettingsDatabase::GetInstance().SetActiveProfile(id);
    m_currentProfile = id;
    m_lightProfile = id;
}

void KeyboardDlg::NewProfile() {
    MComboBox* reference = ReferenceProfileBox();
    if (!reference) return;
    const CString name = MakeUniqueProfileName(ProfilePrefix(), *reference);
    const int id = CreateProfileWithDefaults(name);
    if (id <= 0) return;
    ShowAddedProfile(name, id);
}

void KeyboardDlg::ShowImportedProfile(const CString& name, int profile) {
    ShowAddedProfile(ShownProfileName(name, ProfilePrefix()), profile);
    LoadMacroList();
}

void KeyboardDlg::ShowAddedProfile(const CString& name, int id) {
    MakeProfileCurrent(id);
    MComboBox* reference = ReferenceProfileBox();
    int index = -1;
    for (MComboBox* box : ProfileBoxes()) {
        const int added = box->AddItem(name, id);
        if (box == reference) index = added;
    }
    for (MComboBox* box : ProfileBoxes()) box->SetCurSel(index);
    PublishSelectedProfiles();
    QueueProfileApply();
}

void KeyboardDlg::RemoveProfile() {
    MComboBox* reference = ReferenceProfileBox();
    if (!reference) return;
    if (reference->GetItemCount() <= 1) {
        shell_services::ShowMessageBox(m_hWnd, GetLanguageText(L"KB.DIALOG", 220), GetLanguageText(L"KB.DIALOG", 221), 0);
        return;
    }
    const int index = reference->GetCurSel();
    if (index < 0) return;
    const int id = static_cast<int>(reference->GetItemData(index));
    if (!SettingsDatabase::GetInstance().DeleteProfile(id)) return;
    std::vector<MComboBox*> boxes = ProfileBoxes();
    for (MComboBox* box : boxes) box->DeleteItem(index);
    const int next = reference->GetItemCount() > 1 ? index - 1 : 0;
    for (MComboBox* box : boxes) box->SetCurSel(next);
    if (reference->GetCurSel() < 0) {
        for (MComboBox* box : boxes) box->SetCurSel(0);
    }
    MakeProfileCurrent(static_cast<int>(reference->GetCurData()));
    PublishSelectedProfiles();
    QueueProfileApply();
}

bool KeyboardDlg::RunProfileMenuCommand(LPARAM item) {
    switch (item) {
    case 101: NewProfile(); return true;
    case 102: RemoveProfile(); return true;
    case 103: StartProfileRename(); return true;
    default: return false;
    }
}

void KeyboardDlg::StartProfileRename() {
    UINT boxId = 0;
    switch (m_shownPage.load()) {
    case kKeyPage: boxId = kFrameProfileBox; break;
    case kAdvancedKeyPage: boxId = kProfileBoxIds[1]; break;
    case kMacroPage: boxId = kProfileBoxIds[4]; break;
    case kLightPage: boxId = kProfileBoxIds[3]; break;
    case kSettingsPage: boxId = kSettingsProfileBox; break;
    case kPerformancePage: boxId = kProfileBoxIds[2]; break;
    default: return;
    }
    auto* box = dynamic_cast<MComboBox*>(BuiltControl(boxId));
    if (!box) return;
    box->ShowEdit();
    SetFocusControl(box);
}

int KeyboardDlg::OnProfileNameEdited(UINT ctrlId, UINT code) {
    if (code != BMC_EDIT_HIDDEN) return 0;
    MComboBox* reference = ReferenceProfileBox();
    auto* sender = dynamic_cast<MComboBox*>(BuiltControl(ctrlId));
    if (!reference || !sender) return 0;
    const int j = reference->GetCurSel();
    if (j < 0) return 0;
    const int id = static_cast<int>(reference->GetItemData(j));
    const int k = (ctrlId == kFrameProfileBox || ctrlId == kSettingsProfileBox) ? sender->GetCurSel() : j;
    const CString text = sender->GetTitleEx();
    if (text.IsEmpty()) {
        CString stored;
        SettingsDatabase::GetInstance().GetProfileName(id, stored);
        sender->SetItemText(k, stored);
        // The edit emptied the shown text; the selection shows the item's text again.
        sender->SetCurSel(sender->GetCurSel());
        return 0;
    }
    SettingsDatabase::GetInstance().RenameProfile(id, text);
    for (MComboBox* box : ProfileBoxes()) box->SetItemText(box == reference ? j : k, text);
    return 1;
}

void KeyboardDlg::OnProfileSelected(UINT ctrlId) {
    auto* sender = dynamic_cast<MComboBox*>(BuiltControl(ctrlId));
    if (!sender) return;
    const int id = static_cast<int>(sender->GetCurData());
    if (id <= 0) return;
    MakeProfileCurrent(id);
    for (MComboBox* box : ProfileBoxes()) {
        if (box != sender) box->SelectData(id);
    }
    PublishSelectedProfiles();
    QueueProfileApply();
}

void KeyboardDlg::QueueProfileApply() {
    // Without a window or a worker nobody could end the dialog: the task is only queued.
    if (m_hWnd && IsThreadRunning())
        QueueTaskWithWaitDialogShown(kTaskApplyProfile);
    else
        QueueTask(kTaskApplyProfile);
}
