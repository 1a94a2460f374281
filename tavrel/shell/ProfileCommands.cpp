#include "ProfileCommands.h"

#include <string>
#include <vector>

#include "FileDialog.h"
#include "ChangeNotStored.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MDialog.h"
#include "PageId.h"
#include "ProfileCommandsHost.h"
#include "ProfileFile.h"
#include "ProfileMenu.h"
#include "ProfileNames.h"
#include "ProfileRecord.h"
#include "SafeDocumentSave.h"
#include "SettingsDatabase.h"
#include "SharedDeviceState.h"
#include "ShellServices.h"

namespace {
constexpr int kProfileType = 1;
constexpr int kFileNotWrittenText = 1720;
constexpr int kProfileFileRefusedText = 1722;
constexpr int kImportTitleText = 1724;
constexpr int kExportTitleText = 1725;
// The file dialogs' filter, the same for export and import.
constexpr int kProfileFilterText = 797;

// The box whose in-place edit the rename opens, by the shown page.
struct RenameBox {
    PageId page;
    ProfileBoxOwner box;
};
constexpr RenameBox kRenameBoxes[] = {{kKeyPage, ProfileBoxOwner::kFrame},
                                      {kAdvancedKeyPage, ProfileBoxOwner::kAdvancedKeyPage},
                                      {kMacroPage, ProfileBoxOwner::kMacroPage},
                                      {kLightPage, ProfileBoxOwner::kLightingPage},
                                      {kSettingsAboutPage, ProfileBoxOwner::kSettingsPage},
                                      {kPerformancePage, ProfileBoxOwner::kPerformancePage}};

CString ProfilePrefix() { return GetLanguageText(L"KB.DIALOG", 101); }

void ShowFileMessage(HWND owner, int titleId, int messageId) {
    shell_services::ShowMessageBox(owner, shell_services::GetLanguageText(L"KB.DIALOG", messageId),
                                   shell_services::GetLanguageText(L"KB.DIALOG", titleId), 0);
}
}  // namespace

ProfileCommands::ProfileCommands(SharedDeviceState& shared) : m_shared(shared) {}

HWND ProfileCommands::Owner() const { return m_host->PageWindow().GetSafeHwnd(); }

std::vector<MComboBox*> ProfileCommands::Boxes() const {
    std::vector<MComboBox*> boxes;
    for (ProfileBoxOwner owner : kBoxOwners) {
        if (MComboBox* box = m_host->ProfileBox(owner)) boxes.push_back(box);
    }
    return boxes;
}

MComboBox* ProfileCommands::ReferenceBox() const {
    // The key page's box while the key page is built; before that the first box there is.
    std::vector<MComboBox*> boxes = Boxes();
    return boxes.empty() ? nullptr : boxes.front();
}

int ProfileCommands::SelectedInBox(ProfileBoxOwner owner, int fallback) const {
    if (MComboBox* box = m_host->ProfileBox(owner)) return static_cast<int>(box->GetCurData());
    return fallback;
}

void ProfileCommands::Load() {
    SettingsDatabase& db = SettingsDatabase::GetInstance();
    RecordList<ProfileRecord> profiles;
    // A list that could not be read is no empty list: no profiles are made over it.
    if (db.Profiles().GetProfiles(profiles).Empty()) {
        const CString prefix = ProfilePrefix();
        int first = 0;
        for (int n = 1; n <= 3; ++n) {
            CString name;
            name.Format(L"%s %d", static_cast<const wchar_t*>(prefix), n);
            const int id = CreateWithDefaults(name);
            if (!first) first = id;
        }
        // Refused, the profile made last stays active: the boxes show the one stored.
        if (first > 0) (void)db.Profiles().SetActiveProfile(first);
    }
    // The list and the active profile are read on the UI thread too: a profile the user
    // chose or added while the worker got here is what the boxes show and what is current.
    // Waited for: the worker's sends that follow take the current profile it publishes.
    m_host->RunOnUiThread([&] {
        (void)db.Profiles().GetProfiles(profiles);   // the boxes show what could be read
        const int active = db.Profiles().GetActiveProfile();
        m_shared.CurrentProfile() = active;
        m_shared.LightProfile() = active;
        // The shown names once for every box (the prefix is a language text, read from
        // its file at each ask).
        const CString prefix = ProfilePrefix();
        std::vector<CString> names;
        names.reserve(profiles.size());
        for (const auto& profile : profiles) names.push_back(ShownProfileName(profile->name, prefix));
        for (MComboBox* box : Boxes()) {
            box->DelAllItems();
            size_t row = 0;
            for (const auto& profile : profiles) box->AddItem(names[row++], profile->profile);
            box->SelectData(active);
        }
        m_host->PublishSelectedProfiles();
    });
}

