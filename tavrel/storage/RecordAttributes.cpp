/*
 * Writes text and number attributes on the document's current element, numbers as decimal text,
 * and widens attribute names for it.
 */
#include "RecordAttributes.h"

void SetNumberAttribute(XmlDocument& document, const wchar_t* name, int value) {
    CString text;
    text.Format(L"%d", value);
    SetTextAttribute(document, name, text);
}

void SetTextAttribute(XmlDocument& document, const wchar_t* name, const CString& value) {
    document.SetAttribute(document.GetCurrentPosition(), name, value.GetString());
}

std::wstring AttributeName(const char* attribute) {
    // Each char is widened separately, which suits plain ASCII names only.
    return std::wstring(attribute, attribute + std::char_traits<char>::length(attribute));
}
