// Changes that did not reach the keyboard: which stored tables each write task carries,
// the idle steps' retries of the due ones, sending every due one after a connect, and
// telling the user which ones the keyboard did not take.
#include <utility>

#include "DeviceEntry.h"
#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "HidDeviceManager.h"
#include "KeyboardCommands.h"
#include "ShellServices.h"
#include "WorkerTask.h"

namespace {
// Texts of "KB.DIALOG": the title and message, and each table's name in it.
constexpr int kNotWrittenTitleText = 1760;
constexpr int kNotWrittenText = 1761;
constexpr int kMacrosNameText = 1762;
constexpr int kKeyMapsNameText = 1763;
constexpr int kKeyColorsNameText = 1764;
constexpr int kLightModeNameText = 1765;
constexpr int kKeyPerformanceNameText = 1766;
constexpr int kDeviceSettingsNameText = 1767;
constexpr int kNoAnswerTitleText = 1777;
constexpr int kNoAnswerText = 1778;

// Each table with its name, in the order a profile apply sends them.
constexpr std::pair<int, int> kTableNames[] = {
    {DueWrites::kMacros, kMacrosNameText},
    {DueWrites::kKeyMaps, kKeyMapsNameText},
    {DueWrites::kKeyColors, kKeyColorsNameText},
    {DueWrites::kLightMode, kLightModeNameText},
    {DueWrites::kKeyPerformance, kKeyPerformanceNameText},
    {DueWrites::kDeviceSettings, kDeviceSettingsNameText},
};
}  // namespace

int DeviceSession::TablesOfTask(int code) {
    switch (code) {
    case kTaskApplyProfile:
        return DueWrites::kMacros | DueWrites::kKeyMaps | DueWrites::kKeyColors | DueWrites::kLightMode | DueWrites::kKeyPerformance;
    case kTaskSendKeyMaps:
    case kTaskSendCurrentLayerKeyMap:
        return DueWrites::kKeyMaps;
    case kTaskSendMacros:
        return DueWrites::kMacros;
    case kTaskSendLightMode:
    case kTaskShowLightMode:
        return DueWrites::kLightMode;
    case kTaskSendKeyColors:
        return DueWrites::kKeyColors;
    case kTaskSendKeyPerformance:
        return DueWrites::kKeyPerformance;
    case kTaskSendDeviceSettings:
    case kTaskSendCalibrationMode:   // the calibration switch itself is not repeated later
        return DueWrites::kDeviceSettings;
    default:
        return 0;   // the pages, a factory reset and unknown codes carry no stored change
    }
}

void DeviceSession::MarkTables(int tables, bool written) {
    if (written) {
        m_due.MarkWritten(tables);
    } else {
        m_due.MarkDue(tables);
    }
}

void DeviceSession::SendTables(int tables) {
    // Key maps, colours and travel settings are placed by key position: the tables come
    // from the keyboard that answers now, without importing anything from it yet.
    if (tables & (DueWrites::kKeyMaps | DueWrites::kKeyColors | DueWrites::kKeyPerformance)) EnsureKeyPositions(m_layout.entryId);
    // Each send marks its table written or due; a lost connection ends the round.
    auto lost = [] { return HidDeviceManager::GetInstance().IsDeviceLost(); };
    if ((tables & DueWrites::kMacros) && !lost()) (void)m_macros.SendMacros();
    if ((tables & DueWrites::kKeyMaps) && !lost()) (void)SendKeyMaps();
    if ((tables & DueWrites::kKeyColors) && !lost()) (void)m_lighting.SendKeyColors();
    if ((tables & DueWrites::kLightMode) && !lost()) (void)m_lighting.SendLightMode();
    if ((tables & DueWrites::kKeyPerformance) && !lost()) (void)SendKeyPerformance();
    if ((tables & DueWrites::kDeviceSettings) && !lost()) (void)SendDeviceSettings();
}

void DeviceSession::SendPendingChanges(int entryId) {
    m_due.NewConnection();
    const int due = m_due.Tables();
    if (!due) return;
    // A keyboard that was away may hold anything: the position tables of the one that
    // answers now.
    if (due & (DueWrites::kKeyMaps | DueWrites::kKeyColors | DueWrites::kKeyPerformance)) {
        (void)FramedSequence([&] {
            ReadKeyPositions(entryId);
            return true;
        });
    }
    SendTables(due);
}

bool DeviceSession::SendDueTables() {
    const int tables = m_due.Retryable();
    if (!tables) return false;
    SendTables(tables);
    // A lost connection sends them again after the next connect.
    if (HidDeviceManager::GetInstance().IsDeviceLost()) {
        m_due.MarkDueForNextConnect(m_due.Tables());
        return true;
    }
    const int usedUp = m_due.CountFailedRetry(tables);
    if (usedUp) TellTablesNotWritten(usedUp);
    return true;
}

void DeviceSession::KeepDueTablesForNextRun() {
    const int tables = m_due.Tables();
    // Nothing is kept before a connect has taken over what was stored for its entry.
    if (m_storedDueTables < 0 || tables == m_storedDueTables) return;
    StoreDueTables(m_dueEntryId, tables);
    m_storedDueTables = tables;
}

void DeviceSession::TellTablesNotWritten(int tables) {
    // Only what the user changed is named; writes that repeated what is stored tell
    // that the keyboard does not answer.
    if (!(tables & ~m_due.WithoutUserChange())) {
        m_host->ShowDeviceNotice(shell_services::GetLanguageText(L"KB.DIALOG", kNoAnswerText),
                                shell_services::GetLanguageText(L"KB.DIALOG", kNoAnswerTitleText));
        return;
    }
    // Every change still due is named, also those told before: this notice takes the
    // place of an earlier one the user has not closed.
    const int changed = m_due.Tables() & ~m_due.WithoutUserChange();
    CString names;
    for (const auto& [table, text] : kTableNames) {
        if (!(changed & table)) continue;
        if (!names.IsEmpty()) names += L", ";
        names += shell_services::GetLanguageText(L"KB.DIALOG", text);
    }
    // The text names the tables where it says %s (replaced, not formatted: a language
    // file's text is no format string).
    CString message = shell_services::GetLanguageText(L"KB.DIALOG", kNotWrittenText);
    message.Replace(L"%s", names);
    m_host->ShowDeviceNotice(message, shell_services::GetLanguageText(L"KB.DIALOG", kNotWrittenTitleText));
}
