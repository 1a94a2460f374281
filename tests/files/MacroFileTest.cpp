// Macro files through the main window's import and export: round trips, encodings, and
// hostile files refused whole with nothing changed.
#include <windows.h>
#include <psapi.h>

#include <filesystem>
#include <fstream>

#include "FileCommandsFixture.h"
#include "MacroFile.h"
#include "../support/PageAccess.h"
#include "SafeDocumentSave.h"
#include "../support/BenchmarkFigure.h"

namespace {

class MacroFileTest : public FileCommandsTest {
protected:
    // Stores a macro whose settings differ from those in kValidMacro and whose steps differ from
    // one another, so a swapped or dropped value shows. Step 0 is type 2, value 4, delay 0; step
    // 11 is type 3, value 15, delay 110. The link count of 2 is there to show that an import does
    // not carry it over.
    int AddMacro(const CString& name, int steps) {
        MacroRecord macro;
        macro.name = name;
        macro.play_times = 3;
        macro.delay_type = 3;
        macro.delay_time = 250;
        macro.link_count = 2;
        const int id = Db().Macros().InsertMacro(macro);
        for (int i = 0; i < steps; ++i) {
            MacroStepRecord step;
            step.macro_id = id;
            step.record_index = i;
            step.type = i % 2 ? 3 : 2;
            step.value = 4 + i;
            step.delay_time = 10 * i;
            step.desc.Format(L"step %d", i);
            EXPECT_GT(Db().Macros().InsertMacroStep(step), 0);
        }
        return id;
    }
    CString Export(int macroId, const wchar_t* name) {
        MacroRecord macro;
        Db().Macros().GetMacro(macroId, macro);
        RecordList<MacroStepRecord> steps;
        EXPECT_FALSE(Db().Macros().GetMacroSteps(macroId, steps).Failed());
        XmlDocument document;
        BuildMacroDocument(document, macro, steps);
        const CString path = FilePath(name);
        EXPECT_TRUE(SaveDocumentWhole(document, path));
        return path;
    }
    // Takes the last row as the newest, which relies on GetAllMacros returning rows in the order
    // of their ids. An empty table gives 0.
    int NewestMacroId() {
        RecordList<MacroRecord> macros;
        EXPECT_FALSE(Db().Macros().GetAllMacros(macros).Failed());
        return macros.empty() ? 0 : macros.back()->macro_id;
    }
};

// The hostile cases replace the first match of a text, so the order of attributes matters: the
// first type="1" belongs to macroinfo and the first type="2" to the first step. Adding an
// attribute ahead of these can silently change what a case tests.
constexpr char kValidMacro[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<macro><macroinfo name=\"M\" times=\"1\" type=\"1\" "
    "delaytime=\"10\"/><macroitems><item desc=\"A\" type=\"2\" value=\"4\" delay_time=\"10\"/>"
    "<item desc=\"A\" type=\"3\" value=\"4\" delay_time=\"10\"/></macroitems></macro>";

TEST_F(MacroFileTest, ExportedMacroImportsAsASecondMacro) {
    const int original = AddMacro(L"Copy & \"paste\"", 12);
    const CString path = Export(original, L"macro.xml");
    const std::string text = ReadFileBytes(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
    EXPECT_NE(text.find("name=\"Copy &amp; &quot;paste&quot;\""), std::string::npos);

    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    AnswerDialogWith(path);
    MacrosOf(dlg).ImportMacroFile();
    EXPECT_TRUE(Messages().empty());
    const int copy = NewestMacroId();
    // Without this stop a failed import would leave the original as the newest macro, and the
    // comparisons below would set it against itself.
    ASSERT_NE(copy, original);
    MacroRecord a, b;
    Db().Macros().GetMacro(original, a);
    Db().Macros().GetMacro(copy, b);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.play_times, 3);
    EXPECT_EQ(b.delay_type, 3);
    EXPECT_EQ(b.delay_time, 250);
    EXPECT_EQ(b.link_count, 0);
    RecordList<MacroStepRecord> stepsA, stepsB;
    EXPECT_FALSE(Db().Macros().GetMacroSteps(original, stepsA).Failed());
    ASSERT_EQ(Db().Macros().GetMacroSteps(copy, stepsB).Rows(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(stepsB[i]->record_index, i);
        EXPECT_EQ(stepsB[i]->type, stepsA[i]->type);
        EXPECT_EQ(stepsB[i]->value, stepsA[i]->value);
        EXPECT_EQ(stepsB[i]->delay_time, stepsA[i]->delay_time);
        EXPECT_EQ(stepsB[i]->desc, stepsA[i]->desc);
    }
}

TEST_F(MacroFileTest, Utf16FileWithAByteOrderMarkImports) {
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<macro><macroinfo name=\"宏一\" times=\"2\" "
                        L"type=\"2\" delaytime=\"0\"/><macroitems><item desc=\"A\" type=\"2\" value=\"4\" "
                        L"delay_time=\"5\"/></macroitems></macro>";
    // FF FE is the little-endian byte order mark. wchar_t has two bytes on Windows, in the same
    // byte order, so the text's memory can be appended as it stands; its length in bytes is twice
    // its length in characters.
    std::string bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    AnswerDialogWith(WriteFile(L"utf16.xml", bytes));
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    MacrosOf(dlg).ImportMacroFile();
    EXPECT_TRUE(Messages().empty());
    MacroRecord macro;
    ASSERT_TRUE(Db().Macros().GetMacro(NewestMacroId(), macro));
    EXPECT_EQ(macro.name, CString(L"宏一"));
    EXPECT_EQ(Db().Macros().CountMacroSteps(macro.macro_id), 1);
}

TEST_F(MacroFileTest, HostileMacroFilesAreRefusedWhole) {
    // Changes the first match and leaves the rest. The text must occur in kValidMacro: find would
    // otherwise give npos, and replace throws std::out_of_range for that position.
    auto replaced = [](const char* from, const char* to) {
        std::string text = kValidMacro;
        text.replace(text.find(from), std::string(from).size(), to);
        return text;
    };
    // The entries made by replaced break one thing in a file that is otherwise fine, so a refusal
    // can be laid to that one fault. Two cases are less plain: 1e3 starts with a digit and must
    // still not pass as the number 1, and the cut at 120 characters falls just after the opening
    // of the first item.
    const std::vector<HostileFile> files = {
        {"times 500", replaced("times=\"1\"", "times=\"500\"")},
        {"play type 4", replaced("type=\"1\"", "type=\"4\"")},
        {"step type 7", replaced("type=\"2\"", "type=\"7\"")},
        {"value 999", replaced("value=\"4\"", "value=\"999\"")},
        {"delay not a number", replaced("delay_time=\"10\"", "delay_time=\"1e3\"")},
        {"delay above 65535", replaced("delaytime=\"10\"", "delaytime=\"70000\"")},
        {"name of 2 MB", replaced("name=\"M\"", ("name=\"" + std::string(2 * 1024 * 1024, 'x') + "\"").c_str())},
        {"no macroinfo", replaced("<macroinfo", "<other")},
        {"no root", "<?xml version=\"1.0\"?><other/>"},
        {"not XML", "just some text"},
        {"cut off", std::string(kValidMacro).substr(0, 120)},
    };
    // One window for the whole table: the window closes the database when it goes.
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    ExpectEachRefusedThenValidImports(files, kValidMacro, [&] { MacrosOf(dlg).ImportMacroFile(); }, L"text 1721");
}

// A well-formed macro grown past the largest macro file (4 MB) by blanks between its
// elements is refused unread, with a message that says the file is too large; a file of
// exactly the largest size is read and imports.
TEST_F(MacroFileTest, AMacroFileLargerThanAnyMacroIsRefusedAsTooLarge) {
    const std::string valid = kValidMacro;
    // The blanks go between the macroitems tag and the first item, where they do not alter the
    // macro. The search does not stop at the macroitems tag, as that has no < right before item.
    const size_t split = valid.find("<item");
    auto writePadded = [&](const wchar_t* name, size_t bytes) {
        const CString path = FilePath(name);
        // Binary mode keeps the size exact: in text mode Windows would write the line feed after
        // the declaration as two bytes, and the file meant to be exactly the limit would exceed it
        // by one.
        std::ofstream file(std::filesystem::path(path.GetString()), std::ios::binary);
        file << valid.substr(0, split);
        const std::string blanks(1024 * 1024, ' ');
        // bytes must not be below the length of valid, or the unsigned subtraction wraps round.
        // For 5 MB, 5242880 less the 237 characters of valid leaves 5242643 blanks: four pieces of
        // 1 MB and a rest of 1048339.
        size_t left = bytes - valid.size();
        for (; left >= blanks.size(); left -= blanks.size()) file << blanks;
        file << std::string(left, ' ') << valid.substr(split);
        return path;
    };
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    const std::string before = Snapshot();
    const struct {
        const wchar_t* name;
        size_t bytes;
    } files[] = {{L"one_byte_over.xml", macro_checks::kMaxFileBytes + 1}, {L"5mb.xml", 5u << 20}, {L"50mb.xml", 50u << 20}};
    for (const auto& file : files) {
        SCOPED_TRACE(testing::Message() << file.bytes);
        AnswerDialogWith(writePadded(file.name, file.bytes));
        MacrosOf(dlg).ImportMacroFile();
        EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"text 1780"}));
        EXPECT_EQ(Snapshot(), before);
        Messages().clear();
    }
    AnswerDialogWith(writePadded(L"largest.xml", macro_checks::kMaxFileBytes));
    MacrosOf(dlg).ImportMacroFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Db().Macros().CountMacroSteps(NewestMacroId()), 2);
}

