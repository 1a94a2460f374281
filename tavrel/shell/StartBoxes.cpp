#include "StartBoxes.h"

#include <memory>

#include "AppMessage.h"
#include "WindowThread.h"
#include "WorkerUi.h"

namespace {
// The messages that raise a box: the window's own, and the worker's posted boxes (a
// posted call or another request of the worker's is no box).
bool RaisesBox(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTINGS_UNSAVED || msg == WM_UPDATE_NOTICE) return true;
    if (msg != kWorkerUiMessage || IsUiCallMessage(wParam) || !lParam) return false;
    return reinterpret_cast<const WorkerUiRequest*>(lParam)->kind == WorkerUiRequest::kMessageBox;
}
}  // namespace

StartBoxes::~StartBoxes() { Drop(); }

bool StartBoxes::StartShown() {
    if (!m_shown && m_startShown && m_startShown()) m_shown = true;
    return m_shown;
}

bool StartBoxes::Hold(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!RaisesBox(msg, wParam, lParam) || StartShown()) return false;
    m_held.push_back({msg, wParam, lParam});
    return true;
}

void StartBoxes::StartMayBeShown(HWND window) {
    if (m_held.empty() || m_posted || !StartShown()) return;
    m_posted = ::PostMessageW(window, WM_START_BOXES, 0, 0) != FALSE;
}

void StartBoxes::ShowHeld(HWND window, const std::function<void(UINT, WPARAM, LPARAM)>& handle) {
    if (window) ::UpdateWindow(window);
    // A modal box among them is answered before the next one shows, as if each had come
    // after the one before.
    std::vector<Held> held;
    held.swap(m_held);
    for (const Held& message : held) handle(message.msg, message.wParam, message.lParam);
}

void StartBoxes::Drop() {
    for (const Held& message : m_held) {
        if (message.msg == kWorkerUiMessage) std::unique_ptr<WorkerUiRequest> request(reinterpret_cast<WorkerUiRequest*>(message.lParam));
    }
    m_held.clear();
}
