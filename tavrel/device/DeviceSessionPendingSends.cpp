// Changes that did not reach the keyboard: which stored change each write task carries,
// and sending the ones a lost connection cut off once the keyboard is connected again.
#include <utility>

#include "DeviceSession.h"
#include "HidDeviceManager.h"
#include "KeyboardCommands.h"
#include "WorkerTask.h"

int DeviceSession::PendingSendsOfTask(int code) {
    switch (code) {
    case kTaskApplyProfile:
        return kPendingMacros | kPendingKeyMaps | kPendingKeyColors | kPendingLightMode | kPendingKeyPerformance;
    case kTaskSendKeyMaps:
    case kTaskSendCurrentLayerKeyMap:
        return kPendingKeyMaps;
    case kTaskSendMacros:
        return kPendingMacros;
    case kTaskSendLightMode:
        return kPendingLightMode;
    case kTaskSendKeyColors:
        return kPendingKeyColors;
    case kTaskSendKeyPerformance:
        return kPendingKeyPerformance;
    case kTaskSendDeviceSettings:
    case kTaskSendCalibrationMode:   // the calibration switch itself is not repeated later
        return kPendingDeviceSettings;
    default:
        return 0;   // the pages, a factory reset and unknown codes carry no stored change
    }
}

void DeviceSession::SendPendingChanges(int entryId) {
    const int pending = std::exchange(m_pendingSends, 0);
    if (!pending) return;
    // Key maps, colours and travel settings are placed by key position: the tables come
    // from the keyboard that answers now, without importing anything from it yet.
    SendBeginReport();
    ReadKeyPositions(entryId);
    SendEndReport();
    if (pending & kPendingMacros) m_macros.SendMacros();
    if (pending & kPendingKeyMaps) SendKeyMaps();
    if (pending & kPendingKeyColors) m_lighting.SendKeyColors();
    if (pending & kPendingLightMode) m_lighting.SendLightMode();
    if (pending & kPendingKeyPerformance) SendKeyPerformance();
    if (pending & kPendingDeviceSettings) SendDeviceSettings();
    if (HidDeviceManager::GetInstance().IsDeviceLost()) m_pendingSends |= pending;
}