// A macro whose values are all right but which has more steps than the keyboard holds is
// refused with a message of its own; one step fewer imports.
TEST_F(MacroFileTest, AMacroWithTooManyStepsIsRefusedWithItsOwnMessage) {
    // kValidMacro brings two steps of its own, so counting starts at 2 and count - 2 more are put
    // in front of them; a count of 5 adds three. Counts below 2 still give two steps.
    auto withSteps = [](int count) {
        std::string text = kValidMacro;
        std::string steps;
        for (int i = 2; i < count; ++i) steps += "<item desc=\"A\" type=\"2\" value=\"4\" delay_time=\"1\"/>";
        text.insert(text.find("<item"), steps);
        return text;
    };
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    const std::string before = Snapshot();
    AnswerDialogWith(WriteFile(L"long.xml", withSteps(macro_checks::kMaxSteps + 1)));
    MacrosOf(dlg).ImportMacroFile();
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"text 1735"}));
    EXPECT_EQ(Snapshot(), before);

    Messages().clear();
    AnswerDialogWith(WriteFile(L"longest.xml", withSteps(macro_checks::kMaxSteps)));
    MacrosOf(dlg).ImportMacroFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Db().Macros().CountMacroSteps(NewestMacroId()), macro_checks::kMaxSteps);
}

