// HTTP GET of one address into a text or a file over WinINet, and the comparison of
// dotted version numbers that the update checks use.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "CString.h"

// Posted to the progress window of a download: wParam 0, lParam the percentage. The
// main window takes the same number as its tray icon's callback message.
constexpr UINT kDownloadProgressMessage = WM_USER + 666;  // 1690

class HttpTransfer {
public:
    // Results of GetText and Download.
    static constexpr int kFinished = 1;      // every piece read
    static constexpr int kStopped = -2;      // the continue flag was cleared
    static constexpr int kFailed = -1;       // address not opened, error status, read,
                                             // write or length failure, file not created
    static constexpr int kNoInternet = 0;    // the WinINet session could not be opened

    static constexpr DWORD kPieceSize = 10240;

    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // The body of the address as UTF-8 text. On any failure the text keeps its value.
    int GetText(const CString& url, CString& text);

    // The body of the address into a file (replaced), with progress 0..100 posted to
    // the window when one is given. A failed or stopped download leaves no file.
    int Download(const CString& url, const CString& filePath, HWND progressWindow);

    // Clears the continue flag: the running transfer stops after its current piece.
    // Callable from any thread; every transfer sets the flag again when it starts.
    void Cancel() { m_continue.store(0); }

private:
    void PostProgress(HWND window, int value);

    std::atomic<std::uint8_t> m_continue{1};
    int m_lastProgress = 0;
};

// The pieces between separators from left to right, empty pieces included; always at
// least one piece (an empty text gives one empty piece).
std::vector<CString> SplitString(const CString& text, const CString& separator);

// Compares dotted versions part by part as decimal numbers (leading digits of a part;
// none read as 0), a missing part counting as 0: 1 when the second is newer, -1 when
// the first is newer, 0 when they are equal.
int CompareVersions(const CString& first, const CString& second);
