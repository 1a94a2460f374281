// What the main window asks the file dialog for when a macro or a profile is exported or
// imported: the dialog owned by the main window, opening in the user's Documents folder
// and then where the last file was chosen, offering the macro's or the profile's name.
#include <shlobj.h>

#include <string>
#include <vector>

#include "FileDialog.h"
#include "LanguageText.h"
#include "MComboBox.h"
#include "MacroPageFixture.h"
#include "../support/PageAccess.h"

using namespace macro_page_test;

namespace {

constexpr UINT kFrameProfileBox = 49;

CString Documents() {
    PWSTR path = nullptr;
    CString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace

TEST_F(MacroPageTest, FileDialogsStandOverTheWindowInDocumentsThenTheLastFolderOfferingTheName) {
    std::vector<file_dialog::FileRequest> requests;
    CString answer;
    file_dialog::ForgetLastFolder();
    file_dialog::SetAskFunction([&](const file_dialog::FileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"tavrel-file-requests-" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);

    // The first macro under a name a file cannot carry as it is.
    RecordList<MacroRecord> macros;
    ASSERT_GT(db.Macros().GetAllMacros(macros).Rows(), 0);
    ASSERT_TRUE(db.Macros().RenameMacro(macros[0]->macro_id, L"Jump: Run?"));
    dlg->Pages().LoadMacroList();
    SelectMacroRow(0);

    // Cancelled: nothing chosen, the folder stays Documents.
    MacrosOf(*dlg).ExportMacroFile();
    answer = CString((folder + L"\\jump.xml").c_str());
    MacrosOf(*dlg).ExportMacroFile();
    answer = CString();
    MacrosOf(*dlg).ImportMacroFile();
    dlg->ExportProfileFile();
    file_dialog::SetAskFunction(nullptr);

    ASSERT_EQ(requests.size(), 4u);
    auto* frameBox = dynamic_cast<MComboBox*>(dlg->GetControl(kFrameProfileBox));
    ASSERT_NE(frameBox, nullptr);
    const CString documents = Documents();
    ASSERT_FALSE(documents.IsEmpty());
    const struct {
        bool save;
        CString folder;
        CString name;
    } expected[] = {
        {true, documents, L"Jump_ Run_"},
        {true, documents, L"Jump_ Run_"},
        {false, folder.c_str(), L""},   // where the macro was exported
        {true, folder.c_str(), frameBox->GetItemText(frameBox->GetCurSel())},
    };
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].owner, window);
        EXPECT_EQ(requests[i].save, expected[i].save);
        EXPECT_EQ(requests[i].folder, expected[i].folder);
        EXPECT_EQ(requests[i].suggestedName, expected[i].name);
    }
    EXPECT_FALSE(expected[3].name.IsEmpty());
    ::DeleteFileW((folder + L"\\jump.xml").c_str());
    ::RemoveDirectoryW(folder.c_str());
    file_dialog::ForgetLastFolder();
}

// The dialogs' filter names the kind of file, the same for export and import, in the
// interface's language.
TEST_F(MacroPageTest, FileDialogFiltersNameTheFileKindInTheInterfacesLanguage) {
    std::vector<std::wstring> filters;
    file_dialog::SetAskFunction([&](const file_dialog::FileRequest& request) {
        filters.emplace_back(request.filterName);
        return CString();
    });
    SelectMacroRow(0);
    const struct {
        int language;
        std::vector<std::wstring> filters;   // macro export, macro import, profile export, profile import
    } cases[] = {
        {1033, {L"Macros (*.xml)", L"Macros (*.xml)", L"Profile (*.xml)", L"Profile (*.xml)"}},
        {2052, {L"\u5B8F\u6587\u4EF6 (*.xml)", L"\u5B8F\u6587\u4EF6 (*.xml)", L"\u914D\u7F6E\u6587\u4EF6 (*.xml)",
                L"\u914D\u7F6E\u6587\u4EF6 (*.xml)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        g_nLanguageId = c.language;
        filters.clear();
        MacrosOf(*dlg).ExportMacroFile();
        MacrosOf(*dlg).ImportMacroFile();
        dlg->ExportProfileFile();
        dlg->ImportProfileFile();
        EXPECT_EQ(filters, c.filters);
    }
    g_nLanguageId = 1033;
    file_dialog::SetAskFunction(nullptr);
}
