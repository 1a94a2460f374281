#include "ProgramEnd.h"

#include <atomic>

#include "DeviceWorker.h"
#include "HidDeviceManager.h"
#include "MDialog.h"
#include "SettingsDatabase.h"
#include "TrayIcon.h"
#include "UpdateDialogs.h"

namespace {
void ExitProgram(UINT code) { ExitProcess(code); }
std::atomic<ProgramEnd::ExitFunction> g_exitFunction{&ExitProgram};
}  // namespace

void ProgramEnd::SetExitFunction(ExitFunction function) { g_exitFunction = function ? function : &ExitProgram; }

void ProgramEnd::Run() {
    const HWND window = m_parts.window.GetSafeHwnd();
    // Without a keyboard write under way the window leaves the screen at once: the
    // worker's last step, the database's close and the process's end follow unseen.
    if (!m_waiting && !m_parts.dialogs.KeyboardWriting() && ::IsWindow(window)) ::ShowWindow(window, SW_HIDE);
    // A write under way is not cut off: the worker ends after its step, and until then
    // the window says that the program ends when the keyboard has been written (this is
    // called again by the timer).
    if (!m_parts.worker.RequestStop(m_waiting ? 0 : kEndWaitMs)) {
        // A step that turns out to be a long write: the window comes back with the notice.
        if (!m_waiting && ::IsWindow(window) && !::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOWNA);
        m_waiting = true;
        m_parts.dialogs.ShowClosingAfterWrite();
        ::SetTimer(window, kEndProgramTimerId, kEndPollMs, nullptr);
        return;
    }
    ::KillTimer(window, kEndProgramTimerId);
    if (::IsWindow(window)) ::ShowWindow(window, SW_HIDE);
    m_parts.worker.Stop();
    SettingsDatabase::GetInstance().Close();
    m_parts.tray.Remove();
    // The keyboard's interfaces are closed and hidapi released here, with no worker left
    // to use them: ExitProcess does not promise the static destructors a run.
    HidDeviceManager::GetInstance().Shutdown();
    g_exitFunction.load()(0);
}
