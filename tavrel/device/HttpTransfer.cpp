#include "HttpTransfer.h"

#include "OutputFile.h"
#include "Utf8ToWide.h"
#include "WebAddress.h"
#include "WideToUtf8.h"

#include <wininet.h>

#include <algorithm>
#include <memory>
#include <string>

#include "LateBoundFunction.h"
#include "UniqueHandle.h"

namespace {

// WinINet's functions, found when the first transfer starts (an update check or a
// download the user asked for): the program does not load WinINet at its start.
struct WinInetFunctions {
    WinInetFunctions() {
        Find(connectedState, "InternetGetConnectedState");
        Find(open, "InternetOpenW");
        Find(openUrl, "InternetOpenUrlA");
        Find(queryInfo, "HttpQueryInfoW");
        Find(readFile, "InternetReadFile");
        Find(closeHandle, "InternetCloseHandle");
    }
    bool Complete() const { return connectedState && open && openUrl && queryInfo && readFile && closeHandle; }

    decltype(&::InternetGetConnectedState) connectedState = nullptr;
    decltype(&::InternetOpenW) open = nullptr;
    decltype(&::InternetOpenUrlA) openUrl = nullptr;
    decltype(&::HttpQueryInfoW) queryInfo = nullptr;
    decltype(&::InternetReadFile) readFile = nullptr;
    decltype(&::InternetCloseHandle) closeHandle = nullptr;

private:
    template <class Function>
    static void Find(Function& function, const char* name) {
        function = LateBoundFunction<Function>(L"wininet.dll", name);
    }
};

const WinInetFunctions& WinInet() {
    static const WinInetFunctions functions;
    return functions;
}

// Only handles that WinINet gave out are closed, so WinINet is there.
void CloseInternetHandle(HINTERNET handle) { WinInet().closeHandle(handle); }

// The request settings every transfer uses.
constexpr wchar_t kUserAgent[] = L"DUZ2.0/PC 5.5.0000";
constexpr char kRequestHeaders[] = "Accept: */*\r\n\r\n";
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE;

using InternetHandle = UniqueHandle<ClosedBy<HINTERNET, &CloseInternetHandle>>;

// A session through the preconfigured proxy when the connection goes through one; none
// when WinINet cannot be loaded.
InternetHandle OpenSession() {
    const WinInetFunctions& wininet = WinInet();
    if (!wininet.Complete()) return InternetHandle();
    DWORD connection = 0;
    wininet.connectedState(&connection, 0);
    DWORD access = (connection & INTERNET_CONNECTION_PROXY) ? INTERNET_OPEN_TYPE_PRECONFIG
                                                            : INTERNET_OPEN_TYPE_PRECONFIG_WITH_NO_AUTOPROXY;
    return InternetHandle(wininet.open(kUserAgent, access, nullptr, nullptr, 0));
}

// The request of the address; none when it cannot be opened or the server answers
// with anything but success (an error page is not the body that was asked for).
InternetHandle OpenRequest(HINTERNET session, const CString& url) {
    // WinINet also opens other schemes (ftp, local files): only web addresses are asked.
    if (!IsWebAddress(url)) return InternetHandle();
    std::string address = WideToUtf8(url);
    InternetHandle request(WinInet().openUrl(session, address.c_str(), kRequestHeaders, static_cast<DWORD>(-1),
                                            kOpenFlags, 0));
    if (!request) return request;
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (WinInet().queryInfo(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) &&
        (status < 200 || status >= 300)) {
        request.Reset();
    }
    return request;
}

// The announced body length, 0 when the server announced none.
DWORD ContentLength(HINTERNET request) {
    DWORD length = 0;
    DWORD size = sizeof(length);
    if (!WinInet().queryInfo(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr)) {
        return 0;
    }
    return length;
}

// Reads one piece of up to a full piece size; got is 0 at the end of the body.
bool ReadPiece(HINTERNET request, char* buffer, DWORD& got) {
    got = 0;
    while (got < HttpTransfer::kPieceSize) {
        DWORD read = 0;
        if (!WinInet().readFile(request, buffer + got, HttpTransfer::kPieceSize - got, &read)) return false;
        if (read == 0) break;
        got += read;
    }
    return true;
}

}  // namespace

