// The fields of a stored record, one table per record kind (`RecordFields<Record>()`,
// defined beside each record): the column that stores a field, the attribute that carries
// it in exported files, its member, and the values an import accepts for it. The table
// drives the database reader and writer (SettingsQuery), the export and the import checks
// (RecordAttributes.h), so a field is named once.
#pragma once

#include <cstring>
#include <span>
#include <type_traits>

#include "CString.h"

// What an import accepts for an attribute.
struct ImportRange {
    enum class Kind : unsigned char {
        kNotRead,   // an import skips the attribute
        kNumber,    // a whole number within [minimum, maximum], where `accepts` holds
        kHalves,    // two 16-bit halves (a key pair, two travels), each within [0, maximum]
        kOneOf,     // one of `allowed`
        kColor,     // a colour "#RRGGBB", held as a colour word (red lowest)
        kText,      // a text of limited length
    };
    Kind kind = Kind::kNotRead;
    int minimum = 0;
    int maximum = 0;
    std::span<const int> allowed{};
    bool (*accepts)(int value) = nullptr;
};

constexpr ImportRange Between(int minimum, int maximum, bool (*accepts)(int) = nullptr) {
    return {ImportRange::Kind::kNumber, minimum, maximum, {}, accepts};
}
constexpr ImportRange HalvesUpTo(int maximum) { return {ImportRange::Kind::kHalves, 0, maximum}; }
constexpr ImportRange OneOf(std::span<const int> allowed) { return {ImportRange::Kind::kOneOf, 0, 0, allowed}; }
constexpr ImportRange ColorText() { return {ImportRange::Kind::kColor}; }

template <class Record>
struct RecordField {
    const char* column = nullptr;      // its column in the record's table; nullptr: not stored
    const char* attribute = nullptr;   // its attribute in exported files; nullptr: not exported
    int Record::*number = nullptr;     // the member: a number ...
    CString Record::*text = nullptr;   // ... or a text
    ImportRange range{};
    // The range when it depends on a field read before this one (a kind, a step type).
    ImportRange (*rangeFor)(const Record& record) = nullptr;
    bool kept = true;                  // false: an import checks the attribute and drops it

    // The same field under another attribute name in exported files.
    constexpr RecordField As(const char* name) const {
        RecordField field = *this;
        field.attribute = name;
        return field;
    }
    // The same field, checked by an import and not kept.
    constexpr RecordField Dropped() const {
        RecordField field = *this;
        field.kept = false;
        return field;
    }
};

// The table of a record kind, in the order exported files write the attributes; a
// specialization beside each record.
template <class Record>
std::span<const RecordField<Record>> RecordFields();

// The field stored in that column, nullptr when the record holds none.
template <class Record>
const RecordField<Record>* FindColumn(const char* column) {
    for (const RecordField<Record>& field : RecordFields<Record>())
        if (field.column && std::strcmp(field.column, column) == 0) return &field;
    return nullptr;
}

namespace record_fields {

// A column that exported files do not carry.
template <class Record>
constexpr RecordField<Record> Stored(const char* column, int Record::*member) {
    return {column, nullptr, member};
}
template <class Record>
constexpr RecordField<Record> Stored(const char* column, CString Record::*member) {
    return {column, nullptr, nullptr, member};
}
// A column that exported files carry under the same name, with what an import accepts.
template <class Record>
constexpr RecordField<Record> Exported(const char* column, int Record::*member, ImportRange range) {
    return {column, column, member, nullptr, range};
}
template <class Record>
constexpr RecordField<Record> Exported(const char* column, int Record::*member,
                                       std::type_identity_t<ImportRange (*)(const Record&)> rangeFor) {
    return {column, column, member, nullptr, {}, rangeFor};
}
template <class Record>
constexpr RecordField<Record> Exported(const char* column, CString Record::*member) {
    return {column, column, nullptr, member, {ImportRange::Kind::kText}};
}
// An attribute written for the reader of the file only: no column, never read back.
template <class Record>
constexpr RecordField<Record> Written(const char* attribute, int Record::*member) {
    return {nullptr, attribute, member};
}

}  // namespace record_fields
