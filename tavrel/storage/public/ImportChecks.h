// Reading the attributes of an imported file with the checks every import applies: a
// number is whole and decimal, may carry a minus sign, and lies in its range (a missing
// attribute reads as 0), a text has at most 259 characters. The first failure is kept; the import refuses the
// whole file when any check failed.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>

#include "CString.h"
#include "RecordField.h"
#include "XmlDocument.h"

class ImportChecks {
public:
    static constexpr size_t kMaxTextLength = 259;
    // The largest file an import reads into memory.
    static constexpr DWORD kMaxFileBytes = 16 * 1024 * 1024;

    explicit ImportChecks(const XmlDocument& document) : m_document(document) {}

    // The attribute of the current element as a number within [minimum, maximum].
    int Number(const wchar_t* name, int minimum, int maximum);
    // A value made of two 16-bit halves (a key pair, two travels), each within
    // [0, maximum].
    int Halves(const wchar_t* name, int maximum);
    // As Number, for a value that must be one of the allowed ones.
    int OneOf(const wchar_t* name, std::span<const int> allowed);
    CString Text(const wchar_t* name);
    // A colour "#RRGGBB" as a colour word (red lowest).
    int Color(const wchar_t* name);
    // A numeric attribute by its range (0 for one an import does not read).
    int Read(const wchar_t* name, const ImportRange& range);
    // Marks the file refused for a reason found outside the attribute readers.
    void Refuse(const wchar_t* what);
    // A count of elements kept within its limit.
    void Limit(size_t count, size_t maximum, const wchar_t* what);

    bool Passed() const { return m_failure.empty(); }
    const std::wstring& Failure() const { return m_failure; }

    // True when the file exists, is a regular file and is not larger than the limit.
    static bool FileSizeAllowed(const CString& path, DWORD maxBytes = kMaxFileBytes);
    // The size of a regular file; none for a folder or a file that cannot be looked at.
    static std::optional<ULONGLONG> FileSize(const CString& path);

private:
    std::wstring m_failure;
    const XmlDocument& m_document;
};
