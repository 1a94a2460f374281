/*
 * Asks a server for the latest software or firmware version, downloads and unpacks the matching
 * archive, and checks an installer's signature. A version text must pass IsAcceptedVersionText
 * before it becomes part of a download address or file name. Failures come back as an empty path
 * or as a result that is not answered, so callers test for those.
 */
#include "UpdateDownload.h"

#include <softpub.h>
#include <wintrust.h>

#include "HttpTransfer.h"
#include "LateBoundFunction.h"
#include "ZipArchive.h"

namespace {

bool FileExists(const CString& path) {
    DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const CString& path) {
    DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too; without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates every missing folder along the path; true when the folder exists afterwards.
bool CreateFolderChain(const CString& folder) {
    const std::wstring& path = folder.str();
    // For "C:\data\temp" this tries "C:" and "C:\data", and the call after the loop makes the last
    // folder. Single failures are ignored because creating an existing folder fails too;
    // FolderExists decides at the end.
    for (size_t at = path.find_first_of(L"\\/", 1); at != std::wstring::npos; at = path.find_first_of(L"\\/", at + 1)) {
        CreateDirectoryW(CString(path.substr(0, at)), nullptr);
    }
    CreateDirectoryW(folder, nullptr);
    return FolderExists(folder);
}

CString WithoutTrailingSlashes(const CString& path) {
    std::wstring text = path.str();
    while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
    return CString(std::move(text));
}

// Unpacks one downloaded archive's expected entry into the folder and deletes the
// archive once that worked. Returns the entry's path when the entry is there.
CString UnpackDownload(const CString& archive, const CString& folder, const CString& entryName) {
    if (!FileExists(archive)) return CString();
    CString target = folder + entryName;
    // An entry left from an earlier run must not pass for this download's.
    DeleteFileW(target);
    // When extraction fails the archive stays on disk; the next download of the same version
    // deletes it first.
    if (ExtractZipArchive(archive, folder, entryName)) DeleteFileW(archive);
    return FileExists(target) ? target : CString();
}

// The system's signature check, looked up at the first installer checked: the program
// does not load the trust library (and the certificate libraries it needs) at its start.
// Null when the system has none.
decltype(&::WinVerifyTrust) VerifyTrustFunction() {
    // The static keeps the result of the first lookup, a null one included, so the library is not
    // searched again.
    static const auto verify = LateBoundFunction<decltype(&::WinVerifyTrust)>(L"wintrust.dll", "WinVerifyTrust");
    return verify;
}

// Closes the verification state that WinVerifyTrust keeps for the file. Without the
// system's check nothing is trusted.
class TrustVerification {
public:
    explicit TrustVerification(const CString& path) : m_verify(VerifyTrustFunction()) {
        if (!m_verify) return;
        m_file.cbStruct = sizeof(m_file);
        // Only a pointer is kept, so the path must outlive this object.
        m_file.pcwszFilePath = path;
        m_data.cbStruct = sizeof(m_data);
        m_data.dwUIChoice = WTD_UI_NONE;
        m_data.fdwRevocationChecks = WTD_REVOKE_NONE;
        m_data.dwUnionChoice = WTD_CHOICE_FILE;
        m_data.pFile = &m_file;
        // The verify call leaves its state handle in m_data, so the destructor has to pass the
        // same structure to close it.
        m_data.dwStateAction = WTD_STATEACTION_VERIFY;
        // The invalid window handle tells the check that no user is there to be asked.
        m_status = m_verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &m_action, &m_data);
    }
    ~TrustVerification() {
        if (!m_verify) return;
        m_data.dwStateAction = WTD_STATEACTION_CLOSE;
        m_verify(static_cast<HWND>(INVALID_HANDLE_VALUE), &m_action, &m_data);
    }
    TrustVerification(const TrustVerification&) = delete;
    TrustVerification& operator=(const TrustVerification&) = delete;

    bool Trusted() const { return m_status == ERROR_SUCCESS; }

private:
    decltype(&::WinVerifyTrust) m_verify;
    GUID m_action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO m_file{};
    WINTRUST_DATA m_data{};
    // Stays in place when the check function is missing, so Trusted then returns false.
    LONG m_status = TRUST_E_NOSIGNATURE;
};

}  // namespace

