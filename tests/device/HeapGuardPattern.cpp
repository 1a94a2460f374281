// The device tests' own operator new: every block is followed by guard bytes of a fixed
// pattern, so that a writer reading past the end of its buffer sends the pattern to the
// simulated keyboard instead of whatever the heap happened to hold there.
#include <cstdlib>
#include <cstring>
#include <new>

#include "HeapGuardPattern.h"

namespace {
void* AllocateWithGuard(std::size_t size) {
    void* block = std::malloc(size + heap_guard::kGuardBytes);
    if (!block) throw std::bad_alloc();
    std::memset(static_cast<unsigned char*>(block) + size, heap_guard::kPattern, heap_guard::kGuardBytes);
    return block;
}
}  // namespace

void* operator new(std::size_t size) { return AllocateWithGuard(size); }
void* operator new[](std::size_t size) { return AllocateWithGuard(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return AllocateWithGuard(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
