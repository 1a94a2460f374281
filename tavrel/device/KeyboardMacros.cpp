// Macros: every stored macro with its steps written to the keyboard as one image
// (command 0x0D).
//
//   bytes 0-63   32 offsets, 2 bytes each, low byte first: where macro i's steps begin
//   bytes 64-    the steps, 4 bytes each: delay (2, low first), flags, code
//   pieces       ceil((used + 1) / 56) at address i * 56, the last declaring the rest
#include <algorithm>
#include <cstring>
#include <vector>

#include "HidDeviceManager.h"
#include "KeyCodeTable.h"
#include "KeyboardCommands.h"
#include "KeyboardDlg.h"
#include "SettingsDatabase.h"

namespace {
constexpr uint8_t kWriteMacros = 0x0D;
constexpr int kOffsetTableBytes = KeyboardDlg::kMacroTableEntries * 2;

constexpr uint8_t kStepPressed = 0x40;
constexpr uint8_t kStepReleased = 0x80;   // with the last-step marker
constexpr uint8_t kStepModifier = 0x01;
constexpr uint8_t kStepKey = 0x02;

bool IsModifierUsage(int value) { return value >= 0xE0 && value <= 0xE7; }

void EncodeMacroStep(const MacroStepRecord& step, bool last, uint8_t* at) {
    // A delay of 0 would stall the keyboard's player; the field holds 16 bits.
    int delay = std::clamp(step.delay_time, 1, 0xFFFF);
    at[0] = static_cast<uint8_t>(delay & 0xFF);
    at[1] = static_cast<uint8_t>(delay >> 8);
    uint8_t kind = IsModifierUsage(step.value) ? kStepModifier : kStepKey;
    uint8_t code = IsModifierUsage(step.value)
                       ? static_cast<uint8_t>(ModifierUsageToBit(step.value))
                       : static_cast<uint8_t>(KeyCodeTable::Instance().VirtualKeyToUsage(step.value));
    switch (step.type) {
    case 2:
        at[2] = kStepPressed | kind;
        at[3] = code;
        break;
    case 3:
        at[2] = kind | (last ? kStepReleased : 0);
        at[3] = code;
        break;
    case 4:
        at[2] = 0xC2;
        at[3] = static_cast<uint8_t>(step.value & 0xFF);
        break;
    case 5:
        at[2] = 0x82;
        at[3] = static_cast<uint8_t>(step.value & 0xFF);
        break;
    default:
        at[2] = 0;
        at[3] = 0;
        break;
    }
}
}  // namespace

int KeyboardDlg::BuildMacroImage(uint8_t* image, int* used) {
    std::memset(image, 0, kMacroImageBytes);
    auto& db = SettingsDatabase::GetInstance();
    RecordList<MacroRecord> macros;
    db.GetAllMacros(macros);

    int position = kOffsetTableBytes;
    int leftOut = 0;
    for (size_t i = 0; i < macros.size(); ++i) {
        RecordList<MacroStepRecord> steps;
        db.GetMacroSteps(macros[i]->macro_id, steps);
        int bytes = static_cast<int>(steps.size()) * kMacroStepBytes;
        // A macro is written whole or not at all: a cut-off macro could press keys it
        // never releases. Its table entry stays 0.
        if (i >= static_cast<size_t>(kMacroTableEntries) || bytes > kMacroImageBytes - position) {
            ++leftOut;
            continue;
        }
        image[i * 2] = static_cast<uint8_t>(position & 0xFF);
        image[i * 2 + 1] = static_cast<uint8_t>(position >> 8);
        for (size_t s = 0; s < steps.size(); ++s) {
            EncodeMacroStep(*steps[s], s + 1 == steps.size(), image + position);
            position += kMacroStepBytes;
        }
    }
    *used = position;
    return leftOut;
}

int KeyboardDlg::SendMacros() {
    SendBeginReport();
    // One spare piece of zeros: when the image is full, the last (empty) piece starts
    // right at its end.
    std::vector<uint8_t> image(kMacroImageBytes + kKeyboardReportData, 0);
    int used = 0;
    int leftOut = BuildMacroImage(image.data(), &used);
    int pieces = used / kKeyboardReportData + 1;
    WriteKeyboardPieces(kWriteMacros, 0, image.data(), pieces, used - kKeyboardReportData * (used / kKeyboardReportData));
    SendEndReport();
    return leftOut;
}