int ProfileCommands::CreateWithDefaults(const CString& name) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    int profile = 0;
    // A profile whose default rows could not all be written is not kept half made.
    const bool stored = database.RunInOneTransaction([&] {
        ProfileRecord record;
        record.type = kProfileType;
        record.name = name;
        profile = database.Profiles().InsertProfile(record);
        if (profile <= 0) return false;
        return m_host->InitProfileKeyMap(profile) && m_host->InitProfilePerformance(profile) &&
               m_host->InitProfileLighting(profile) && database.InsertDefaultConfig(profile) &&
               database.Profiles().SetActiveProfile(profile);
    });
    return stored ? profile : 0;
}

bool ProfileCommands::StoreActive(int id) {
    if (SettingsDatabase::GetInstance().Profiles().SetActiveProfile(id)) return true;
    shell_services::TellChangeNotStored(Owner());
    return false;
}

void ProfileCommands::MakeCurrent(int id) {
    m_shared.CurrentProfile() = id;
    m_shared.LightProfile() = id;
}

void ProfileCommands::New() {
    MComboBox* reference = ReferenceBox();
    if (!reference) return;
    const CString name = MakeUniqueProfileName(ProfilePrefix(), *reference);
    const int id = CreateWithDefaults(name);
    if (id <= 0) {
        // Nothing of the profile was kept: the boxes stay as they are, and the user is told.
        shell_services::TellChangeNotStored(Owner());
        return;
    }
    ShowAdded(name, id);
}

void ProfileCommands::RetextDefaultNames() {
    const std::vector<MComboBox*> boxes = Boxes();
    if (boxes.empty()) return;
    MComboBox* reference = boxes.front();
    const CString prefix = ProfilePrefix();
    for (int i = 0; i < reference->GetItemCount(); ++i) {
        const CString name = ShownProfileName(reference->GetItemText(i), prefix);
        for (MComboBox* box : boxes) box->SetItemText(i, name);
    }
}

void ProfileCommands::ShowImported(const CString& name, int profile) {
    ShowAdded(ShownProfileName(name, ProfilePrefix()), profile);
    m_host->LoadMacroList();
}

void ProfileCommands::ShowAdded(const CString& name, int id) {
    // The new profile is shown and applied also when it could not be stored as the
    // active one (the user is told): it is stored, and the next start opens on another.
    StoreActive(id);
    m_host->SelectProfileAndApply([&] {
        MakeCurrent(id);
        MComboBox* reference = ReferenceBox();
        int index = -1;
        for (MComboBox* box : Boxes()) {
            const int added = box->AddItem(name, id);
            if (box == reference) index = added;
        }
        for (MComboBox* box : Boxes()) box->SetCurSel(index);
    });
}

void ProfileCommands::Remove() {
    MComboBox* reference = ReferenceBox();
    if (!reference) return;
    if (reference->GetItemCount() <= 1) {
        shell_services::ShowMessageBox(Owner(), GetLanguageText(L"KB.DIALOG", 220), GetLanguageText(L"KB.DIALOG", 221), 0);
        return;
    }
    const int index = reference->GetCurSel();
    if (index < 0) return;
    const int id = static_cast<int>(reference->GetItemData(index));
    if (!SettingsDatabase::GetInstance().Profiles().DeleteProfile(id)) {
        shell_services::TellChangeNotStored(Owner());
        return;
    }
    m_host->SelectProfileAndApply([&] {
        std::vector<MComboBox*> boxes = Boxes();
        for (MComboBox* box : boxes) box->DeleteItem(index);
        const int next = reference->GetItemCount() > 1 ? index - 1 : 0;
        for (MComboBox* box : boxes) box->SetCurSel(next);
        if (reference->GetCurSel() < 0) {
            for (MComboBox* box : boxes) box->SetCurSel(0);
        }
        const int shown = static_cast<int>(reference->GetCurData());
        StoreActive(shown);
        MakeCurrent(shown);
    });
}

bool ProfileCommands::RunMenuCommand(LPARAM item) {
    switch (item) {
    case kProfileMenuNew: New(); return true;
    case kProfileMenuDelete: Remove(); return true;
    case kProfileMenuRename: StartRename(); return true;
    default: return false;
    }
}

void ProfileCommands::StartRename() {
    const int page = m_shared.ShownPage().load();
    for (const RenameBox& entry : kRenameBoxes) {
        if (entry.page != page) continue;
        MComboBox* box = m_host->ProfileBox(entry.box);
        if (!box) return;
        box->ShowEdit();
        m_host->PageWindow().SetFocusControl(box);
        return;
    }
}

