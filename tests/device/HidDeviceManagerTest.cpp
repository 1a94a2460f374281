// The HID device manager against the simulated keyboard: exact bytes on the wire,
// acknowledgement paths, enumeration and selection, information text and version.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "HidDeviceManager.h"
#include "InterfaceReportLengths.h"
#include "SimKeyboard.h"
#include "UniqueHandle.h"

// Readable failure messages for the string type.
void PrintTo(const CString& text, std::ostream* os) {
    std::wstring w = text.str();
    *os << '"' << std::string(w.begin(), w.end()) << '"';
}

using simkbd::InterfaceInfo;
using simkbd::SimKeyboard;

namespace {

constexpr int kKeyboardEntry = 101;
constexpr int kOtherEntry = 102;

std::string Path(const char* name) {
    return std::string("\\\\?\\hid#") + name + "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

InterfaceInfo Interface(const char* name, uint16_t vid, uint16_t pid, const wchar_t* product, int in, int out,
                        bool command = true) {
    InterfaceInfo i;
    i.path = Path(name);
    i.vendorId = vid;
    i.productId = pid;
    i.releaseNumber = 0x0105;
    i.usagePage = 0xFF00;
    i.usage = 1;
    i.product = product;
    i.inputReportLength = in;
    i.outputReportLength = out;
    i.commandInterface = command;
    return i;
}

using Bytes = std::array<uint8_t, kKeyboardReportSize>;

Bytes Request(uint8_t command, std::vector<uint8_t> data = {}, uint16_t address = 0) {
    Bytes r{};
    r[1] = 0x55;
    r[2] = command;
    r[5] = static_cast<uint8_t>(data.size());
    r[6] = static_cast<uint8_t>(address & 0xFF);
    r[7] = static_cast<uint8_t>(address >> 8);
    for (size_t i = 0; i < data.size() && i < 56; ++i) r[9 + i] = data[i];
    return r;
}

class HidDeviceManagerTest : public ::testing::Test {
protected:
    HidDeviceManager& manager = HidDeviceManager::GetInstance();
    SimKeyboard& keyboard = SimKeyboard::Instance();

    void SetUp() override {
        keyboard.Reset();
        Forget();
        static bool registered = false;
        if (!registered) {
            manager.AddDevice({0xFEED, 0x5ED0, L"", kKeyboardEntry});
            manager.AddDevice({0x1234, 0x0001, L"Other Board", kOtherEntry});
            registered = true;
        }
        manager.SetSelectedEntryId(kKeyboardEntry);
    }
    void TearDown() override { Forget(); }

    void Forget() {
        manager.SetOpen(true);
        manager.CloseAll();
        manager.SetSelectedEntryId(0);
    }
    // What the worker's connect does.
    void Connect() {
        manager.CloseAll();
        manager.OpenAllDevices();
        manager.SetOpen(true);
        keyboard.ClearReceived();
    }
    std::vector<HidDeviceRecord*> AllRecords() {
        int selected = manager.GetSelectedEntryId();
        manager.SetSelectedEntryId(0);
        std::vector<HidDeviceRecord*> records;
        manager.CollectSelectedRecords(records);
        manager.SetSelectedEntryId(selected);
        return records;
    }
};

// ---- checksum and framing ----

TEST_F(HidDeviceManagerTest, ChecksumCoversBytesFiveToTheEndOfTheSentReport) {
    Connect();
    struct Case {
        const char* name;
        Bytes request;
        bool sixtyFour;
        uint8_t checksum;
    };
    Bytes sum300 = Request(0x11);
    sum300[5] = 100;   // 100 + 200 = 300
    sum300[64] = 200;
    Bytes full = Request(0x11, std::vector<uint8_t>(56, 0xFF), 0xFFFF);
    full[5] = 0xFF;
    full[8] = 0xFF;   // 60 bytes of 0xFF: 15300 % 256
    Bytes stale = Request(0x01, {1, 2, 3}, 0x0102);
    stale[4] = 0x77;  // whatever the caller left in byte 4 is replaced
    Bytes lastByte = Request(0x11);
    lastByte[63] = 0x20;
    lastByte[64] = 0x10;  // not sent by the 64-byte exchange
    const Case cases[] = {
        {"empty", Request(0x01), false, 0},
        {"sum 300", sum300, false, 44},
        {"all 0xFF", full, false, 196},
        {"stale byte 4", stale, false, 3 + 1 + 2 + 1 + 2 + 3},
        {"64-byte, byte 64 left out", lastByte, true, 0x20},
        {"64-byte, sum 300 without byte 64", sum300, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.ClearReceived();
        Bytes buffer = c.request;
        bool ok = c.sixtyFour ? manager.ExchangeReport64(buffer.data()) : manager.ExchangeReport(buffer.data());
        auto received = keyboard.Received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].bytes[4], c.checksum);
        EXPECT_TRUE(received[0].valid);
        Bytes sent = c.request;
        sent[4] = c.checksum;
        if (c.sixtyFour) sent[64] = 0;  // padding added by the HID layer
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), received[0].bytes.begin()));
        EXPECT_TRUE(ok);
        EXPECT_EQ(buffer[0], 0xAA);
    }
}

