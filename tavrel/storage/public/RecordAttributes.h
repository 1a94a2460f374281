// A stored record in an exported file: its exported fields as the attributes of one
// element, in the order of its field table (RecordField.h), read back with the checks of
// their ranges.
#pragma once

#include <string>

#include "ColorText.h"
#include "ImportChecks.h"
#include "RecordField.h"
#include "XmlDocument.h"

// Sets an attribute of the document's current element.
void SetNumberAttribute(XmlDocument& document, const wchar_t* name, int value);
void SetTextAttribute(XmlDocument& document, const wchar_t* name, const CString& value);
// A table's attribute name as the document takes it.
std::wstring AttributeName(const char* attribute);

// Sets the record's exported fields as attributes of the document's current element.
template <class Record>
void WriteAttributes(XmlDocument& document, const Record& record) {
    for (const RecordField<Record>& field : RecordFields<Record>()) {
        if (!field.attribute) continue;
        const std::wstring name = AttributeName(field.attribute);
        if (field.text)
            SetTextAttribute(document, name.c_str(), record.*field.text);
        else if (field.range.kind == ImportRange::Kind::kColor)
            SetTextAttribute(document, name.c_str(), FormatColorText(record.*field.number));
        else
            SetNumberAttribute(document, name.c_str(), record.*field.number);
    }
}

// Reads the record's exported fields from the current element, in table order, each
// checked by its range: a value outside it marks the file refused and reads as 0.
template <class Record>
void ReadAttributes(ImportChecks& checks, Record& record) {
    for (const RecordField<Record>& field : RecordFields<Record>()) {
        if (!field.attribute) continue;
        const ImportRange range = field.rangeFor ? field.rangeFor(record) : field.range;
        if (range.kind == ImportRange::Kind::kNotRead) continue;
        const std::wstring name = AttributeName(field.attribute);
        if (field.text) {
            const CString value = checks.Text(name.c_str());
            if (field.kept) record.*field.text = value;
        } else {
            const int value = checks.Read(name.c_str(), range);
            if (field.kept) record.*field.number = value;
        }
    }
}
