// The text a library window's tooltip shows: the window's one tool (the library adds one
// per window) read from its tooltip window.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

// The text of `owner`'s tool in the tooltip window `tip`.
inline std::wstring TooltipText(HWND tip, HWND owner) {
    wchar_t text[80] = {};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = owner;
    tool.uId = 0x521;
    tool.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    return text;
}

// The same for the tooltip window `owner` owns on this thread; empty when it has none.
inline std::wstring OwnedTooltipText(HWND owner) {
    struct Search {
        HWND owner, tip;
        static BOOL CALLBACK Check(HWND hwnd, LPARAM data) {
            auto* search = reinterpret_cast<Search*>(data);
            wchar_t name[64] = {};
            ::GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == L"tooltips_class32" && ::GetWindow(hwnd, GW_OWNER) == search->owner) search->tip = hwnd;
            return search->tip == nullptr;
        }
    } search{owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), &Search::Check, reinterpret_cast<LPARAM>(&search));
    return search.tip ? TooltipText(search.tip, owner) : std::wstring();
}
