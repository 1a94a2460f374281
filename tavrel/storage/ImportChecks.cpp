/*
 * Reads attributes of an import document and checks each against the limits its caller gives. A
 * refused value does not stop the reading: the reader records the attribute's name and goes on, so
 * the values count only if no failure was recorded by the end. The file size checks stand apart
 * and touch only the file's attributes on disk.
 */
#include "ImportChecks.h"

#include <algorithm>
#include <cwctype>

#include "ColorText.h"

namespace {

// Whole decimal digits, at most nine of them, after an optional minus sign (the program
// itself writes a few negatives, such as -1 for an unbound key); the range checks of the
// callers decide where a negative is allowed.
bool ReadWholeNumber(const std::wstring& text, int& value) {
    value = 0;
    if (text.empty()) return true;   // a missing attribute reads as 0
    const bool negative = text[0] == L'-';
    const size_t digits = text.size() - (negative ? 1 : 0);
    // Nine digits at most reach 999999999, which fits an int, so the sum below cannot overflow. A
    // lone minus sign has no digits and is refused.
    if (digits == 0 || digits > 9) return false;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (negative) value = -value;
    return true;
}

}  // namespace

int ImportChecks::Number(const wchar_t* name, int minimum, int maximum) {
    int value = 0;
    // A missing attribute arrives here as 0 and still has to pass the range, so a minimum of 1
    // makes the attribute required.
    if (!ReadWholeNumber(m_document.GetAttribute(name), value) || value < minimum || value > maximum) {
        Refuse(name);
        return 0;
    }
    return value;
}

int ImportChecks::Halves(const wchar_t* name, int maximum) {
    const int value = Number(name, 0, 0x7FFFFFFF);
    // Two 16-bit values share one number: with a maximum of 400, 26214800 (400 * 65536 + 400)
    // passes and 26214801 does not. Number has already ruled out negatives, so the shift gives the
    // plain upper half.
    if ((value & 0xFFFF) > maximum || (value >> 16) > maximum) {
        Refuse(name);
        return 0;
    }
    return value;
}

int ImportChecks::OneOf(const wchar_t* name, std::span<const int> allowed) {
    int value = 0;
    if (!ReadWholeNumber(m_document.GetAttribute(name), value) ||
        std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        Refuse(name);
        return 0;
    }
    return value;
}

int ImportChecks::Read(const wchar_t* name, const ImportRange& range) {
    switch (range.kind) {
    case ImportRange::Kind::kNumber: {
        const int value = Number(name, range.minimum, range.maximum);
        // The value is returned even when the extra test refuses it; only the recorded failure
        // tells.
        if (range.accepts && !range.accepts(value)) Refuse(name);
        return value;
    }
    case ImportRange::Kind::kHalves:
        return Halves(name, range.maximum);
    case ImportRange::Kind::kOneOf:
        return OneOf(name, range.allowed);
    case ImportRange::Kind::kColor:
        return Color(name);
    case ImportRange::Kind::kText:
    // Text does not fit the int result, so these kinds give 0 without a refusal.
    case ImportRange::Kind::kNotRead:
        break;
    }
    return 0;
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
    // The strict check comes first because ParseColorText would turn malformed text into some
    // colour. A missing attribute is refused here, unlike a missing number.
    if (!IsStrictColorText(text)) {
        Refuse(name);
        return 0;
    }
    return ParseColorText(text);
}

void ImportChecks::Refuse(const wchar_t* what) {
    // The first refusal is kept, so later ones do not hide it.
    if (m_failure.empty()) m_failure = what;
}

void ImportChecks::Limit(size_t count, size_t maximum, const wchar_t* what) {
    if (count > maximum) Refuse(what);
}

bool ImportChecks::FileSizeAllowed(const CString& path, DWORD maxBytes) {
    const std::optional<ULONGLONG> size = FileSize(path);
    // A file whose size cannot be read is not allowed.
    return size && *size <= maxBytes;
}

std::optional<ULONGLONG> ImportChecks::FileSize(const CString& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}
