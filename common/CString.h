// UTF-16 string with the members of ATL's CString that the system uses.
// Header-only: both modules compile it, so no object crosses the DLL boundary in a
// form that one side cannot read.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

// Wraps one std::wstring behind int lengths and indices. Constructors and assignments take a null
// pointer as empty text. The text may hold zero characters: operations on the whole string keep
// them, while those that go through a plain pointer stop at the first one.
class CString {
public:
    CString() = default;
    CString(const wchar_t* text) {
        if (text) m_text = text;
    }
    // Exactly length characters are copied without looking for a terminator, so text must have
    // that many. A negative length gives an empty string.
    CString(const wchar_t* text, int length) : m_text(text ? std::wstring(text, length > 0 ? length : 0) : std::wstring()) {}
    CString(wchar_t ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}
    CString(const std::wstring& text) : m_text(text) {}
    CString(std::wstring&& text) : m_text(std::move(text)) {}
    // ANSI text in the system code page.
    CString(const char* text) { AssignAnsi(text, -1); }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator const wchar_t*() const { return m_text.c_str(); }
    // The pointer holds only until the string is next changed. Variable argument lists apply no
    // conversion operator, so pass GetString() there and not the object.
    const wchar_t* GetString() const { return m_text.c_str(); }
    const std::wstring& str() const { return m_text; }
    // An index outside the text, GetLength() included, gives a zero character instead of failing.
    wchar_t GetAt(int index) const { return InRange(index) ? m_text[index] : L'\0'; }
    wchar_t operator[](int index) const { return GetAt(index); }
    void SetAt(int index, wchar_t ch) { if (InRange(index)) m_text[index] = ch; }

    // Writable buffer of at least minLength characters; ReleaseBuffer fixes the length.
    wchar_t* GetBuffer(int minLength = 0) {
        // Only grows the string, filling with zeros that count as text until ReleaseBuffer:
        // GetBuffer(10) on "abc" makes GetLength() 10.
        if (minLength > GetLength()) m_text.resize(minLength);
        m_text.reserve(m_text.size() + 1);
        return m_text.data();
    }
    wchar_t* GetBufferSetLength(int length) {
        // Sets the length at once, cutting longer text or adding zeros; zero or less empties the
        // string.
        m_text.resize(length > 0 ? length : 0);
        return m_text.data();
    }
    // newLength -1: the text ends at the first zero character.
    void ReleaseBuffer(int newLength = -1) {
        if (newLength < 0) {
            // The search is bounded by the current size, so a completely filled buffer keeps its
            // whole length. "abc" written into 10 characters is cut to 3.
            m_text.resize(wcsnlen(m_text.c_str(), m_text.size()));
        } else if (newLength <= GetLength()) {
            m_text.resize(newLength);
        }
    }