TEST_F(HidDeviceManagerTest, KeyboardIgnoresAWrongChecksum) {
    Connect();
    Bytes bad = Request(0x01, {9});
    bad[4] = 8;
    ASSERT_EQ(hid_write(manager.GetDevice(), bad.data(), bad.size()), 65);
    uint8_t reply[65] = {};
    EXPECT_EQ(hid_read_timeout(manager.GetDevice(), reply, sizeof(reply), 30), 0);
    auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(received[0].valid);
}

// ---- acknowledgement paths ----

TEST_F(HidDeviceManagerTest, AcknowledgedAtOnceCopiesTheReplyBack) {
    Connect();
    Bytes buffer = Request(0x01, {0x11, 0x22}, 0x1234);
    ASSERT_TRUE(manager.ExchangeReport(buffer.data()));
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[1], 0x01);  // reply bytes sit one lower than the request's
    EXPECT_EQ(buffer[4], 2);
    EXPECT_EQ(buffer[5], 0x34);
    EXPECT_EQ(buffer[6], 0x12);
    EXPECT_EQ(buffer[8], 0x11);
    EXPECT_EQ(buffer[9], 0x22);
    EXPECT_EQ(keyboard.Received().size(), 1u);
}

TEST_F(HidDeviceManagerTest, OtherInputReportsBeforeTheAcknowledgementAreSkipped) {
    Connect();
    keyboard.QueueInput({0x01, 0x02, 0x03});  // a key-travel report waiting in the queue
    keyboard.QueueInput({0x55, 0x01});
    Bytes buffer = Request(0x01, {0x42});
    ASSERT_TRUE(manager.ExchangeReport(buffer.data()));
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[8], 0x42);
    EXPECT_EQ(keyboard.Received().size(), 1u);  // no resend
}

TEST_F(HidDeviceManagerTest, AcknowledgedOnlyAfterTheResend) {
    Connect();
    keyboard.DropAck(0x01, 0, 1);
    Bytes buffer = Request(0x01, {7, 8});
    ASSERT_TRUE(manager.ExchangeReport(buffer.data()));
    EXPECT_EQ(buffer[0], 0xAA);
    EXPECT_EQ(buffer[8], 7);
    auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].bytes, received[1].bytes);  // the same request sent again
}

TEST_F(HidDeviceManagerTest, NeverAcknowledgedGivesUpWithTheRequestInTheBuffer) {
    Connect();
    keyboard.SetSilent(true);
    Bytes buffer = Request(0x01, {5, 6}, 0x0200);
    Bytes expected = buffer;
    expected[4] = 2 + 2 + 5 + 6;  // the checksum is the only byte the exchange writes
    DWORD start = GetTickCount();
    EXPECT_FALSE(manager.ExchangeReport(buffer.data()));
    DWORD elapsed = GetTickCount() - start;
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(keyboard.Received().size(), 2u);  // the request and one resend
    // A whole second for each send's answer.
    EXPECT_GE(elapsed, 1900u);
    EXPECT_LT(elapsed, 6000u);
}

TEST_F(HidDeviceManagerTest, NoExchangeWithoutOpenFlagOrDevice) {
    Connect();
    manager.SetOpen(false);
    Bytes buffer = Request(0x01);
    EXPECT_FALSE(manager.ExchangeReport(buffer.data()));
    EXPECT_FALSE(manager.ExchangeReport64(buffer.data()));
    EXPECT_EQ(buffer, Request(0x01));
    EXPECT_EQ(manager.GetFirmwareVersion(), CString(L"0.0"));

    manager.SetOpen(true);
    manager.SetSelectedEntryId(555);  // no record of this entry
    EXPECT_EQ(manager.GetDevice(), nullptr);
    EXPECT_FALSE(manager.ExchangeReport(buffer.data()));
    EXPECT_FALSE(manager.ExchangeReport64(buffer.data()));
    EXPECT_TRUE(keyboard.Received().empty());
}

