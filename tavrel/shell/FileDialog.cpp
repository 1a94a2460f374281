#include "FileDialog.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <mutex>
#include <string>

#include "ComRef.h"

namespace file_dialog {
namespace {

AskFunction& Replacement() {
    static AskFunction function;
    return function;
}

// The folder of the last chosen file; the UI thread asks, but the lock keeps it whole
// for any caller.
std::mutex& LastFolderLock() {
    static std::mutex lock;
    return lock;
}
CString& LastFolder() {
    static CString folder;
    return folder;
}

bool IsFolder(const CString& path) {
    if (path.IsEmpty()) return false;
    const DWORD attributes = ::GetFileAttributesW(path.GetString());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

CString DocumentsFolder() {
    PWSTR path = nullptr;
    CString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &path)) && path) folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

// A file name that any folder takes: the characters Windows refuses become "_".
CString FileNameOf(const CString& name) {
    std::wstring safe(name.GetString(), static_cast<size_t>(name.GetLength()));
    for (wchar_t& c : safe) {
        if (c < 32 || std::wstring(L"\\/:*?\"<>|").find(c) != std::wstring::npos) c = L'_';
    }
    const size_t end = safe.find_last_not_of(L" .");
    safe.erase(end == std::wstring::npos ? 0 : end + 1);
    return CString(safe.c_str());
}

// COM for the dialog on this thread, as long as the call runs (the program's thread has
// it already; a second start is counted and ended here).
class ComScope {
public:
    ComScope() : m_started(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComScope() {
        if (m_started) ::CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool m_started;
};

// The system's file dialog (the one of Windows Vista and later), shown over the owner.
CString AskWithSystemDialog(const FileRequest& request) {
    ComScope com;
    ComRef<IFileDialog> dialog;
    const CLSID& kind = request.save ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
    if (FAILED(::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog, dialog.ReceiveVoid())))
        return CString();
    const COMDLG_FILTERSPEC types[] = {{request.filterName, L"*.xml"}};
    dialog->SetFileTypes(1, types);
    // A name typed without an extension gets ".xml".
    dialog->SetDefaultExtension(L"xml");
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | (request.save ? FOS_OVERWRITEPROMPT : FOS_FILEMUSTEXIST);
    dialog->SetOptions(options);
    if (!request.folder.IsEmpty()) {
        ComRef<IShellItem> folder;
        if (SUCCEEDED(::SHCreateItemFromParsingName(request.folder.GetString(), nullptr, IID_IShellItem,
                                                    folder.ReceiveVoid())))
            dialog->SetFolder(folder.Get());
    }
    if (!request.suggestedName.IsEmpty()) dialog->SetFileName(request.suggestedName.GetString());
    if (FAILED(dialog->Show(request.owner))) return CString();
    ComRef<IShellItem> chosen;
    if (FAILED(dialog->GetResult(chosen.Receive()))) return CString();
    PWSTR path = nullptr;
    CString result;
    if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) result = path;
    ::CoTaskMemFree(path);
    return result;
}

}  // namespace

void SetAskFunction(AskFunction function) { Replacement() = std::move(function); }

CString StartFolder() {
    {
        std::lock_guard lock(LastFolderLock());
        if (IsFolder(LastFolder())) return LastFolder();
    }
    return DocumentsFolder();
}

void ForgetLastFolder() {
    std::lock_guard lock(LastFolderLock());
    LastFolder() = CString();
}

CString AskForXmlFile(HWND owner, bool save, const wchar_t* filterName, const CString& suggestedName) {
    FileRequest request;
    request.owner = owner;
    request.save = save;
    request.filterName = filterName;
    request.folder = StartFolder();
    if (save) request.suggestedName = FileNameOf(suggestedName);
    const CString path = Replacement() ? Replacement()(request) : AskWithSystemDialog(request);
    if (!path.IsEmpty()) {
        const std::wstring chosen(path.GetString(), static_cast<size_t>(path.GetLength()));
        size_t slash = chosen.find_last_of(L"\\/");
        if (slash != std::wstring::npos) {
            if (slash == 2 && chosen[1] == L':') ++slash;   // a drive's root keeps its backslash
            std::lock_guard lock(LastFolderLock());
            LastFolder() = CString(chosen.substr(0, slash).c_str());
        }
    }
    return path;
}

}  // namespace file_dialog
