// Input reports the keyboard sends on its own, read one per idle step of the worker
// (which waits for the next one when none is there):
//
//   0xA0 key travel: 1-3 the key as a key-action record, 6-7 raw travel (high byte
//        first), 10 calibration value, 11-13 three calibration digits, 14-15 reference
//        (high byte first), 16-17 and 18-19 two values whose difference is shown
//   0xA1 layer or onboard profile changed: 1 function layer (0 or 1; another is not
//        taken), 2 onboard profile slot (0 to 3; another is not taken)
//   0xA2 reload request
// While calibration runs on the performance page the poll also keeps the keyboard's
// calibration mode alive.
#include <algorithm>

#include "CString.h"
#include "DeviceSession.h"
#include "DeviceSessionHost.h"
#include "HidDeviceManager.h"
#include "KeyActionRecord.h"
#include "Manager.h"
#include "PageId.h"
#include "ProgramLog.h"
#include "SharedDeviceState.h"

namespace {
constexpr int kFullTravel = 40;
constexpr int kReferenceOffset = 5;
constexpr ULONGLONG kKeepAliveMs = 1900;
// A poll takes the report that is there and does not wait for one: the idle step that
// found none waits for the arrival of the keyboard's next report, or for a task.
constexpr int kPollTimeoutMs = 0;

int HighFirst(const uint8_t* at) { return at[0] * 256 + at[1]; }
}  // namespace

int DeviceSession::TravelOfReport(const uint8_t* report) {
    int reference = HighFirst(report + 14) - kReferenceOffset;
    // A reference of 5 or less has no travel to scale against.
    if (reference <= 0) return -1;
    int raw = HighFirst(report + 6);
    return std::clamp(kFullTravel * raw / reference, 0, kFullTravel);
}

void DeviceSession::TakeKeyboardProfileSlot(int slot) {
    // The advanced-key tables are written at an address the slot gives: a slot the
    // keyboard does not have would send them past its tables (and beyond 16 bits of
    // address from slot 86 on). It is not taken; the tables stay with the slot known.
    if (slot < 0 || slot >= kKeyboardProfileSlots) {
        CString line;
        line.Format(L"layer report: onboard profile slot %d is not one of the keyboard's 0 to %d; the advanced-key tables stay at slot %d",
                    slot, kKeyboardProfileSlots - 1, m_keyboardProfileSlot);
        program_log::WriteLog(line);
        return;
    }
    m_keyboardProfileSlot = slot;
}

bool DeviceSession::PollInputReport() {
    uint8_t report[kKeyboardReportSize] = {};
    // A report an exchange read while it waited for its answer comes first.
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    if (!manager.TakeHeldInput(report)) manager.ReadInput(report, kPollTimeoutMs);

    switch (report[0]) {
    case kInputKeyTravel: {
        // Travel matters to the performance page only; elsewhere the poll ends here.
        if (m_shared.ShownPage() != kPerformancePage) return true;
        int key = KeyRecordToUsage(report[1], report[2], report[3]);
        int travel = TravelOfReport(report);
        if (key <= 0 || travel < 0) break;
        if (m_shared.CalibrationRunning()) {
            CString digits;
            digits.Format(L"%d%d%d", report[11], report[12], report[13]);
            int difference = HighFirst(report + 18) - HighFirst(report + 16);
            m_host->KeyCalibrationReported(key, travel, report[10], _wtoi(digits), difference);
        } else if (m_shared.DebugMode()) {
            M_Trace(L"行程22: %d \n", travel);
            m_host->KeyTravelReported(key, travel);
        }
        break;
    }
    case kInputLayerChange:
        // A layer the key maps do not have is not taken: the key page would store
        // assignments for a layer that no write sends.
        if (report[1] < kFunctionLayers) m_host->KeyboardLayerChanged(report[1]);
        TakeKeyboardProfileSlot(report[2]);
        // Another onboard profile may light the keys its own way.
        m_lighting.ForgetKeyboardLightMode();
        // A performance table still due is not read over (the reader keeps it).
        (void)ReadKeyPerformance(m_shared.CurrentProfile());
        m_host->KeyPerformanceReloaded();
        break;
    case kInputReloadRequest:
        ReloadAll();
        break;
    default:
        break;
    }

    if (m_shared.ShownPage() == kPerformancePage && m_shared.CalibrationRunning()) {
        ULONGLONG now = m_host->DeviceTickCount();
        if (!m_keepAliveStarted) {
            m_keepAliveStarted = true;
            m_lastKeepAlive = now;
        } else if (now - m_lastKeepAlive > kKeepAliveMs) {
            m_lastKeepAlive = now;
            // A keep-alive the keyboard missed is sent again at the next one.
            (void)SendCalibrationMode();
        }
    }
    return report[0] != 0;
}
