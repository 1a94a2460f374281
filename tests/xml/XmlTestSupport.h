// Helpers of the XML tests: unique temp files, raw file bytes, report lookups.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "XmlDocument.h"

namespace xmltest {

// A temp file whose name is unique to this test and process; removed at the end.
class TempFile {
public:
    // Only composes the path; the file appears with the first write. The counter is shared by all
    // instances, so two files in one test get different names. Outside a running test the name
    // part is "none".
    explicit TempFile(const wchar_t* tag = L"") {
        static int counter = 0;
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string test = info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
        std::wstring name(test.begin(), test.end());
        m_path = std::wstring(folder) + L"tavrel_xml_" + name + L"_" + std::to_wstring(GetCurrentProcessId()) +
                 L"_" + std::to_wstring(++counter) + tag + L".xml";
    }
    ~TempFile() { DeleteFileW(m_path.c_str()); }
    // A copy would delete the same file a second time, possibly while the other object still uses
    // it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const wchar_t* path() const { return m_path.c_str(); }

    // Replaces the previous content. A failed open marks the test as failed but returns only from
    // this method, so the caller carries on.
    void Write(const std::string& bytes) const {
        FILE* f = _wfopen(m_path.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // A file that cannot be opened gives the same empty string as an empty one.
    std::string Read() const {
        std::string bytes;
        FILE* f = _wfopen(m_path.c_str(), L"rb");
        if (!f) return bytes;
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        fclose(f);
        return bytes;
    }

private:
    std::wstring m_path;
};

inline bool ReportHas(const XmlDocument& doc, const std::wstring& fragment) {
    return doc.GetResult().find(fragment) != std::wstring::npos;
}

// UTF-16 text as UTF-16 little-endian bytes.
inline std::string Utf16LEBytes(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return bytes;
}

}  // namespace xmltest