// A keyboard that vanishes without a removal message: the first write or read that
// hidapi refuses marks the connection lost, and nothing more goes to the wire until the
// next connect.
TEST_F(HidDeviceManagerTest, ARefusedWriteOrReadMarksTheConnectionLostUntilTheNextConnect) {
    struct Case {
        const char* name;
        bool (*exchange)(HidDeviceManager&);
        int refusedWrites;   // the write and its one retry
    };
    const Case cases[] = {
        {"65-byte exchange", [](HidDeviceManager& m) { Bytes b = Request(0x09, {1, 2}); return m.ExchangeReport(b.data()); }, 2},
        {"64-byte exchange", [](HidDeviceManager& m) { Bytes b = Request(0xDE, {}, 56); return m.ExchangeReport64(b.data()); }, 2},
        {"input poll", [](HidDeviceManager& m) { Bytes b{}; return m.ReadInput(b.data(), 10) > 0; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.Reset();
        Connect();
        EXPECT_FALSE(manager.IsDeviceLost());
        keyboard.Unplug();
        EXPECT_FALSE(c.exchange(manager));
        EXPECT_TRUE(manager.IsDeviceLost());
        EXPECT_EQ(keyboard.RefusedWrites(), c.refusedWrites);
        for (int i = 0; i < 5; ++i) {
            Bytes b = Request(0x01);
            EXPECT_FALSE(manager.ExchangeReport(b.data()));
            EXPECT_FALSE(manager.ExchangeReport64(b.data()));
            EXPECT_EQ(manager.ReadInput(b.data(), 10), 0);
        }
        EXPECT_EQ(keyboard.RefusedWrites(), c.refusedWrites) << "nothing more was written";
        EXPECT_EQ(manager.GetFirmwareVersion(), CString(L"0.0"));

        keyboard.Plug();
        Connect();
        EXPECT_FALSE(manager.IsDeviceLost());
        Bytes b = Request(0x01);
        EXPECT_TRUE(manager.ExchangeReport(b.data()));
    }
}

// ---- waiting for the keyboard's own reports ----

// The wait ends when a report comes (queued from another thread: nothing polls
// meanwhile), when the keyboard goes, or when the wake event is signalled. A report that
// is there when the wait begins ends it at once (the wake is kept for the next wait) and
// is held for the next poll; one read before the wait does not end it. With the connection
// lost there is nothing to wait for.
TEST_F(HidDeviceManagerTest, TheWaitForInputEndsWithAReportTheKeyboardGoingOrTheWake) {
    using Wait = HidDeviceManager::InputWait;
    KernelHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    Connect();
    Bytes b{};
    EXPECT_EQ(manager.WaitForInput(wake.Get(), 20), Wait::kTimedOut) << "the connect's answer was read before";

    std::thread keyboardSide([&] {
        Sleep(50);
        keyboard.QueueInput(simkbd::LayerChangeInput(1, 2));
    });
    EXPECT_EQ(manager.WaitForInput(wake.Get(), INFINITE), Wait::kInput);
    keyboardSide.join();
    EXPECT_EQ(manager.WaitForInput(wake.Get(), 0), Wait::kInput) << "the report is still there";
    ASSERT_TRUE(manager.TakeHeldInput(b.data()));
    EXPECT_EQ(b[0], kInputLayerChange);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(manager.WaitForInput(wake.Get(), 20), Wait::kTimedOut) << "the report was taken";

    keyboard.QueueInput(simkbd::LayerChangeInput(2, 2));
    ASSERT_GT(manager.ReadInput(b.data(), 0), 0);
    EXPECT_EQ(manager.WaitForInput(wake.Get(), 20), Wait::kTimedOut) << "a report read before the wait";

    SetEvent(wake.Get());
    EXPECT_EQ(manager.WaitForInput(wake.Get(), INFINITE), Wait::kWoken);
    keyboard.QueueInput(simkbd::LayerChangeInput(0, 2));
    SetEvent(wake.Get());
    EXPECT_EQ(manager.WaitForInput(wake.Get(), INFINITE), Wait::kInput) << "the report there first";
    ASSERT_TRUE(manager.TakeHeldInput(b.data()));
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(manager.WaitForInput(wake.Get(), INFINITE), Wait::kWoken) << "the wake is kept";

    std::thread unplugging([&] {
        Sleep(50);
        keyboard.Unplug();
    });
    EXPECT_EQ(manager.WaitForInput(wake.Get(), INFINITE), Wait::kInput);
    unplugging.join();
    EXPECT_EQ(manager.ReadInput(b.data(), 0), -1);
    EXPECT_TRUE(manager.IsDeviceLost());
    EXPECT_EQ(manager.WaitForInput(wake.Get(), INFINITE), Wait::kNoInputWait) << "the connection is lost";
}

// The keyboard sends one report at a time around the moment the worker's step, after a
// poll that found nothing, begins its wait: however the two meet, the wait ends with the
// report and never sleeps over it.
TEST_F(HidDeviceManagerTest, AReportThatComesAsTheWaitBeginsEndsIt) {
    using Wait = HidDeviceManager::InputWait;
    constexpr int kRounds = 15000;
    KernelHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    Connect();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::atomic<int> round{0};
    std::atomic<bool> over{false};
    std::thread keyboardSide([&] {
        unsigned random = 12345;
        for (int r = 1; r <= kRounds; ++r) {
            while (round.load() < r) {
                if (over) return;
                YieldProcessor();
            }
            // The report comes 0 to 120 microseconds after the step began its wait.
            random = random * 1103515245u + 12345u;
            LARGE_INTEGER start, now;
            QueryPerformanceCounter(&start);
            const LONGLONG spin = frequency.QuadPart * static_cast<LONGLONG>((random >> 8) % 120) / 1000000;
            do QueryPerformanceCounter(&now);
            while (now.QuadPart - start.QuadPart < spin);
            keyboard.QueueInput(simkbd::LayerChangeInput(1, 2));
        }
    });
    int sleptRound = 0;
    Bytes b{};
    for (int r = 1; r <= kRounds && sleptRound == 0; ++r) {
        EXPECT_EQ(manager.ReadInput(b.data(), 0), 0);   // the step's poll
        round = r;
        if (manager.WaitForInput(wake.Get(), 300) == Wait::kTimedOut) sleptRound = r;
        if (!manager.TakeHeldInput(b.data()) && manager.ReadInput(b.data(), 1000) <= 0) {
            ADD_FAILURE() << "round " << r << ": the report was not read";
            break;
        }
    }
    over = true;
    keyboardSide.join();
    EXPECT_EQ(sleptRound, 0) << "the wait of this round slept over its report";
}

// ---- the 64-byte exchange ----

// An answer that never comes: the request is sent once more, and the answer to that
// send is taken; without it the exchange gives up.
TEST_F(HidDeviceManagerTest, SixtyFourByteExchangeSendsOnceMoreThenGivesUp) {
    Connect();
    struct Case {
        int dropped;
        bool ok;
        size_t sends;
    };
    for (Case c : {Case{0, true, 1}, Case{1, true, 2}, Case{2, false, 2}}) {
        SCOPED_TRACE(c.dropped);
        keyboard.Reset();
        keyboard.RegisterCommand(0x0A, [](simkbd::CommandContext& ctx) { ctx.reply[8] = 0x99; });
        keyboard.DropAck(0x0A, 0, c.dropped);
        Bytes buffer = Request(0x0A, {}, 0x0038);
        Bytes request = buffer;
        request[4] = 0x38;
        EXPECT_EQ(manager.ExchangeReport64(buffer.data()), c.ok);
        auto received = keyboard.ReceivedCommands(0x0A);
        EXPECT_EQ(received.size(), c.sends);
        for (const auto& r : received) EXPECT_TRUE(std::equal(request.begin(), request.end(), r.bytes.begin()));
        if (c.ok) {
            EXPECT_EQ(buffer[0], 0xAA);
            EXPECT_EQ(buffer[8], 0x99);
        } else {
            EXPECT_EQ(buffer, request);
        }
    }
}

// ---- answers that are late, repeated or behind a report of the keyboard's own ----

// An answer that is late but comes within a second: the request went once, whichever
// exchange, and the answer is taken.
TEST_F(HidDeviceManagerTest, ALateAnswerIsWaitedForWithoutSendingAgain) {
    struct Case {
        const char* name;
        bool sixtyFour;
        int latencyMs;
    };
    const Case cases[] = {
        {"64-byte, 70 ms", true, 70},   {"64-byte, 300 ms", true, 300}, {"64-byte, 800 ms", true, 800},
        {"65-byte, 70 ms", false, 70},  {"65-byte, 300 ms", false, 300}, {"65-byte, 800 ms", false, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard.Reset();
        Connect();
        keyboard.SetAnswerLatency(c.latencyMs);
        const std::vector<uint8_t> map = keyboard.Memory(simkbd::kDefaultKeyMapMemory, 0);
        Bytes buffer = Request(0x07, {}, 56);
        buffer[5] = 56;
        ASSERT_TRUE(c.sixtyFour ? manager.ExchangeReport64(buffer.data()) : manager.ExchangeReport(buffer.data()));
        EXPECT_TRUE(std::equal(buffer.begin() + 8, buffer.begin() + 64, map.begin() + 56));
        EXPECT_EQ(keyboard.ReceivedCommands(0x07).size(), 1u);
    }
    keyboard.Reset();
}


TEST_F(HidDeviceManagerTest, OnlyTheAnswerToItsOwnRequestEndsTheWait) {
    struct Case {
        const char* name;
        bool sixtyFour;
        int latencyMs;
        bool duplicate;   // the first piece's answer arrives twice
        bool slip;        // a layer change arrives ahead of the first piece's answer
    };
    const Case cases[] = {
        {"64-byte, answers later than one read", true, 70, false, false},
        {"64-byte, answers later than two reads", true, 120, false, false},
        {"65-byte, duplicated answer", false, 0, true, false},
        {"64-byte, duplicated answer", true, 0, true, false},
        {"65-byte, layer change first", false, 0, false, true},
        {"64-byte, layer change first", true, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connect();
        keyboard.SetAnswerLatency(c.latencyMs);
        if (c.duplicate) keyboard.DuplicateAnswer(0x07, 0);
        if (c.slip) keyboard.SlipInputBeforeAnswer(0x07, 0, simkbd::LayerChangeInput(1, 2));
        const std::vector<uint8_t> map = keyboard.Memory(simkbd::kDefaultKeyMapMemory, 0);
        // Three pieces of the default map, each answered with the bytes at its address.
        for (uint16_t address : {0, 56, 112}) {
            SCOPED_TRACE(address);
            Bytes buffer = Request(0x07, {}, address);
            buffer[5] = 56;
            ASSERT_TRUE(c.sixtyFour ? manager.ExchangeReport64(buffer.data()) : manager.ExchangeReport(buffer.data()));
            EXPECT_EQ(buffer[1], 0x07);
            EXPECT_EQ(buffer[4], 56);
            EXPECT_EQ(buffer[5] | (buffer[6] << 8), address);
            EXPECT_TRUE(std::equal(buffer.begin() + 8, buffer.begin() + 64, map.begin() + address));
        }
        // The keyboard's own report waits for the next poll; the request was not sent again.
        Bytes held{};
        if (c.slip) {
            EXPECT_EQ(keyboard.ReceivedCommands(0x07).size(), 3u);
            ASSERT_TRUE(manager.TakeHeldInput(held.data()));
            EXPECT_EQ(std::vector<int>(held.begin(), held.begin() + 4), (std::vector<int>{0xA1, 1, 2, 0}));
        }
        EXPECT_FALSE(manager.TakeHeldInput(held.data()));
        keyboard.Reset();
    }
}

// ---- enumeration and selection ----

TEST_F(HidDeviceManagerTest, OpensOnlyRegisteredInterfacesWithFullLengthReports) {
    keyboard.SetInterfaces({
        Interface("vid_feed&pid_5ed0&mi_00", 0xFEED, 0x5ED0, L"Koru", 9, 2, false),      // boot keyboard
        Interface("vid_1234&pid_0001&mi_00", 0x1234, 0x0001, L"Other Board", 65, 65),   // entry 102 by name
        Interface("vid_feed&pid_5ed0&mi_01", 0xFEED, 0x5ED0, L"Koru", 65, 65),          // entry 101, any name
        Interface("vid_1234&pid_0001&mi_01", 0x1234, 0x0001, L"Other", 65, 65),         // name differs
        Interface("vid_0bad&pid_0001", 0x0BAD, 0x0001, L"", 65, 65),                    // not registered
        Interface("vid_feed&pid_5ed0&mi_02", 0xFEED, 0x5ED0, L"Koru", 65, 64),          // short output
        Interface("vid_feed&pid_5ed0&mi_03", 0xFEED, 0x5ED0, L"Koru", 64, 65),          // short input
        Interface("vid_feed&pid_5ed0&mi_04", 0xFEED, 0x5ED0, L"Koru", 65, 65),
    });
    keyboard.SetReleaseNumber(0x0207);
    int openBefore = simkbd::OpenDeviceCount();
    manager.OpenAllDevices();
    manager.SetOpen(true);

    auto records = AllRecords();
    struct Expected {
        const char* name;
        uint16_t vid;
        const wchar_t* product;
        int entry;
    };
    const Expected expected[] = {
        {"vid_1234&pid_0001&mi_00", 0x1234, L"Other Board", kOtherEntry},
        {"vid_feed&pid_5ed0&mi_01", 0xFEED, L"Koru", kKeyboardEntry},
        {"vid_feed&pid_5ed0&mi_04", 0xFEED, L"Koru", kKeyboardEntry},
    };
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(records[i]->index, static_cast<int>(i));
        EXPECT_EQ(records[i]->path, Path(expected[i].name));
        EXPECT_EQ(records[i]->vendorId, expected[i].vid);
        EXPECT_EQ(records[i]->productString, CString(expected[i].product));
        EXPECT_EQ(records[i]->entryId, expected[i].entry);
        EXPECT_EQ(records[i]->releaseNumber, 0x0207);
        EXPECT_EQ(records[i]->state, 0);
        EXPECT_EQ(records[i]->presence, 1);
        EXPECT_TRUE(records[i]->infoText.IsEmpty());
        EXPECT_NE(records[i]->device.Get(), nullptr);
    }
    // Interfaces with short reports were closed again.
    EXPECT_EQ(simkbd::OpenDeviceCount() - openBefore, 3);

    // Each recorded interface was asked for its information text, all zero but 55 03.
    auto queries = keyboard.ReceivedCommands(0x03);
    ASSERT_EQ(queries.size(), 3u);
    simkbd::Report query{};
    query[1] = 0x55;
    query[2] = 0x03;
    for (size_t i = 0; i < queries.size(); ++i) {
        EXPECT_EQ(queries[i].path, records[i]->path);
        EXPECT_EQ(queries[i].bytes, query);
    }

    EXPECT_EQ(manager.FindOpenRecord(0xFEED, 0x5ED0, L"", 0), 1);
    EXPECT_EQ(manager.FindOpenRecord(0x1234, 0x0001, L"Other Board", 0), 1);
    EXPECT_EQ(manager.FindOpenRecord(0x1234, 0x0001, L"Other", 0), -1);
    EXPECT_EQ(manager.FindOpenRecord(0xFEED, 0x5ED0, L"", 1), -1);

    manager.CloseAll();
    EXPECT_EQ(simkbd::OpenDeviceCount(), openBefore);
    EXPECT_FALSE(manager.IsOpen());
}

// Where the arrival of the keyboard's input cannot be watched (the interface does not open
// for reading beside hidapi), the interfaces are still chosen by their HID capabilities,
// the exchange runs with the same bytes, and the idle wait leaves the keyboard to the poll.
TEST_F(HidDeviceManagerTest, WithoutAWatchOfTheInputTheSameInterfacesAreChosenAndTheWaitPolls) {
    using Wait = HidDeviceManager::InputWait;
    keyboard.SetInterfaces({
        Interface("vid_feed&pid_5ed0&mi_00", 0xFEED, 0x5ED0, L"Koru", 9, 2, false),   // boot keyboard
        Interface("vid_feed&pid_5ed0&mi_01", 0xFEED, 0x5ED0, L"Koru", 65, 65),
        Interface("vid_feed&pid_5ed0&mi_02", 0xFEED, 0x5ED0, L"Koru", 65, 64),       // short output
    });
    keyboard.RefuseInputWatch(true);
    Connect();
    const auto records = AllRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->path, Path("vid_feed&pid_5ed0&mi_01"));

    Bytes exchanged = Request(0x01, {1, 2, 3}, 0x0102);
    ASSERT_TRUE(manager.ExchangeReport(exchanged.data()));
    const auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, records[0]->path);
    Bytes sent = Request(0x01, {1, 2, 3}, 0x0102);
    sent[4] = 3 + 1 + 2 + 1 + 2 + 3;
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), received[0].bytes.begin()));
    EXPECT_EQ(exchanged[0], 0xAA);

    KernelHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    EXPECT_EQ(manager.WaitForInput(wake.Get(), 0), Wait::kNoInputWait);
}

