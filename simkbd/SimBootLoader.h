// The simulated keyboard's HID boot loader. Installed into SimKeyboard, it adds the
// keyboard's application interface (usage page 1, usage 0) that takes the enter-boot
// report; that report makes the keyboard "restart": its normal interfaces vanish and the
// boot-loader interface (usage page 0xFF00, usage 1, 1024-byte reports) appears.
//
// Boot-loader block (1024 bytes written, byte 0 the report id 0; unlisted bytes 0):
//   erase   81 07 | vendor id LE16 | product id LE16       (must be the boot loader's ids)
//   program 80 n  | offset LE32 | n bytes (n = 1..32)       needs a preceding erase
//   verify  82 n  | offset LE32 | n bytes                  compares with the flash memory
//   end     83 01
//   final   84 01                                          then restarts into the application
// Reply: 1023 bytes (the report id dropped); bytes 0 and 1 are 0 on success, byte 2
// echoes the command. A refused block answers 01 00.
//
// Enter-boot report (to the application interface): 5F 06 at bytes 1-2, 01 at byte 5,
// 51 at byte 9, every other byte 0. It gets no reply: the keyboard restarts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SimKeyboard.h"

namespace simkbd {

constexpr int kBlockSize = 1024;        // boot-loader report with the report id
constexpr int kBlockReplySize = 1023;   // what a read returns after the report id is dropped
constexpr size_t kBootFlashSize = 819200;
constexpr uint8_t kErasedByte = 0xFF;
constexpr uint8_t kOldFirmwareByte = 0x5A;  // what the flash holds before the first erase

// How an injected fault answers.
enum class BootFault {
    ErrorByte0,  // reply 01 00
    ErrorByte1,  // reply 00 01
    NoReply,     // no reply at all: the read times out
};

struct BootLoaderIds {
    uint16_t applicationVendorId = 0xFEED;
    uint16_t applicationProductId = 0x5ED0;  // the keyboard's own ids
    uint16_t bootVendorId = 0xFEED;
    uint16_t bootProductId = 0x0E70;
};

class SimBootLoader {
public:
    static SimBootLoader& Instance();

    // Installs the boot loader into SimKeyboard::Instance() (call after its Reset): the
    // keyboard runs its application and has the extra application interface; the flash
    // holds old firmware (kOldFirmwareByte); no faults; nothing recorded.
    void Reset(const BootLoaderIds& ids = {});

    // Mode switches, as the keyboard would do them itself.
    void EnterBootLoader();          // what the enter-boot report does
    void RestartIntoApplication();   // what the final command does
    bool InBootLoader() const;
    // A keyboard that ignores the enter-boot report (never reaches its boot loader).
    void SetIgnoreEnterBoot(bool ignore);
    // Whether the final command restarts the keyboard (after its reply was read). On by default.
    void SetRestartAfterFinal(bool restart);

    // Faults, each used once. Chunk indexes count the program (or verify) blocks since
    // the last erase, from 0.
    void FailErase(BootFault fault = BootFault::ErrorByte1);
    void FailProgramChunk(int index, BootFault fault = BootFault::ErrorByte1);
    void FailVerifyChunk(int index, BootFault fault = BootFault::ErrorByte1);
    void FailEnd(BootFault fault = BootFault::ErrorByte1);
    void FailFinal(BootFault fault = BootFault::ErrorByte1);

    // What arrived: every block written to the boot loader (1024 bytes, report id at 0),
    // and every report written to the application interface.
    std::vector<std::vector<uint8_t>> Received() const;
    std::vector<std::vector<uint8_t>> ReceivedCommands(uint8_t command) const;
    std::vector<std::vector<uint8_t>> ApplicationReports() const;
    void ClearReceived();

    // The flash memory (kBootFlashSize bytes) and the boot loader's progress.
    std::vector<uint8_t> Flash() const;
    bool Erased() const;
    bool Ended() const;
    bool Finished() const;

    std::string BootLoaderPath() const;
    std::string ApplicationPath() const;
    BootLoaderIds Ids() const;

private:
    SimBootLoader() = default;
    struct Fault {
        bool armed = false;
        int index = 0;
        BootFault kind = BootFault::ErrorByte1;
    };
    void OnApplicationReport(const std::vector<uint8_t>& written);
    void OnBlock(const std::vector<uint8_t>& written);
    bool FaultFires(Fault& fault, int index, uint8_t command);
    void Answer(uint8_t command, bool ok, bool restartAfter);

    BootLoaderIds m_ids;
    bool m_installed = false;
    bool m_inBootLoader = false;
    bool m_ignoreEnterBoot = false;
    bool m_restartAfterFinal = true;
    bool m_erased = false;
    bool m_ended = false;
    bool m_finished = false;
    int m_programIndex = 0;
    int m_verifyIndex = 0;
    Fault m_eraseFault, m_programFault, m_verifyFault, m_endFault, m_finalFault;
    std::vector<uint8_t> m_flash;
    std::vector<std::vector<uint8_t>> m_received;
    std::vector<std::vector<uint8_t>> m_applicationReports;
    std::vector<InterfaceInfo> m_applicationInterfaces;  // while in the boot loader
};

}  // namespace simkbd
