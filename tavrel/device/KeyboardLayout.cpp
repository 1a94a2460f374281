// The program's configuration file and the keyboard layout: what the device table
// set-up takes from "config.xml" (version and addresses) and what the selected entry's
// layout file holds.
#include "KeyboardLayout.h"

#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>

#include "ProgramLog.h"
#include "WebAddress.h"
#include "XmlDocument.h"

namespace {
// A number attribute: empty reads as 0; anything but an optionally signed number in
// the base (with surrounding blanks) is refused. Values beyond the int range saturate.
bool ParseNumber(const std::wstring& text, int base, int& value) {
    size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) {
        value = 0;
        return true;
    }
    const wchar_t* start = text.c_str() + first;
    wchar_t* end = nullptr;
    errno = 0;
    long long number = wcstoll(start, &end, base);
    if (end == start) return false;
    while (*end && iswspace(*end)) ++end;
    if (*end) return false;
    if (number > INT_MAX) number = INT_MAX;
    if (number < INT_MIN) number = INT_MIN;
    value = static_cast<int>(number);
    return true;
}

// Bounds of the numbers that place and size the keyboard pictures: far beyond any
// screen, and small enough that a position plus a size cannot overflow.
constexpr int kMaxPixels = 20000;
constexpr int kMaxMatrixLines = 255;

struct NumberAttribute {
    const wchar_t* name;
    int base;
    int* value;
    int minimum = INT_MIN;
    int maximum = INT_MAX;
};

// Reads number attributes of the current element.
class AttributeReader {
public:
    AttributeReader(const XmlDocument& document, const wchar_t* element, CString& error)
        : m_document(document), m_element(element), m_error(error) {}

    // Reads each in turn; false at the first that is not a number or lies outside its
    // bounds (named in the error).
    template <size_t N>
    bool Numbers(const NumberAttribute (&attributes)[N]) {
        for (const NumberAttribute& attribute : attributes) {
            std::wstring text = m_document.GetAttribute(attribute.name);
            if (!ParseNumber(text, attribute.base, *attribute.value)) {
                m_error.Format(L"attribute %s of element %s is not a number: \"%s\"", attribute.name, m_element, text.c_str());
                return false;
            }
            if (*attribute.value < attribute.minimum || *attribute.value > attribute.maximum) {
                m_error.Format(L"attribute %s of element %s is outside %d to %d: \"%s\"", attribute.name, m_element,
                               attribute.minimum, attribute.maximum, text.c_str());
                return false;
            }
        }
        return true;
    }

private:
    const XmlDocument& m_document;
    const wchar_t* m_element;
    CString& m_error;
};

bool ReadKey(XmlDocument& document, LayoutKey& key, CString& error) {
    int left = 0, top = 0, width = 0, height = 0;
    const NumberAttribute numbers[] = {{L"code", 16, &key.code},
                                       {L"rect_left", 10, &left, 0, kMaxPixels},
                                       {L"rect_top", 10, &top, 0, kMaxPixels},
                                       {L"rect_width", 10, &width, 0, kMaxPixels},
                                       {L"rect_height", 10, &height, 0, kMaxPixels}};
    if (!AttributeReader(document, L"key", error).Numbers(numbers)) return false;
    key.name = document.GetAttribute(L"name");
    key.desc = document.GetAttribute(L"desc");
    key.rect = {left, top, left + width, top + height};
    CString rowCol = document.GetAttribute(L"row_col");
    if (!ParseRowCol(rowCol, key.row, key.column)) {
        error.Format(L"attribute row_col of element key is not a matrix position: \"%s\"", rowCol.GetString());
        return false;
    }
    return true;
}

bool IsDigits(const CString& text) {
    if (text.IsEmpty()) return false;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!iswdigit(text[i])) return false;
    }
    return true;
}
}  // namespace