    CString& operator=(const wchar_t* text) { m_text = text ? text : L""; return *this; }
    CString& operator=(const char* text) { AssignAnsi(text, -1); return *this; }
    CString& operator=(wchar_t ch) { m_text.assign(1, ch); return *this; }
    CString& operator+=(const CString& other) { m_text += other.m_text; return *this; }
    CString& operator+=(const wchar_t* text) { if (text) m_text += text; return *this; }
    CString& operator+=(wchar_t ch) { m_text += ch; return *this; }
    void Append(const wchar_t* text) { if (text) m_text += text; }
    void AppendChar(wchar_t ch) { m_text += ch; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const wchar_t* b) { CString r(a); r += b; return r; }
    friend CString operator+(const wchar_t* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, wchar_t b) { CString r(a); r += b; return r; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    // A null pointer compares equal to an empty string.
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_text == (b ? b : L""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    // Stops at the first zero character in either text, whereas operator== between two CStrings
    // compares the full lengths.
    int Compare(const wchar_t* other) const { return wcscmp(m_text.c_str(), other ? other : L""); }
    int CompareNoCase(const wchar_t* other) const { return _wcsicmp(m_text.c_str(), other ? other : L""); }

    // printf-style formatting with the Windows meaning of %s (a wide string here).
    void Format(const wchar_t* format, ...) {
        va_list args;
        va_start(args, format);
        FormatV(format, args);
        va_end(args);
    }
    void AppendFormat(const wchar_t* format, ...) {
        va_list args;
        va_start(args, format);
        // The new part is built separately, so an argument may point into this string's own text.
        CString part;
        part.FormatV(format, args);
        va_end(args);
        m_text += part.m_text;
    }
    void FormatV(const wchar_t* format, va_list args) {
        if (!format) { m_text.clear(); return; }
        // The result grows in its own buffer and replaces m_text only at the end, so arguments may
        // point into the present text here too.
        std::wstring buffer(256, L'\0');
        for (;;) {
            // Formatting uses up the argument list, so each try needs a fresh copy.
            va_list copy;
            va_copy(copy, args);
            int written = _vsnwprintf(buffer.data(), buffer.size(), format, copy);
            va_end(copy);
            // _vsnwprintf returns a negative number when the text does not fit, and the full size
            // when it fits without its terminator. Both need another round: 256 characters fail in
            // the first buffer and succeed in the one of 512.
            if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
                buffer.resize(written);
                break;
            }
            // A format error is negative as well and would repeat forever. This limit ends the
            // loop after the try with 2^25 characters and leaves an empty string.
            if (buffer.size() > (1u << 24)) { buffer.clear(); break; }
            buffer.resize(buffer.size() * 2);
        }
        m_text = std::move(buffer);
    }

    // Index of the first occurrence at or after start; -1 when none or start is out of range.
    int Find(const wchar_t* sub, int start = 0) const {
        // A start equal to the length is accepted, so an empty sub is found there; the
        // single-character search refuses that start.
        if (!sub || start < 0 || start > GetLength()) return -1;
        size_t at = m_text.find(sub, start);
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }
    int Find(wchar_t ch, int start = 0) const {
        if (start < 0 || start >= GetLength()) return -1;
        size_t at = m_text.find(ch, start);
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }
    int ReverseFind(wchar_t ch) const {
        size_t at = m_text.rfind(ch);
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }
    int FindOneOf(const wchar_t* chars) const {
        if (!chars) return -1;
        size_t at = m_text.find_first_of(chars);
        return at == std::wstring::npos ? -1 : static_cast<int>(at);
    }

    // Sub-strings clamp their bounds the way ATL does.
    CString Left(int count) const {
        if (count <= 0) return CString();
        // substr stops at the end of the text, so a count that is too large returns the whole
        // string.
        return CString(m_text.substr(0, static_cast<size_t>(count)));
    }
    CString Right(int count) const {
        if (count <= 0) return CString();
        // Without this test a count above the length would make the unsigned subtraction below
        // wrap around.
        if (count >= GetLength()) return *this;
        return CString(m_text.substr(m_text.size() - count));
    }
    CString Mid(int first) const { return Mid(first, GetLength()); }
    CString Mid(int first, int count) const {
        // A negative first moves to 0 without shortening count: Mid(-2, 3) of "abcdef" gives
        // "abc".
        if (first < 0) first = 0;
        if (count < 0) count = 0;
        if (first >= GetLength()) return CString();
        return CString(m_text.substr(first, count));
    }

    int Replace(const wchar_t* oldText, const wchar_t* newText) {
        // An empty search text would match at every position and the loop would not end.
        if (!oldText || !*oldText) return 0;
        // These are views, not copies, so neither argument may point into this string, whose
        // memory changes during the loop.
        std::wstring_view from(oldText);
        std::wstring_view to(newText ? newText : L"");
        int count = 0;
        size_t at = 0;
        while ((at = m_text.find(from, at)) != std::wstring::npos) {
            m_text.replace(at, from.size(), to);
            // Steps over the inserted text so that it is not searched again: replacing "a" with
            // "aa" in "aba" gives "aabaa" and a count of 2.
            at += to.size();
            ++count;
        }
        return count;
    }
    int Replace(wchar_t oldCh, wchar_t newCh) {
        int count = 0;
        for (auto& c : m_text) {
            if (c == oldCh) { c = newCh; ++count; }
        }
        return count;
    }
    int Remove(wchar_t ch) {
        size_t before = m_text.size();
        std::erase(m_text, ch);
        return static_cast<int>(before - m_text.size());
    }
    int Insert(int index, const wchar_t* text) {
        // Positions outside the text move to the nearest end, so a large index appends. The new
        // length is returned even when text is null.
        if (index < 0) index = 0;
        if (index > GetLength()) index = GetLength();
        if (text) m_text.insert(static_cast<size_t>(index), text);
        return GetLength();
    }
    int Delete(int index, int count = 1) {
        // A count past the end removes up to the end; a bad index or count changes nothing.
        if (index >= 0 && index < GetLength() && count > 0) m_text.erase(index, count);
        return GetLength();
    }

    CString& TrimLeft() {
        size_t n = 0;
        while (n < m_text.size() && iswspace(m_text[n])) ++n;
        m_text.erase(0, n);
        return *this;
    }
    CString& TrimRight() {
        while (!m_text.empty() && iswspace(m_text.back())) m_text.pop_back();
        return *this;
    }
    CString& Trim() { TrimRight(); return TrimLeft(); }
    CString& Trim(wchar_t ch) {
        while (!m_text.empty() && m_text.back() == ch) m_text.pop_back();
        size_t n = 0;
        while (n < m_text.size() && m_text[n] == ch) ++n;
        m_text.erase(0, n);
        return *this;
    }
    // Converts one UTF-16 unit at a time, so the length never changes.
    CString& MakeUpper() { for (auto& c : m_text) c = towupper(c); return *this; }
    CString& MakeLower() { for (auto& c : m_text) c = towlower(c); return *this; }

private:
    bool InRange(int index) const { return index >= 0 && index < GetLength(); }
    // A length of -1 means the text is zero-terminated. The converted count then includes the
    // terminator, which the last line removes: "abc" gives n = 4 and ends with 3 characters. A
    // null pointer or a failed conversion leaves the string empty.
    void AssignAnsi(const char* text, int length) {
        m_text.clear();
        if (!text) return;
        int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
        if (n <= 0) return;
        m_text.resize(n);
        MultiByteToWideChar(CP_ACP, 0, text, length, m_text.data(), n);
        if (length < 0 && !m_text.empty() && m_text.back() == L'\0') m_text.pop_back();
    }

    std::wstring m_text;
};