// The system's HID capabilities of a path that is no HID interface give no lengths: such
// an interface is refused.
TEST(InterfaceReportLengths, APathThatIsNoHidInterfaceHasNoLengths) {
    wchar_t folder[MAX_PATH]{};
    wchar_t file[MAX_PATH]{};
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    ASSERT_NE(GetTempFileNameW(folder, L"hrl", 0, file), 0u);
    std::string utf8;
    for (const wchar_t* c = file; *c; ++c) utf8 += static_cast<char>(*c);
    EXPECT_FALSE(ReadSystemReportLengths(utf8.c_str()));
    DeleteFileW(file);
    EXPECT_FALSE(ReadSystemReportLengths(utf8.c_str()));
    EXPECT_FALSE(ReadSystemReportLengths(""));
    EXPECT_FALSE(ReadSystemReportLengths(nullptr));
}

TEST_F(HidDeviceManagerTest, SelectionPicksRecordsAndTheDevice) {
    keyboard.SetInterfaces({
        Interface("vid_feed&pid_5ed0&mi_01", 0xFEED, 0x5ED0, L"Koru", 65, 65),
        Interface("vid_1234&pid_0001&mi_00", 0x1234, 0x0001, L"Other Board", 65, 65),
    });
    std::vector<HidDeviceRecord*> none;
    manager.SetSelectedEntryId(0);
    EXPECT_FALSE(manager.CollectSelectedRecords(none));  // no records: vector untouched
    EXPECT_TRUE(none.empty());
    Connect();
    auto all = AllRecords();
    ASSERT_EQ(all.size(), 2u);

    HidDeviceRecord sentinel;
    std::vector<HidDeviceRecord*> picked{&sentinel};
    manager.SetSelectedEntryId(kOtherEntry);  // a given entry appends its records
    ASSERT_TRUE(manager.CollectSelectedRecords(picked));
    ASSERT_EQ(picked.size(), 2u);
    EXPECT_EQ(picked[0], &sentinel);
    EXPECT_EQ(picked[1], all[1]);
    manager.SetSelectedEntryId(0);  // selection 0 replaces the contents with every record
    ASSERT_TRUE(manager.CollectSelectedRecords(picked));
    EXPECT_EQ(picked, all);
    EXPECT_EQ(manager.GetEntryState(), -1);

    // The current device is found once and kept; a new selection searches again.
    manager.SetSelectedEntryId(kKeyboardEntry);
    EXPECT_EQ(manager.GetCurrentDevice(), nullptr);
    EXPECT_EQ(manager.GetReleaseNumber(), 0);
    EXPECT_EQ(manager.GetDevice(), all[0]->device.Get());
    EXPECT_EQ(manager.GetCurrentDevice(), all[0]->device.Get());
    EXPECT_EQ(manager.GetEntryState(), 0);
    EXPECT_EQ(manager.GetReleaseNumber(), 0x0105);
    manager.SetSelectedEntryId(kOtherEntry);
    EXPECT_EQ(manager.GetDevice(), all[1]->device.Get());

    // Exchanges go to the selected entry's interface.
    Bytes buffer = Request(0x01);
    ASSERT_TRUE(manager.ExchangeReport(buffer.data()));
    auto received = keyboard.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, all[1]->path);
}