bool ParseRowCol(const CString& text, int& row, int& column) {
    if (text.IsEmpty()) {
        row = 0;
        column = 0;
        return true;
    }
    CString rowText = text.Left(1);
    CString columnText = text.GetLength() == 3 ? text.Right(1) : text.Right(2);
    if (!IsDigits(rowText) || !IsDigits(columnText)) return false;
    row = _wtoi(rowText);
    column = _wtoi(columnText);
    return true;
}

bool ReadKeyboardLayout(const CString& path, KeyboardLayout& layout, CString& error) {
    layout = KeyboardLayout();
    error.Empty();
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) {
        error.Format(L"layout file %s is missing", path.GetString());
        return false;
    }
    XmlDocument document;
    if (!document.Load(path)) {
        error.Format(L"layout file %s is not a well-formed XML file", path.GetString());
        return false;
    }
    if (!document.FindElement(L"device.info")) {
        error.Format(L"layout file %s has no device.info element", path.GetString());
        return false;
    }
    document.EnterElement();
    if (document.FindElement(L"light")) {
        layout.hasLight = true;
        const NumberAttribute numbers[] = {{L"rgb_keyboard", 10, &layout.rgbKeyboard},
                                           {L"default_mode", 10, &layout.defaultMode},
                                           {L"default_brightness", 10, &layout.defaultBrightness},
                                           {L"default_speed", 10, &layout.defaultSpeed},
                                           {L"brightness_max", 10, &layout.brightnessMax}};
        if (!AttributeReader(document, L"light", error).Numbers(numbers)) return false;
    }
    if (document.FindElement(L"Keyboard")) {
        layout.hasKeyboard = true;
        const NumberAttribute numbers[] = {{L"bk_color", 16, &layout.backgroundColor},
                                           {L"width", 10, &layout.width, 0, kMaxPixels},
                                           {L"height", 10, &layout.height, 0, kMaxPixels},
                                           {L"row_count", 10, &layout.rowCount, 0, kMaxMatrixLines},
                                           {L"col_count", 10, &layout.columnCount, 0, kMaxMatrixLines}};
        if (!AttributeReader(document, L"Keyboard", error).Numbers(numbers)) return false;
        document.EnterElement();
        if (document.FindElement(L"KeyItems")) {
            document.EnterElement();
            while (document.FindElement(L"key")) {
                LayoutKey key;
                if (!ReadKey(document, key, error)) return false;
                layout.keys.push_back(key);
            }
        }
    }
    return true;
}

void ReadSoftwareConfig(const CString& path, SoftwareConfig& config) {
    XmlDocument document;
    if (!document.Load(path)) return;
    if (!document.FindElement(L"config")) return;
    document.EnterElement();
    document.FindElement(L"language.info");   // the shell's part; "software" follows it
    if (!document.FindElement(L"software")) return;
    auto take = [&document](const wchar_t* attribute, CString& member) {
        std::wstring value = document.GetAttribute(attribute);
        if (!value.empty()) member = value;
    };
    // Addresses are opened or downloaded from: one that is not http or https counts as
    // none, and the log says why.
    auto takeAddress = [&document](const wchar_t* element, const wchar_t* attribute, CString& member) {
        const CString value(document.GetAttribute(attribute).c_str());
        if (value.IsEmpty()) return;
        if (IsWebAddress(value)) {
            member = value;
            return;
        }
        program_log::WriteLog(L"config.xml: the " + CString(element) + L" address \"" + value +
                              L"\" is not an http or https address; it is not used");
    };
    take(L"version", config.version);
    document.EnterElement();
    if (document.FindElement(L"website")) takeAddress(L"website", L"url", config.websiteUrl);
    if (document.FindElement(L"store")) takeAddress(L"store", L"url", config.storeUrl);
    if (document.FindElement(L"upgrade")) {
        takeAddress(L"upgrade", L"url", config.upgradeUrl);
        // The firmware server sits beside the upgrade server; without one there is no
        // firmware check.
        takeAddress(L"firmware", L"firmware", config.firmwareUrl);
    }
}
