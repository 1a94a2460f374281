#include "ShellServices.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "ConfirmBox.h"
#include "LanguageText.h"

namespace shell_services {

namespace {
std::atomic<ShowMessageBoxFunction> g_showMessageBox{nullptr};
std::atomic<GetLanguageTextFunction> g_getLanguageText{nullptr};

// The owners of the modal boxes that run now, one entry per box. Boxes run on their
// owner's thread and pages ask there, but a test's window may live on another thread
// than a box: the list has a lock of its own, held for no other call.
std::mutex g_modalOwnersLock;
std::vector<HWND> g_modalOwners;   // under g_modalOwnersLock
}  // namespace

void SetShowMessageBox(ShowMessageBoxFunction function) { g_showMessageBox = function; }

void SetGetLanguageText(GetLanguageTextFunction function) { g_getLanguageText = function; }

int ShowMessageBox(HWND owner, const CString& message, const CString& title, int style) {
    ShowMessageBoxFunction function = g_showMessageBox;
    return function ? function(owner, message, title, style) : 0;
}

bool Confirm(HWND owner, const CString& question, const CString& title) {
    return ShowMessageBox(owner, question, title, 4) != IDCANCEL;
}

CString GetLanguageText(const wchar_t* section, int id) {
    GetLanguageTextFunction function = g_getLanguageText;
    return function ? function(section, id) : ::GetLanguageText(section, id);
}

int ShowDialogTextBox(HWND owner, int titleId, int messageId) {
    return ShowMessageBox(owner, GetLanguageText(L"KB.DIALOG", messageId), GetLanguageText(L"KB.DIALOG", titleId), 0);
}

bool ModalBoxRunsOver(HWND owner) {
    if (!owner) return false;
    std::lock_guard lock(g_modalOwnersLock);
    return std::find(g_modalOwners.begin(), g_modalOwners.end(), owner) != g_modalOwners.end();
}

ModalBoxRun::ModalBoxRun(HWND owner) : m_owner(owner) {
    if (!m_owner) return;
    std::lock_guard lock(g_modalOwnersLock);
    g_modalOwners.push_back(m_owner);
}

ModalBoxRun::~ModalBoxRun() {
    if (!m_owner) return;
    std::lock_guard lock(g_modalOwnersLock);
    auto entry = std::find(g_modalOwners.begin(), g_modalOwners.end(), m_owner);
    if (entry != g_modalOwners.end()) g_modalOwners.erase(entry);
}

}  // namespace shell_services
