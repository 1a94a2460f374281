// Files that XmlDocument writes are well-formed for a real parser: xmllint (Debian's
// libxml2-utils), started from the test through Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "XmlDocument.h"
#include "XmlTestSupport.h"

namespace {

// The Unix path of a file (Wine's own conversion); empty outside Wine.
std::string UnixPath(const std::wstring& path) {
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix) return {};
    char* converted = toUnix(path.c_str());
    if (!converted) return {};
    std::string result(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    return result;
}

// Runs xmllint --noout on the file; its exit status, or -1 when it could not be run.
// Wine gives no process handle for a Unix program, so the shell leaves the status in a
// file that appears once xmllint is done.
int XmlLint(const std::wstring& path) {
    const std::wstring statusPath = path + L".status";
    const std::string file = UnixPath(path), status = UnixPath(statusPath);
    if (file.empty() || status.empty()) return -1;
    DeleteFileW(statusPath.c_str());
    const std::string script = "xmllint --noout '" + file + "' >/dev/null 2>&1; echo $? > '" + status +
                               ".tmp'; mv '" + status + ".tmp' '" + status + "'";
    std::wstring command = L"sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(L"Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    for (int i = 0; i < 3000; ++i) {  // up to a minute for the program to finish
        FILE* f = _wfopen(statusPath.c_str(), L"rb");
        if (f) {
            int code = -1;
            if (fscanf(f, "%d", &code) != 1) code = -1;
            fclose(f);
            DeleteFileW(statusPath.c_str());
            return code;
        }
        Sleep(20);
    }
    return -1;
}

// The way the program writes a file, with every character that needs escaping.
void BuildMacroFile(XmlDocument& doc, const wchar_t* declaration) {
    doc.SetDocument(declaration);
    doc.AddElement(L"macro");
    doc.EnterElement();
    doc.AddElement(L"macroinfo");
    doc.SetAttribute(doc.GetCurrentPosition(), L"name", L"<a & \"b\" 'c'> caf\u00E9");
    doc.SetAttribute(doc.GetCurrentPosition(), L"times", L"1");
    doc.AddElement(L"macroitems");
    doc.EnterElement();
    for (int i = 0; i < 3; ++i) {
        doc.AddElement(L"item");
        doc.SetAttribute(doc.GetCurrentPosition(), L"key", std::to_wstring(i).c_str());
    }
}

TEST(XmlLint, WrittenFilesAreWellFormed) {
    {
        xmltest::TempFile probe;
        probe.Write("<r/>");
        if (XmlLint(probe.path()) != 0) FAIL() << "xmllint could not be run (Debian package libxml2-utils)";
        probe.Write("<r>");
        ASSERT_GT(XmlLint(probe.path()), 0) << "xmllint must reject a broken file";
    }
    struct Case {
        const char* label;
        const wchar_t* declaration;
        const char* mark;  // a loaded file's byte order mark, kept when saving
    };
    const Case cases[] = {
        {"utf-8", L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", ""},
        {"no declaration", L"", ""},
        {"windows-1252", L"<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n", ""},
        {"iso-8859-1", L"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n", ""},
        {"utf-16 without mark", L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", ""},
        {"utf-8 with mark", L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", "\xEF\xBB\xBF"},
        {"utf-16le with mark", L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", "\xFF\xFE"},
        {"utf-16be with mark", L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n", "\xFE\xFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        XmlDocument doc;
        BuildMacroFile(doc, c.declaration);
        const std::string mark = c.mark;
        if (!mark.empty()) {
            // Only a loaded file keeps its mark: load the text with the mark, edit, save.
            const std::wstring& text = doc.GetDocument();
            std::string bytes = mark;
            if (mark == "\xFF\xFE") {
                bytes += xmltest::Utf16LEBytes(text);
            } else if (mark == "\xFE\xFF") {
                for (wchar_t ch : text) bytes += {char(ch >> 8), char(ch & 0xFF)};
            } else {
                int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
                std::string utf8(n, '\0');
                WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), utf8.data(), n, nullptr, nullptr);
                bytes += utf8;
            }
            xmltest::TempFile seed;
            seed.Write(bytes);
            ASSERT_TRUE(doc.Load(seed.path())) << doc.GetResult();
            ASSERT_NE(doc.GetFormatFlags(), 0u);
            ASSERT_TRUE(doc.FindElement(L"macro"));
            ASSERT_TRUE(doc.SetAttribute(doc.GetCurrentPosition(), L"edited", L"\u4E2D & <"));
        }
        xmltest::TempFile file;
        ASSERT_TRUE(doc.Save(file.path())) << doc.GetResult();
        EXPECT_FALSE(xmltest::ReportHas(doc, L"conversion_loss"));
        EXPECT_EQ(XmlLint(file.path()), 0) << file.Read();
    }
}

}  // namespace
