// Shared pieces of the flasher tests: recorded message boxes, a window that collects the
// progress messages, image files, and the simulated CH375 chip behind the chip library.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Ch375Library.h"

namespace flasher_test {

using Bytes = std::vector<uint8_t>;

// One message box the device link asked for. The recorded language texts are "#<id>".
struct ShownBox {
    HWND owner = nullptr;
    std::wstring message;
    std::wstring title;
    int style = -1;
};

// Installs recorders for the message box and the language texts.
void RecordMessageBoxes();
std::vector<ShownBox> ShownBoxes();
// The text ids of the messages shown, in order.
std::vector<int> ShownMessageIds();

// A message-only window on the test thread that collects the progress percentages.
class ProgressWindow {
public:
    ProgressWindow();
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    HWND Handle() const { return m_window; }
    const std::vector<int>& Progress() const { return m_progress; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window = nullptr;
    std::vector<int> m_progress;
};

// Runs the work on a thread of its own, as the worker runs a flash, while this thread
// dispatches the messages posted to its windows; returns after the work ended and the
// messages it posted were dispatched.
void RunOnWorker(const std::function<void()>& work);

// An image file in the temporary folder with a name no other test uses; deleted again.
class ImageFile {
public:
    explicit ImageFile(const Bytes& bytes);
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// A path where no file exists.
std::wstring MissingImagePath();

// `size` bytes of a pattern without zero or 0xFF bytes (so padding and erased bytes stand out).
Bytes ImagePattern(size_t size);
// The image as the flashers send it: padded with zero bytes to a multiple of 4.
Bytes Padded(const Bytes& image);

// Percentages are never lower than the one before.
bool NonDecreasing(const std::vector<int>& values);

// The simulated CH375 chip as the chip library's back end while a test runs.
class SimulatedChip final : public Ch375Chip {
public:
    SimulatedChip();
    ~SimulatedChip() override;
    HANDLE OpenDevice(ULONG index) override;
    void CloseDevice(ULONG index) override;
    ULONG GetUsbId(ULONG index) override;
    const char* GetDeviceName(ULONG index) override;
    HANDLE OpenByName(const char* name) override;
    void CloseHandle(HANDLE device) override;
    BOOL SetExclusive(HANDLE device, ULONG exclusive) override;
    BOOL SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs) override;
    BOOL WriteData(HANDLE device, void* buffer, ULONG* length) override;
    BOOL ReadData(HANDLE device, void* buffer, ULONG* length) override;
    BOOL SetDeviceNotify(ULONG index, const char* deviceId, Ch375NotifyRoutine routine) override;
};

}  // namespace flasher_test