// How long the import takes to refuse a 50 MB file, and what the process holds then.
TEST_F(MacroFileTest, DISABLED_RefusingA50MegabyteMacroFile) {
    // Written in pieces, so that the peak working set is the import's.
    const std::string valid = kValidMacro;
    const size_t split = valid.find("<item");
    const CString path = FilePath(L"huge.xml");
    {
        std::ofstream file(std::filesystem::path(path.GetString()), std::ios::binary);
        file << valid.substr(0, split);
        const std::string blanks(1024 * 1024, ' ');
        for (int i = 0; i < 50; ++i) file << blanks;
        file << valid.substr(split);
    }
    AnswerDialogWith(path);
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    MacrosOf(dlg).ImportMacroFile();
    QueryPerformanceCounter(&end);
    PROCESS_MEMORY_COUNTERS memory{};
    // The peak covers the whole life of the process, so the figure belongs to the import only when
    // no earlier test in the same run has used more memory.
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory));
    EXPECT_EQ(Messages(), (std::vector<std::wstring>{L"text 1780"}));
    // Ticks divided by ticks per second give seconds; starting with 1000.0 turns that into
    // milliseconds and keeps the division in floating point. At 10000000 ticks per second, 25000
    // ticks are 2.5 ms.
    ReportFigure("refusing a 50 MB macro file", 1000.0 * (end.QuadPart - start.QuadPart) / frequency.QuadPart, "ms");
    ReportFigure("peak working set", memory.PeakWorkingSetSize / (1024.0 * 1024.0), "MB");
}

TEST_F(MacroFileTest, CancelledOrMissingFileChangesNothingSilently) {
    const std::string before = Snapshot();
    TestKeyboardDlg dlg(ProgramPages(), FilesParts());
    // The empty path plays the part of a cancelled dialog. The second import gets a path to a file
    // that does not exist, and neither may put up a message.
    AnswerDialogWith(CString());
    MacrosOf(dlg).ImportMacroFile();
    AnswerDialogWith(FilePath(L"no-such-file.xml"));
    MacrosOf(dlg).ImportMacroFile();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(MacroFileTest, AFileThatCannotBeReplacedIsLeftAsItWas) {
    const CString path = WriteFile(L"readonly.xml", "old contents");
    SetFileAttributesW(path.GetString(), FILE_ATTRIBUTE_READONLY);
    XmlDocument document;
    RecordList<MacroStepRecord> none;
    BuildMacroDocument(document, MacroRecord(), none);
    EXPECT_FALSE(SaveDocumentWhole(document, path));
    EXPECT_EQ(ReadFileBytes(path), "old contents");
    // No partial file is left beside it.
    WIN32_FIND_DATAW found;
    const CString pattern = FilePath(L"*.partial");
    HANDLE search = FindFirstFileW(pattern.GetString(), &found);
    EXPECT_EQ(search, INVALID_HANDLE_VALUE);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    // Windows does not delete a read-only file, so the attribute is cleared for the cleanup of the
    // folder. The checks above are EXPECTs, so a failure does not skip this line.
    SetFileAttributesW(path.GetString(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
