#include "FontFileView.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr DWORD kRetryStepMs = 50;
constexpr int kRetries = 20;

// The file opened for reading, shared with other readers; waits out another program
// that holds it alone for a moment.
KernelHandle OpenShared(const wchar_t* path) {
    for (int attempt = 0;; ++attempt) {
        HANDLE opened = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD error = ::GetLastError();
        KernelHandle file{opened};
        if (file) return file;
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || attempt >= kRetries) return {};
        ::Sleep(kRetryStepMs);
    }
}

}  // namespace

FontFileView::FontFileView(const wchar_t* path) {
    if (!path || !*path) return;
    m_file = OpenShared(path);
    if (!m_file) return;
    LARGE_INTEGER length{};
    if (!::GetFileSizeEx(m_file.Get(), &length) || length.QuadPart <= 0 ||
        static_cast<unsigned long long>(length.QuadPart) > kLargestFontFile)
        return;
    m_mapping.Reset(::CreateFileMappingW(m_file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!m_mapping) return;
    m_bytes = static_cast<const unsigned char*>(::MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (m_bytes) m_size = static_cast<size_t>(length.QuadPart);
}

FontFileView::~FontFileView() {
    if (m_bytes) ::UnmapViewOfFile(m_bytes);
}

void FontFileView::LetPagesGo() const {
    if (!m_bytes) return;
    // The pages are clean and come from the file: a reset costs nothing of their content.
    // Wine drops them from the process at once; Windows, where a view of a file may
    // refuse the reset, takes unlocked pages out of the working set on an unlock.
    ::VirtualAlloc(const_cast<unsigned char*>(m_bytes), m_size, MEM_RESET, PAGE_READONLY);
    ::VirtualUnlock(const_cast<unsigned char*>(m_bytes), m_size);
}

bool FontFileView::SameFontAs(const FontFileView& other) const {
    constexpr size_t kDirectoryPage = 4096;
    return Loaded() && other.Loaded() && m_size == other.m_size &&
           std::memcmp(m_bytes, other.m_bytes, std::min(m_size, kDirectoryPage)) == 0;
}
