// Macros: every stored macro with its steps written to the keyboard as one image
// (command 0x0D).
//
//   bytes 0-63   32 offsets, 2 bytes each, low byte first: where macro i's steps begin
//   bytes 64-    the steps, 4 bytes each: delay (2, low first), flags, code; a macro
//                without steps has one that only marks its end (01 00 80 00)
//   pieces       ceil((used + 1) / 56) at address i * 56, the last declaring the rest
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "MacroImageWriter.h"

#include "DeviceEntry.h"
#include "DeviceSessionHost.h"
#include "DueWrites.h"
#include "HidDeviceManager.h"
#include "KeyboardCommands.h"
#include "KeyCodeTable.h"
#include "SettingsDatabase.h"
#include "StoredValueRanges.h"
#include "ShellServices.h"

namespace {
constexpr uint8_t kWriteMacros = 0x0D;
constexpr int kOffsetTableBytes = MacroImageWriter::kMacroTableEntries * 2;

constexpr uint8_t kStepPressed = 0x40;
constexpr uint8_t kStepReleased = 0x80;   // with the last-step marker
constexpr uint8_t kStepModifier = 0x01;
constexpr uint8_t kStepKey = 0x02;

bool IsModifierUsage(int value) { return value >= 0xE0 && value <= 0xE7; }

// The keyboard plays a macro from its table entry up to a step marked last. A macro
// without steps gets one step of its own that only marks its end (no key, the least
// delay): a table entry pointing at the next macro's steps would play those.
constexpr uint8_t kEmptyMacroStep[MacroImageWriter::kMacroStepBytes] = {1, 0, kStepReleased, 0};

// The steps a macro takes in the image.
int ImageSteps(size_t steps) { return steps == 0 ? 1 : static_cast<int>(steps); }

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
        // A pause presses nothing; as the last step it marks the macro's end, as the one
        // step of an empty macro does, or the keyboard would play on into the next macro.
        at[2] = last ? kStepReleased : 0;
        at[3] = 0;
        break;
    }
}

// Where each macro of the list goes in the image: in list order, a macro is written
// whole or not at all (a cut-off macro could press keys it never releases), and only the
// first 32 have a table entry.
struct MacroLayout {
    RecordList<MacroRecord> macros;
    std::vector<RecordList<MacroStepRecord>> steps;   // per macro
    std::vector<int> offsets;                         // per macro; 0 when left out
    int used = kOffsetTableBytes;
};

// None when the macros or the steps of one could not be read: an image without them
// would take the keyboard's.
std::optional<MacroLayout> LayOutMacros() {
    auto& db = SettingsDatabase::GetInstance();
    MacroLayout layout;
    if (db.Macros().GetAllMacros(layout.macros).Failed()) return std::nullopt;
    for (size_t i = 0; i < layout.macros.size(); ++i) {
        RecordList<MacroStepRecord> steps;
        if (db.Macros().GetMacroSteps(layout.macros[i]->macro_id, steps).Failed()) return std::nullopt;
        int bytes = ImageSteps(steps.size()) * MacroImageWriter::kMacroStepBytes;
        bool fits = i < static_cast<size_t>(MacroImageWriter::kMacroTableEntries) && bytes <= MacroImageWriter::kMacroImageBytes - layout.used;
        layout.offsets.push_back(fits ? layout.used : 0);
        if (fits) layout.used += bytes;
        layout.steps.push_back(std::move(steps));
    }
    return layout;
}

// The check sum kept of an image written (32-bit FNV-1a): it tells a later run whether
// the image the stored macros make is the one written.
uint32_t ImageCheckSum(const std::vector<uint8_t>& image) {
    uint32_t sum = 2166136261u;
    for (uint8_t byte : image) sum = (sum ^ byte) * 16777619u;
    return sum;
}

// The image the stored macros make now; none when they could not be read.
std::optional<std::vector<uint8_t>> StoredMacroImage() {
    std::vector<uint8_t> image(MacroImageWriter::kMacroImageBytes, 0);
    int used = 0;
    if (!MacroImageWriter::BuildMacroImage(image.data(), &used)) return std::nullopt;
    return image;
}

// Texts of "KB.DIALOG".
constexpr int kMacrosLeftOutTitleText = 1740;
constexpr int kMacrosLeftOutText = 1741;
// Names listed in the message at most; more are shown as an ellipsis.
constexpr size_t kListedMacroNames = 10;
}  // namespace