// ---- information text and firmware version ----

TEST_F(HidDeviceManagerTest, QueryTextTakesTheReportedLength) {
    Connect();
    struct Case {
        std::string text;
        int length;  // -1: the text's own
        std::wstring expected;
    };
    const Case cases[] = {
        {"VRK128,Mar 07 2024,10:00:00", -1, L"VRK128,Mar 07 2024,10:00:00"},
        {"VRK128,Mar 07 2024,10:00:00", 6, L"VRK128"},
        {std::string(56, 'x'), 60, std::wstring(56, L'x')},  // everything a reply can carry
        {"VRK128,Mar 07 2024", 61, std::wstring()},
        {"VRK128,Mar 07 2024", 0x0100 + 5, std::wstring()},  // the high length byte counts
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.length));
        keyboard.SetInfoText(c.text);
        keyboard.SetInfoTextLength(c.length);
        EXPECT_EQ(manager.QueryText(manager.GetDevice()), CString(c.expected));
    }
}

TEST_F(HidDeviceManagerTest, QueryTextPassesOverAnswersToOtherCommands) {
    Connect();
    // A default-map piece answered twice leaves one answer waiting, and the keyboard
    // reports a layer change before the information reply.
    keyboard.DuplicateAnswer(0x07, 0);
    Bytes piece = Request(0x07);
    piece[5] = 56;
    ASSERT_TRUE(manager.ExchangeReport64(piece.data()));
    keyboard.QueueInput(simkbd::LayerChangeInput(1, 0));
    EXPECT_EQ(manager.QueryText(manager.GetDevice()), CString(L"VRK128,Mar 07 2024,10:00:00"));
    EXPECT_EQ(keyboard.ReceivedCommands(0x03).size(), 1u);
    Bytes held{};
    ASSERT_TRUE(manager.TakeHeldInput(held.data()));
    EXPECT_EQ(held[0], 0xA1);
}