void HttpTransfer::PostProgress(HWND window, int value) {
    if (!window || value == m_lastProgress) return;
    m_lastProgress = value;
    PostMessageW(window, kDownloadProgressMessage, 0, value);
}

int HttpTransfer::GetText(const CString& url, CString& text) {
    m_continue.store(1);
    InternetHandle session = OpenSession();
    if (!session) return kNoInternet;
    InternetHandle request = OpenRequest(session.Get(), url);
    if (!request) return kFailed;
    DWORD announced = ContentLength(request.Get());

    std::string body;
    std::unique_ptr<char[]> piece(new char[kPieceSize]);
    for (;;) {
        DWORD got = 0;
        if (!ReadPiece(request.Get(), piece.get(), got)) return kFailed;
        if (got == 0) break;
        body.append(piece.get(), got);
        if (!m_continue.load()) break;
    }
    bool stopped = !m_continue.load();
    // A body shorter than announced was cut off: its text would be wrong.
    if (!stopped && announced != 0 && body.size() != announced) return kFailed;
    text = Utf8ToWide(body.c_str());
    return stopped ? kStopped : kFinished;
}

int HttpTransfer::Download(const CString& url, const CString& filePath, HWND progressWindow) {
    m_continue.store(1);
    PostProgress(progressWindow, 0);
    InternetHandle session = OpenSession();
    if (!session) return kNoInternet;
    PostProgress(progressWindow, 2);
    InternetHandle request = OpenRequest(session.Get(), url);
    if (!request) return kFailed;
    PostProgress(progressWindow, 8);

    OutputFile file(filePath);
    if (!file.IsOpen()) return kFailed;
    DWORD announced = ContentLength(request.Get());
    DWORD wholePieces = announced / kPieceSize;
    PostProgress(progressWindow, 10);

    std::unique_ptr<char[]> piece(new char[kPieceSize]);
    unsigned long long total = 0;
    unsigned long long pieces = 0;
    for (;;) {
        DWORD got = 0;
        if (!ReadPiece(request.Get(), piece.get(), got)) return kFailed;
        if (got == 0) break;
        if (!file.Write(piece.get(), got)) return kFailed;
        total += got;
        ++pieces;
        if (wholePieces > 0) {
            PostProgress(progressWindow, static_cast<int>(std::min<unsigned long long>(100, 10 + 90 * pieces / wholePieces)));
        }
        if (!m_continue.load()) break;
    }
    // A stopped download is incomplete: it leaves no file behind.
    bool stopped = !m_continue.load();
    if (stopped) {
        file.Discard();
    } else {
        if (announced != 0 && total != announced) return kFailed;
        if (!file.Keep()) return kFailed;
    }
    request.Reset();
    session.Reset();
    PostProgress(progressWindow, 100);
    return stopped ? kStopped : kFinished;
}

std::vector<CString> SplitString(const CString& text, const CString& separator) {
    std::vector<CString> pieces;
    const std::wstring& whole = text.str();
    const std::wstring& sep = separator.str();
    if (sep.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        size_t at = whole.find(sep, start);
        if (at == std::wstring::npos) break;
        pieces.emplace_back(whole.substr(start, at - start));
        start = at + sep.size();
    }
    pieces.emplace_back(whole.substr(start));
    return pieces;
}

namespace {

// The leading decimal digits of a version part (none read as 0); very long numbers
// saturate instead of overflowing.
unsigned long long VersionPartNumber(const CString& part) {
    constexpr unsigned long long kLargest = ~0ull;
    unsigned long long value = 0;
    for (wchar_t ch : part.str()) {
        if (ch < L'0' || ch > L'9') break;
        unsigned digit = ch - L'0';
        value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
    }
    return value;
}

}  // namespace

int CompareVersions(const CString& first, const CString& second) {
    std::vector<CString> a = SplitString(first, L".");
    std::vector<CString> b = SplitString(second, L".");
    size_t parts = std::max(a.size(), b.size());
    for (size_t i = 0; i < parts; ++i) {
        unsigned long long x = i < a.size() ? VersionPartNumber(a[i]) : 0;
        unsigned long long y = i < b.size() ? VersionPartNumber(b[i]) : 0;
        if (x > y) return -1;
        if (x < y) return 1;
    }
    return 0;
}