bool ProfileCommands::Route(UINT ctrlId, UINT code, LRESULT& result) {
    for (ProfileBoxOwner owner : kBoxOwners) {
        const MComboBox* box = m_host->ProfileBox(owner);
        if (!box || box->GetControlID() != ctrlId) continue;
        if (code == BMC_CLICK) {
            OnSelected(owner);
            result = 1;
            return true;
        }
        if (code == BMC_EDIT_HIDDEN) {
            result = OnNameEdited(owner, code);
            return true;
        }
        return false;
    }
    return false;
}

int ProfileCommands::OnNameEdited(ProfileBoxOwner owner, UINT code) {
    if (code != BMC_EDIT_HIDDEN) return 0;
    MComboBox* reference = ReferenceBox();
    MComboBox* sender = m_host->ProfileBox(owner);
    if (!reference || !sender) return 0;
    const int j = reference->GetCurSel();
    if (j < 0) return 0;
    const int id = static_cast<int>(reference->GetItemData(j));
    const bool ownSelection = owner == ProfileBoxOwner::kFrame || owner == ProfileBoxOwner::kSettingsPage;
    const int k = ownSelection ? sender->GetCurSel() : j;
    const CString text = sender->GetTitleEx();
    // An empty name, or one the database refused (the user is told), gives the box the
    // stored name back.
    const bool blank = text.IsEmpty();
    if (blank || !SettingsDatabase::GetInstance().Profiles().RenameProfile(id, text)) {
        if (!blank) shell_services::TellChangeNotStored(Owner());
        CString stored;
        SettingsDatabase::GetInstance().Profiles().GetProfileName(id, stored);
        sender->SetItemText(k, stored);
        // The edit emptied the shown text; the selection shows the item's text again.
        sender->SetCurSel(sender->GetCurSel());
        return 0;
    }
    for (MComboBox* box : Boxes()) box->SetItemText(box == reference ? j : k, text);
    return 1;
}

void ProfileCommands::OnSelected(ProfileBoxOwner owner) {
    MComboBox* sender = m_host->ProfileBox(owner);
    if (!sender) return;
    const int id = static_cast<int>(sender->GetCurData());
    if (id <= 0) return;
    // A choice the database refused is told, applies nothing, and the boxes show the
    // profile still current.
    if (!StoreActive(id)) {
        const int current = m_shared.CurrentProfile();
        for (MComboBox* box : Boxes()) box->SelectData(current);
        return;
    }
    m_host->SelectProfileAndApply([&] {
        MakeCurrent(id);
        for (MComboBox* box : Boxes()) {
            if (box != sender) box->SelectData(id);
        }
    });
}

LRESULT ProfileCommands::ExportFile() {
    MComboBox* frameBox = m_host->ProfileBox(ProfileBoxOwner::kFrame);
    if (!frameBox) return 1;
    const int index = frameBox->GetCurSel();
    if (index < 0) return 1;
    const int profile = static_cast<int>(frameBox->GetItemData(index));
    if (profile <= 0) return 1;
    const CString name = frameBox->GetItemText(index);
    const CString path = file_dialog::AskForXmlFile(Owner(), true, GetLanguageText(L"KB.DIALOG", kProfileFilterText).GetString(), name);
    if (path.IsEmpty()) return 1;
    XmlDocument document;
    if (!BuildProfileDocument(document, SettingsDatabase::GetInstance(), profile, name) ||
        !SaveDocumentWhole(document, path))
        ShowFileMessage(Owner(), kExportTitleText, kFileNotWrittenText);
    return 1;
}

LRESULT ProfileCommands::ImportFile() {
    const CString path = file_dialog::AskForXmlFile(Owner(), false, GetLanguageText(L"KB.DIALOG", kProfileFilterText).GetString());
    if (path.IsEmpty() || GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) return 1;
    ProfileFileContent content;
    std::wstring failure;
    if (!ReadProfileFile(path, content, failure)) {
        // The message names the item of the file that was refused.
        CString message = shell_services::GetLanguageText(L"KB.DIALOG", kProfileFileRefusedText);
        if (!failure.empty()) message += L" (" + CString(failure.c_str()) + L")";
        shell_services::ShowMessageBox(Owner(), message, shell_services::GetLanguageText(L"KB.DIALOG", kImportTitleText), 0);
        return 1;
    }
    const int profile = StoreImportedProfile(SettingsDatabase::GetInstance(), content,
                                             [this](const CString& name) { return CreateWithDefaults(name); });
    if (profile <= 0) {
        // The file was read whole: the settings file refused it, as it refuses any change.
        shell_services::TellChangeNotStored(Owner());
        return 1;
    }
    ShowImported(content.name, profile);
    return 1;
}
