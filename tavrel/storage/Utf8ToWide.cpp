#include "Utf8ToWide.h"

#include <windows.h>

CString Utf8ToWide(const char* text) {
    if (!text) return CString();
    // The count includes the terminating zero; 0 means the bytes do not convert.
    int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (units <= 0) return CString();
    CString result;
    wchar_t* buffer = result.GetBufferSetLength(units);
    MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, units);
    result.ReleaseBuffer(-1);
    return result;
}
