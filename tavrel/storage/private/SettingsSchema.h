// The layout of a new settings database file and the configuration rows each profile
// starts with. SQLite keeps the text of each creation statement in the file, so the
// texts here are part of the file format.
#pragma once

struct DefaultConfigRow {
    const char* key;
    const char* value;
};

constexpr int kCreateStatementCount = 31;
constexpr int kDefaultConfigCount = 43;

extern const char* const kCreateStatements[kCreateStatementCount];
extern const DefaultConfigRow kDefaultConfig[kDefaultConfigCount];
