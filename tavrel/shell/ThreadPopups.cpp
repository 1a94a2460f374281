/*
 * Finds the calling thread's top-level windows that have the library's window class and a given
 * text; CollectNamed gathers them in the Search passed through the enumeration's parameter.
 */
#include "ThreadPopups.h"

#include <cwchar>
#include <iterator>

namespace {

constexpr wchar_t kLibraryWindowClass[] = L"MWindow";

struct Search {
    const wchar_t* name;
    std::vector<HWND> found;
};

bool IsNamedPopup(HWND window, const wchar_t* name) {
    wchar_t className[64]{};
    if (!::GetClassNameW(window, className, static_cast<int>(std::size(className))) || wcscmp(className, kLibraryWindowClass) != 0) {
        return false;
    }
    // Room for 63 characters and the terminator: a longer name never matches.
    wchar_t text[64]{};
    ::InternalGetWindowText(window, text, static_cast<int>(std::size(text)));
    return wcscmp(text, name) == 0;
}

BOOL CALLBACK CollectNamed(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (IsNamedPopup(window, search->name)) search->found.push_back(window);
    // TRUE keeps the enumeration going, so several popups of one name are all returned.
    return TRUE;
}

}  // namespace

std::vector<HWND> ThreadPopupsNamed(const wchar_t* name) {
    Search search{name, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectNamed, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