TEST_F(HidDeviceManagerTest, QueryTextOfASilentKeyboardTriesFiveTimes) {
    Connect();
    keyboard.SetSilent(true);
    EXPECT_TRUE(manager.QueryText(manager.GetDevice()).IsEmpty());
    EXPECT_EQ(keyboard.ReceivedCommands(0x03).size(), 5u);
    EXPECT_TRUE(manager.QueryText(nullptr).IsEmpty());
}

// A keyboard that answers the information query after the first read, within the pause
// before the next send, is asked once: the connect's query and the version's take the
// answer to the one send.
TEST_F(HidDeviceManagerTest, ASlowKeyboardIsAskedForItsInformationOnce) {
    simkbd::Report query{};
    query[1] = 0x55;
    query[2] = 0x03;
    for (int latencyMs : {200, 500, 800}) {
        SCOPED_TRACE(latencyMs);
        keyboard.Reset();
        keyboard.SetInfoText("VRK128,Mar 07 2024,10:00:00");
        keyboard.SetReleaseNumber(0x105);
        keyboard.SetAnswerLatency(latencyMs);
        manager.CloseAll();
        manager.OpenAllDevices();
        manager.SetOpen(true);
        auto queries = keyboard.ReceivedCommands(0x03);
        ASSERT_EQ(queries.size(), 1u) << "the connect's query";
        EXPECT_EQ(queries[0].bytes, query);
        keyboard.ClearReceived();
        manager.GetDevice();
        EXPECT_EQ(manager.GetFirmwareVersion(), CString(L"V1.05(2024-03-07)"));
        queries = keyboard.ReceivedCommands(0x03);
        ASSERT_EQ(queries.size(), 1u) << "the version's query";
        EXPECT_EQ(queries[0].bytes, query);
    }
    keyboard.Reset();
}

