#pragma once
// Compile-time checks of records whose field order is part of the library's interface
// (the program reads them in place). Each check says that a field directly follows the
// one before it, with only the padding its own alignment needs, so the checks hold for
// both pointer sizes and still fail when a field moves, changes width or is inserted.
#include <cstddef>

namespace peltra_layout {
constexpr std::size_t AlignUp(std::size_t offset, std::size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}
}  // namespace peltra_layout

// Use between "#pragma GCC diagnostic ignored \"-Winvalid-offsetof\"" brackets when the
// type is not standard-layout.
#define PELTRA_FIELD_FOLLOWS(type, prev, next)                                                    \
    static_assert(offsetof(type, next) ==                                                         \
                      peltra_layout::AlignUp(offsetof(type, prev) + sizeof(type::prev),          \
                                             alignof(decltype(type::next))),                     \
                  #next " must directly follow " #prev)