// Accepts 1 to maxLength ASCII letters, digits and dots: "1.0.3" passes, while "1/0", an HTML page
// or a text ending in a line break does not.
bool IsAcceptedVersionText(const CString& text, int maxLength) {
    if (text.IsEmpty() || text.GetLength() > maxLength) return false;
    for (wchar_t ch : text.str()) {
        bool accepted = (ch >= L'0' && ch <= L'9') || (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') ||
                        ch == L'.';
        if (!accepted) return false;
    }
    return true;
}

CString QueryLatestVersion(HttpTransfer& transfer, const CString& url, int maxLength) {
    CString answer;
    if (transfer.GetText(url, answer) != HttpTransfer::kFinished) return CString();
    return IsAcceptedVersionText(answer, maxLength) ? answer : CString();
}

UpdateCheckResult CheckSoftwareUpdate(HttpTransfer& transfer, const CString& upgradeAddress,
                                      const CString& installedVersion) {
    UpdateCheckResult result;
    result.latestVersion = QueryLatestVersion(transfer, SoftwareVersionUrl(upgradeAddress), kSoftwareVersionMaxLength);
    // Tells "no usable answer" apart from "answered, but nothing newer".
    result.answered = !result.latestVersion.IsEmpty();
    // The installed version goes first; a positive result counts as the server's version being
    // newer.
    result.newer = result.answered && CompareVersions(installedVersion, result.latestVersion) > 0;
    return result;
}

UpdateCheckResult CheckFirmwareUpdate(HttpTransfer& transfer, const CString& firmwareAddress,
                                      const CString& modelPart, unsigned releaseNumber) {
    UpdateCheckResult result;
    // Without an address nothing is requested, and the default result is returned.
    if (firmwareAddress.IsEmpty()) return result;
    result.latestVersion =
        QueryLatestVersion(transfer, FirmwareVersionUrl(firmwareAddress, modelPart), kFirmwareVersionMaxLength);
    result.answered = !result.latestVersion.IsEmpty();
    result.newer = result.answered && CompareVersions(KeyboardVersionText(releaseNumber), result.latestVersion) >= 1;
    return result;
}

CString KeyboardVersionText(unsigned releaseNumber) {
    CString text;
    // Hexadecimal without leading zeros: release number 0x0104 becomes "104", the form compared
    // with the server's text.
    text.Format(L"%x", releaseNumber);
    return text;
}

CString SoftwareVersionUrl(const CString& upgradeAddress) {
    // No separator is added, so the address has to bring its own trailing slash; DriverPackageUrl
    // relies on the same.
    return upgradeAddress + L"version";
}

CString DriverPackageUrl(const CString& upgradeAddress, const CString& version) {
    CString url;
    url.Format(L"%sMarlo-Driver-%s.zip", upgradeAddress.GetString(), version.GetString());
    return url;
}

CString FirmwareVersionUrl(const CString& firmwareAddress, const CString& modelPart) {
    return firmwareAddress + modelPart + L"/version";
}

CString FirmwareArchiveUrl(const CString& firmwareAddress, const CString& modelFolder, const CString& version) {
    CString url;
    // Puts its own separators around the model folder, whereas FirmwareVersionUrl joins the
    // address and model part directly.
    url.Format(L"%s//%s//firmware-%s.zip", firmwareAddress.GetString(), modelFolder.GetString(), version.GetString());
    return url;
}

CString UpdateWorkFolder(const CString& dataFolder) {
    // "C:\data" and "C:\data\" both give "C:\data\temp\". The trailing separator matters, because
    // callers append file names directly.
    return WithoutTrailingSlashes(dataFolder) + L"\\temp\\";
}

CString DownloadDriverInstaller(HttpTransfer& transfer, const CString& upgradeAddress, const CString& version,
                                const CString& dataFolder, HWND progressWindow) {
    // Tested again here because the caller may pass any text, and it goes into both the address
    // and the file names.
    if (!IsAcceptedVersionText(version, kSoftwareVersionMaxLength)) return CString();
    CString folder = UpdateWorkFolder(dataFolder);
    if (!CreateFolderChain(WithoutTrailingSlashes(folder))) return CString();
    CString package = folder + L"Marlo-Driver-" + version + L".zip";
    // Removes an earlier package, so that a failed download cannot lead to the old one being
    // unpacked.
    DeleteFileW(package);
    // Success is judged by the files: UnpackDownload returns an empty path when no package arrived
    // or the expected entry is not in it.
    transfer.Download(DriverPackageUrl(upgradeAddress, version), package, progressWindow);
    return UnpackDownload(package, folder, L"Marlo-Driver-" + version + L".exe");
}

CString DownloadFirmwareImage(HttpTransfer& transfer, const CString& firmwareAddress, const CString& modelFolder,
                              const CString& version, const CString& dataFolder, HWND progressWindow) {
    if (firmwareAddress.IsEmpty() || !IsAcceptedVersionText(version, kFirmwareVersionMaxLength)) return CString();
    CString folder = UpdateWorkFolder(dataFolder);
    if (!CreateFolderChain(WithoutTrailingSlashes(folder))) return CString();
    CString archive = folder + L"firmware-" + version + L".zip";
    DeleteFileW(archive);
    transfer.Download(FirmwareArchiveUrl(firmwareAddress, modelFolder, version), archive, progressWindow);
    return UnpackDownload(archive, folder, L"firmware-" + version + L".bin");
}

bool IsInstallerTrusted(const CString& path) {
    if (!FileExists(path)) return false;
    TrustVerification verification(path);
    // The status is read before the destructor closes the verification state.
    return verification.Trusted();
}