TEST_F(HidDeviceManagerTest, FirmwareVersionFromReleaseNumberAndDatePart) {
    struct Case {
        const char* text;
        uint16_t release;
        int length;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"VRK128,Mar 07 2024,10:00:00", 0x105, -1, L"V1.05(2024-03-07)"},
        {"abc,Jan 5 2023,x", 0x105, -1, L"V1.05(2023-01-05)"},
        {"Marble,Dec 24 2023,x", 0x210, -1, L"V2.10(2023-12-24)"},  // "Mar" in the model name
        {"Decoder,Aug 31 2025,x", 0x1234, -1, L"V1.34(2025-08-31)"},
        {"NoCommasHere Mar", 0x105, -1, L"V1.05(0000-01-00)"},
        {"OnlyOne,Mar 07 2024", 0x105, -1, L"V1.05(0000-01-00)"},
        {"VRK,Nov2024,x", 0x7, -1, L"V7.7(2024-11-00)"},  // no space: day from the start
        {"VRK,Sep 09 2024,x", 0x0, -1, L"V0.0(2024-09-09)"},
        {"VRK128,Mar 07 2024,10:00:00", 0x105, 61, L"0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        keyboard.Reset();
        keyboard.SetInfoText(c.text);
        keyboard.SetInfoTextLength(c.length);
        keyboard.SetReleaseNumber(c.release);
        Connect();
        EXPECT_EQ(manager.GetFirmwareVersion(), CString(L"0.0"));  // no exchange since the selection
        manager.GetDevice();
        EXPECT_EQ(manager.GetFirmwareVersion(), CString(c.expected));
    }
}

TEST_F(HidDeviceManagerTest, MonthFromTextTakesTheFirstMonthInCalendarOrder) {
    EXPECT_EQ(HidDeviceManager::MonthFromText(L"Dec 01 2024"), 12);
    EXPECT_EQ(HidDeviceManager::MonthFromText(L"Mar and Jan"), 1);
    EXPECT_EQ(HidDeviceManager::MonthFromText(L"mar 01 2024"), 1);  // case-sensitive
    EXPECT_EQ(HidDeviceManager::MonthFromText(L""), 1);
}

}  // namespace
