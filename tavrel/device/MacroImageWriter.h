// The macro image: every stored macro with its steps laid out in the keyboard's macro
// table and written in one go, and the user told which macros found no room.
//
// Threads. Belongs to the device session on the worker: the left-out list is written
// there only. BuildMacroImage and MacrosInImage read the database and hold no state.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "MacroRecord.h"

class DeviceSessionHost;

class MacroImageWriter {
public:
    // The macro image: offset table and steps.
    static constexpr int kMacroImageBytes = 3584;
    static constexpr int kMacroTableEntries = 32;
    static constexpr int kMacroStepBytes = 4;

    explicit MacroImageWriter(DeviceSessionHost& host) : m_host(host) {}
    MacroImageWriter(const MacroImageWriter&) = delete;
    MacroImageWriter& operator=(const MacroImageWriter&) = delete;

    // Every macro with its steps. Answers the number of macros left out because the
    // image had no room for them (beyond 32 macros, or steps that do not fit); the user
    // is told once which ones they are.
    int SendMacros();
    // Zeroes `image` (kMacroImageBytes) and fills it; `used` gets the offset after the
    // last step. Answers the macros left out, in list order.
    static std::vector<MacroRecord> BuildMacroImage(uint8_t* image, int* used);
    // The macros the image holds: macro id -> (index in the list of all macros,
    // link_count). A key playing any other macro keeps its default record.
    static std::map<int, std::pair<int, int>> MacrosInImage();

private:
    // Tells the user which macros the macro image left out, unless they were told of
    // the same ones last time.
    void TellMacrosLeftOut(const std::vector<MacroRecord>& leftOut);

    DeviceSessionHost& m_host;
    // Ids of the left-out macros the user was last told of (empty: none).
    std::vector<int> m_reportedLeftOutMacros;
};
