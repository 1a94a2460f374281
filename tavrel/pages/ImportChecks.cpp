/*
 * Turns attributes of an imported document into checked values. A reader that refuses its
 * attribute returns 0 or an empty text and passes the name to Refuse, which keeps the first one in
 * m_failure, so a caller can read many values in a row and test for failure once at the end. The
 * file size check stands apart: it answers directly and records nothing.
 */
#include "ImportChecks.h"

#include <algorithm>
#include <cwctype>

#include "ColorText.h"

namespace {

// Whole decimal digits only, at most nine of them (no sign: every value is >= 0).
bool ReadWholeNumber(const std::wstring& text, int& value) {
    value = 0;
    if (text.empty()) return true;   // a missing attribute reads as 0
    // Nine digits reach at most 999999999, so the int cannot overflow below. Leading zeros count:
    // "0000000001" is refused.
    if (text.size() > 9) return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    return true;
}

}  // namespace

int ImportChecks::Number(const wchar_t* name, int minimum, int maximum) {
    int value = 0;
    // A missing attribute arrives as 0, so it is refused when minimum is 1 and accepted when 0 is
    // in range.
    if (!ReadWholeNumber(m_document.GetAttribute(name), value) || value < minimum || value > maximum) {
        Refuse(name);
        return 0;
    }
    return value;
}

int ImportChecks::OneOf(const wchar_t* name, std::initializer_list<int> allowed) {
    int value = 0;
    if (!ReadWholeNumber(m_document.GetAttribute(name), value) ||
        std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        Refuse(name);
        return 0;
    }
    return value;
}

CString ImportChecks::Text(const wchar_t* name) {
    const std::wstring text = m_document.GetAttribute(name);
    if (text.size() > kMaxTextLength) {
        Refuse(name);
        return CString();
    }
    return CString(text.c_str());
}

int ImportChecks::Color(const wchar_t* name) {
    const CString text(m_document.GetAttribute(name).c_str());
    if (!IsStrictColorText(text)) {
        Refuse(name);
        return 0;
    }
    return ParseColorText(text);
}

void ImportChecks::Refuse(const wchar_t* what) {
    if (m_failure.empty()) m_failure = what;
}

void ImportChecks::Limit(size_t count, size_t maximum, const wchar_t* what) {
    if (count > maximum) Refuse(what);
}

bool ImportChecks::FileSizeAllowed(const CString& path, DWORD maxBytes) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    return data.nFileSizeHigh == 0 && data.nFileSizeLow <= maxBytes;
}
