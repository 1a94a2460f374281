/*
 * Gives the file command tests an isolated settings database and captured dialogs. SetUp opens the
 * singleton database in the test's folder and points the message box, language text and file
 * dialog hooks at static functions, which is why the recorded messages and the dialog answer are
 * static and reset for each test. The profile hosts insert their default rows into that same
 * database. The refusal check ties this together: it writes a file, lets the dialog answer with
 * its path, runs the import, then judges it by the recorded messages and by comparing snapshots.
 */
#include "FileCommandsFixture.h"

#include <fstream>

#include "AdvancedKeyBindings.h"

CString FileCommandsTest::s_answer;
std::vector<std::wstring> FileCommandsTest::s_messages;

bool FilesProfileHost::InitProfileKeyMap(int profile) {
    std::vector<KeyMacroRecord> rows;
    for (int layer = 0; layer < 2; ++layer) {
        // The same seven keys as kDefaultKeys, once per layer, so a new profile gets 14 rows; the
        // lists have to change together.
        for (int key : {4, 5, 6, 7, 8, 9, 10}) {
            KeyMacroRecord row;
            row.profile = profile;
            row.fn_layer = layer;
            row.key_code = key;
            rows.push_back(row);
        }
    }
    return SettingsDatabase::GetInstance().KeyAssignments().InsertKeyMacros(rows);
}

bool FilesProfileHost::InitProfilePerformance(int profile) {
    std::vector<KeyPerfRecord> rows;
    for (int key : {4, 5, 6, 7, 8, 9, 10}) {
        KeyPerfRecord row;
        row.profile = profile;
        row.key_code = key;
        row.key_actuation = 15;
        rows.push_back(row);
    }
    return SettingsDatabase::GetInstance().KeyPerfs().InsertKeyPerfs(rows);
}

bool FilesProfileHost::InitProfileLighting(int profile) {
    for (int mode : {1, 2, 3}) {
        LightRecord row;
        row.profile = profile;
        row.mode = mode;
        row.status = mode == 1 ? 1 : 0;
        if (SettingsDatabase::GetInstance().Lighting().InsertLight(row) <= 0) return false;
    }
    return true;
}

bool FullProfileHost::InitProfileKeyMap(int profile) {
    std::vector<KeyMacroRecord> rows;
    for (int key = kFirstKey; key <= kLastKey; ++key) {
        rows.push_back(LayerZeroDefault(profile, key));
        KeyMacroRecord layerOne;
        layerOne.profile = profile;
        layerOne.fn_layer = 1;
        layerOne.key_code = key;
        layerOne.macro_type = 12;
        layerOne.macro_value = 1;
        rows.push_back(layerOne);
    }
    return SettingsDatabase::GetInstance().KeyAssignments().InsertKeyMacros(rows);
}

bool FullProfileHost::InitProfilePerformance(int profile) {
    std::vector<KeyPerfRecord> rows;
    for (int key = kFirstKey; key <= kLastKey; ++key) {
        KeyPerfRecord row;
        row.profile = profile;
        row.key_code = key;
        row.key_mode = 1;
        row.key_actuation = 75;
        row.rt_press = 5;
        row.rt_release = 5;
        rows.push_back(row);
    }
    return SettingsDatabase::GetInstance().KeyPerfs().InsertKeyPerfs(rows);
}

void FileCommandsTest::SetUp() {
    // The singleton outlives each test, so a database still open is closed before the one in this
    // test's folder is opened.
    Db().Close();
    ASSERT_TRUE(Db().Open(m_folder.Path(), L"files"));
    s_messages.clear();
    s_answer = CString();
    shell_services::SetShowMessageBox(&RecordMessage);
    shell_services::SetGetLanguageText(&LanguageText);
    // Reads s_answer when the dialog is asked, not now, so a test can change the answer between
    // two imports.
    file_dialog::SetAskFunction([](const file_dialog::FileRequest&) { return s_answer; });
}

void FileCommandsTest::TearDown() {
    // The hooks are global and would otherwise keep pointing into this fixture after the test.
    file_dialog::SetAskFunction(nullptr);
    shell_services::SetShowMessageBox(nullptr);
    shell_services::SetGetLanguageText(nullptr);
    Db().Close();
}

int FileCommandsTest::RecordMessage(HWND, const CString& message, const CString&, int) {
    s_messages.push_back(message.GetString());
    // 1 is IDOK, so the calling code goes on as if the user had confirmed the box.
    return 1;
}

CString FileCommandsTest::LanguageText(const wchar_t*, int id) {
    CString text;
    text.Format(L"text %d", id);
    return text;
}

std::string FileCommandsTest::Snapshot() const {
    std::string all;
    for (const std::string& table :
         QueryRows(DatabaseFile(), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        all += "[" + table + "]\n";
        // Tables sorted by name and rows by rowid give a fixed order, so two snapshots can be
        // compared as plain strings.
        const std::string sql = "SELECT * FROM " + table + " ORDER BY rowid";
        for (const std::string& row : QueryRows(DatabaseFile(), sql.c_str())) all += row + "\n";
    }
    return all;
}

CString FileCommandsTest::WriteFile(const wchar_t* name, const std::string& bytes) const {
    const CString path = FilePath(name);
    WriteFileBytes(path, bytes);
    return path;
}

void FileCommandsTest::ExpectEachRefusedThenValidImports(const std::vector<HostileFile>& files, const std::string& valid,
                                                         const std::function<void()>& import, const wchar_t* message) {
    const std::string before = Snapshot();
    for (const HostileFile& file : files) {
        SCOPED_TRACE(file.what);
        Messages().clear();
        AnswerDialogWith(WriteFile(L"hostile.xml", file.text));
        import();
        // An assertion rather than an expectation, because Messages()[0] is read next.
        ASSERT_EQ(Messages().size(), 1u);
        // The message, and the refused item of the file when it is named.
        EXPECT_EQ(Messages()[0].rfind(message, 0), 0u) << Messages()[0];
        if (!file.item.empty()) {
            EXPECT_EQ(Messages()[0], std::wstring(message) + L" (" + file.item + L")");
        }
        EXPECT_EQ(Snapshot(), before);
    }
    Messages().clear();
    AnswerDialogWith(WriteFile(L"valid.xml", valid));
    import();
    EXPECT_TRUE(Messages().empty());
    // Shows that the import does write, so the unchanged snapshots above come from the refusals.
    EXPECT_NE(Snapshot(), before);
}
