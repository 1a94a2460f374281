// The macro image: every stored macro with its steps laid out in the keyboard's macro
// table and written in one go, and the user told which macros found no room.
//
// Threads. Belongs to the device session on the worker: the left-out list, the connected
// entry and what was written to its keyboard are written there only. BuildMacroImage and
// MacrosInImage read the database and hold no state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "MacroRecord.h"
#include "HostSlot.h"

class DeviceSessionHost;
class DueWrites;

class MacroImageWriter {
public:
    // The macro image: offset table and steps.
    static constexpr int kMacroImageBytes = 3584;
    static constexpr int kMacroTableEntries = 32;
    static constexpr int kMacroStepBytes = 4;

    // `due` is the session's record of the tables the keyboard has not taken.
    MacroImageWriter(const HostSlot<DeviceSessionHost>& host, DueWrites& due) : m_host(host), m_due(due) {}
    MacroImageWriter(const MacroImageWriter&) = delete;
    MacroImageWriter& operator=(const MacroImageWriter&) = delete;

    // Every macro with its steps. True when the keyboard took the image; otherwise (also
    // when the macros could not be read, and nothing is sent) the macros stay due. Macros left out because the image had no room for them (beyond 32
    // macros, or steps that do not fit) are counted (LeftOutCount) and the user is told
    // once which ones they are.
    [[nodiscard]] bool SendMacros();
    // The macros the last SendMacros left out.
    int LeftOutCount() const { return m_leftOutCount; }
    // Whether the keyboard holds the image the stored macros make now: the last one it
    // took on this connection equals it. False while nothing was taken since the connect.
    bool KeyboardHoldsStoredMacros() const;
    // Whether the macros at the places of the keyboard's macro table are this computer's:
    // the image this computer last wrote to the keyboard of the connected entry (in this
    // run or an earlier one) is the one the stored macros make now. False when it wrote
    // none there, its last write was not taken, or the stored macros changed since (a
    // settings database made anew, another one's data folder).
    bool KeyboardHoldsMacrosWrittenHere() const;
    // A new connection, to the keyboard of device entry `entryId`: what its macro memory
    // holds is not known on this connection; what this computer last wrote to it is
    // taken from where it was kept.
    void NewConnection(int entryId);
    // Zeroes `image` (kMacroImageBytes) and fills it; `used` gets the offset after the
    // last step. Answers the macros left out, in list order; none when the macros could
    // not be read (the image is then not to be sent).
    static std::optional<std::vector<MacroRecord>> BuildMacroImage(uint8_t* image, int* used);
    // The macros the image holds: macro id -> (index in the list of all macros, how
    // often a key plays it: play_times, 1 to 99). A key playing any other macro keeps
    // its default record.
    static std::map<int, std::pair<int, int>> MacrosInImage();

private:
    // Tells the user which macros the macro image left out, unless they were told of
    // the same ones last time.
    void TellMacrosLeftOut(const std::vector<MacroRecord>& leftOut);

    const HostSlot<DeviceSessionHost>& m_host;
    DueWrites& m_due;
    int m_leftOutCount = 0;
    // Keeps what the keyboard took as the one this computer wrote to the connected entry.
    void RememberWrittenImage(std::optional<uint32_t> checkSum);

    // The image the keyboard took last on this connection.
    std::optional<std::vector<uint8_t>> m_imageOnKeyboard;
    // The connected device entry (0 before a connect), and the check sum of the image
    // this computer last wrote to its keyboard, kept beside its due tables.
    int m_entryId = 0;
    std::optional<uint32_t> m_writtenHere;
    // Ids of the left-out macros the user was last told of (empty: none).
    std::vector<int> m_reportedLeftOutMacros;
};
