// Guard bytes after every block the device test program allocates (HeapGuardPattern.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace heap_guard {
constexpr std::size_t kGuardBytes = 64;   // more than one report's data
constexpr uint8_t kPattern = 0xA5;
}  // namespace heap_guard
