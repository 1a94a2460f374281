// The signal of an interface's input through a handle of the program's own, shown on a
// message pipe whose messages stand for input reports: each message is one report, and
// the pipe's other end going is the interface going.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "OverlappedInputSignal.h"
#include "UniqueHandle.h"

namespace {

constexpr size_t kReportLength = 65;

class OverlappedInputSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring name = L"\\\\.\\pipe\\tavrel-input-signal-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(GetTickCount64());
        keyboard.Reset(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_MESSAGE | PIPE_WAIT, 1,
                                        64 * kReportLength, 0, 0, nullptr));
        ASSERT_TRUE(keyboard);
        KernelHandle reader(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
        ASSERT_TRUE(reader);
        signal = std::make_unique<OverlappedInputSignal>(std::move(reader), kReportLength);
    }

    void Send(int reports = 1) {
        const std::vector<unsigned char> report(kReportLength, 0xA1);
        for (int i = 0; i < reports; ++i) {
            DWORD written = 0;
            ASSERT_TRUE(WriteFile(keyboard.Get(), report.data(), static_cast<DWORD>(report.size()), &written, nullptr));
        }
    }
    bool Signalled(DWORD milliseconds = 0) const { return WaitForSingleObject(signal->Event(), milliseconds) == WAIT_OBJECT_0; }

    KernelHandle keyboard;
    std::unique_ptr<OverlappedInputSignal> signal;
};

}  // namespace

// Reports that came before a Rearm are forgotten by it, however many; the first one after
// it signals and the signal stays until the next Rearm; the other end going signals too,
// and the signal is then no longer had.
TEST_F(OverlappedInputSignalTest, RearmForgetsTheReportsBeforeItAndTheNextReportOrTheEndSignals) {
    ASSERT_TRUE(signal->Rearm());
    EXPECT_FALSE(Signalled(20)) << "nothing was sent";
    Send();
    EXPECT_TRUE(Signalled(1000));
    EXPECT_TRUE(Signalled()) << "the signal stays until the next Rearm";

    for (int reports : {1, 3, 40}) {
        SCOPED_TRACE(reports);
        Send(reports);
        ASSERT_TRUE(signal->Rearm());
        EXPECT_FALSE(Signalled(20)) << "the copies before the Rearm were collected";
        Send();
        EXPECT_TRUE(Signalled(1000));
        ASSERT_TRUE(signal->Rearm());
    }

    keyboard.Reset();
    EXPECT_TRUE(Signalled(1000)) << "the interface went";
    EXPECT_FALSE(signal->Rearm());
}