std::optional<std::vector<MacroRecord>> MacroImageWriter::BuildMacroImage(uint8_t* image, int* used) {
    std::memset(image, 0, kMacroImageBytes);
    *used = kOffsetTableBytes;
    std::optional<MacroLayout> read = LayOutMacros();
    if (!read) return std::nullopt;
    MacroLayout& layout = *read;
    std::vector<MacroRecord> leftOut;
    for (size_t i = 0; i < layout.macros.size(); ++i) {
        int position = layout.offsets[i];
        if (position == 0) {
            leftOut.push_back(*layout.macros[i]);
            continue;
        }
        image[i * 2] = static_cast<uint8_t>(position & 0xFF);
        image[i * 2 + 1] = static_cast<uint8_t>(position >> 8);
        const auto& steps = layout.steps[i];
        if (steps.empty()) std::memcpy(image + position, kEmptyMacroStep, kMacroStepBytes);
        for (size_t s = 0; s < steps.size(); ++s) {
            EncodeMacroStep(*steps[s], s + 1 == steps.size(), image + position);
            position += kMacroStepBytes;
        }
    }
    *used = layout.used;
    return leftOut;
}

std::map<int, std::pair<int, int>> MacroImageWriter::MacrosInImage() {
    std::map<int, std::pair<int, int>> macros;
    std::optional<MacroLayout> read = LayOutMacros();
    if (!read) return macros;
    MacroLayout& layout = *read;
    for (size_t i = 0; i < layout.macros.size(); ++i) {
        // The key plays it as often as the macro page shows (a macro from a file keeps
        // its play times, and link_count 0).
        const int playTimes = std::clamp(layout.macros[i]->play_times, 1, stored_ranges::kMaxPlayTimes);
        if (layout.offsets[i] != 0) macros[layout.macros[i]->macro_id] = {static_cast<int>(i), playTimes};
    }
    return macros;
}

bool MacroImageWriter::SendMacros() {
    std::vector<uint8_t> image(kMacroImageBytes, 0);
    int used = 0;
    std::optional<std::vector<MacroRecord>> built = BuildMacroImage(image.data(), &used);
    if (!built) {
        // Not sent: the keyboard keeps what it holds, which stays unknown here.
        m_due.MarkDue(DueWrites::kMacros);
        return false;
    }
    std::vector<MacroRecord> leftOut = std::move(*built);
    m_leftOutCount = static_cast<int>(leftOut.size());
    int pieces = used / kKeyboardReportData + 1;
    const bool written = FramedSequence(
        [&] { return WriteKeyboardPieces(kWriteMacros, 0, image.data(), pieces, used - kKeyboardReportData * (used / kKeyboardReportData)); });
    if (written) {
        RememberWrittenImage(ImageCheckSum(image));
        m_imageOnKeyboard = std::move(image);
        m_due.MarkWritten(DueWrites::kMacros);
    } else {
        // What the keyboard holds now is not known, part of it may be this image's.
        RememberWrittenImage(std::nullopt);
        m_imageOnKeyboard.reset();
        m_due.MarkDue(DueWrites::kMacros);
    }
    TellMacrosLeftOut(leftOut);
    return written;
}

bool MacroImageWriter::KeyboardHoldsStoredMacros() const {
    if (!m_imageOnKeyboard) return false;
    const std::optional<std::vector<uint8_t>> image = StoredMacroImage();
    return image && *image == *m_imageOnKeyboard;
}

bool MacroImageWriter::KeyboardHoldsMacrosWrittenHere() const {
    if (!m_writtenHere) return false;
    const std::optional<std::vector<uint8_t>> image = StoredMacroImage();
    return image && ImageCheckSum(*image) == *m_writtenHere;
}

void MacroImageWriter::NewConnection(int entryId) {
    m_imageOnKeyboard.reset();
    m_entryId = entryId;
    m_writtenHere = entryId > 0 ? ReadWrittenMacroImage(entryId) : std::nullopt;
}

void MacroImageWriter::RememberWrittenImage(std::optional<uint32_t> checkSum) {
    if (checkSum == m_writtenHere) return;
    m_writtenHere = checkSum;
    // Before a connect no entry is known: the sum is kept for this run only.
    if (m_entryId > 0) StoreWrittenMacroImage(m_entryId, checkSum);
}

void MacroImageWriter::TellMacrosLeftOut(const std::vector<MacroRecord>& leftOut) {
    std::vector<int> ids;
    for (const MacroRecord& macro : leftOut) ids.push_back(macro.macro_id);
    // Every macro write would repeat the same news: it is told when it changes.
    if (ids == m_reportedLeftOutMacros) return;
    m_reportedLeftOutMacros = ids;
    if (ids.empty()) return;
    CString names;
    for (size_t i = 0; i < leftOut.size() && i <= kListedMacroNames; ++i) {
        if (i > 0) names += L", ";
        names += i < kListedMacroNames ? leftOut[i].name : CString(L"\u2026");
    }
    CString message;
    message.Format(L"%s %s", shell_services::GetLanguageText(L"KB.DIALOG", kMacrosLeftOutText).GetString(), names.GetString());
    m_host->ShowDeviceNotice(message, shell_services::GetLanguageText(L"KB.DIALOG", kMacrosLeftOutTitleText));
}
