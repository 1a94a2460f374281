#include "FlasherTestSupport.h"

#include <cwchar>
#include <mutex>
#include <thread>

#include "FirmwareImage.h"
#include "JoinWhilePumping.h"
#include "ShellServices.h"
#include "SimCh375.h"

namespace flasher_test {

namespace {
// Guards g_boxes, since a box may be recorded on a worker while the test thread reads the list.
std::mutex g_boxMutex;
std::vector<ShownBox> g_boxes;

// Copies the texts into the list's own strings and returns 1, the value of IDOK, so the caller
// goes on as if the box had been confirmed.
int RecordBox(HWND owner, const CString& message, const CString& title, int style) {
    std::lock_guard lock(g_boxMutex);
    g_boxes.push_back({owner, static_cast<const wchar_t*>(message), static_cast<const wchar_t*>(title), style});
    return 1;
}

// Only texts of the "KB.DIALOG" section carry their id. Others come back empty, and a message made
// from one is listed as -1 by ShownMessageIds.
CString NumberedText(const wchar_t* section, int id) {
    CString text;
    if (std::wcscmp(section, L"KB.DIALOG") == 0) text.Format(L"#%d", id);
    return text;
}

const wchar_t* kWindowClass = L"FlasherTestProgress";
}  // namespace

void RecordMessageBoxes() {
    std::lock_guard lock(g_boxMutex);
    g_boxes.clear();
    shell_services::SetShowMessageBox(&RecordBox);
    shell_services::SetGetLanguageText(&NumberedText);
}

// Returns a copy made under the lock, so the caller can walk it while more boxes are recorded.
std::vector<ShownBox> ShownBoxes() {
    std::lock_guard lock(g_boxMutex);
    return g_boxes;
}

std::vector<int> ShownMessageIds() {
    std::vector<int> ids;
    for (const auto& box : ShownBoxes()) {
        int id = -1;
        // "#12" gives 12; a text of another form gives -1, so the result keeps one entry per box.
        if (swscanf(box.message.c_str(), L"#%d", &id) != 1) id = -1;
        ids.push_back(id);
    }
    return ids;
}

ProgressWindow::ProgressWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &ProgressWindow::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    // Passing this lets WindowProc tie the window to its object during creation.
    m_window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, this);
}

ProgressWindow::~ProgressWindow() {
    if (m_window) DestroyWindow(m_window);
}

LRESULT CALLBACK ProgressWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The message still goes on to DefWindowProcW, whose TRUE result lets the creation
        // continue.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    if (message == kFlashProgressMessage) {
        auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // Only messages with a zero lParam are recorded; others are answered with 1 all the same.
        if (self && lParam == 0) self->m_progress.push_back(static_cast<int>(wParam));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RunOnWorker(const std::function<void()>& work) {
    std::thread worker(work);
    JoinWhilePumping(worker, INFINITE);
    // Messages posted just before the worker ended may still be queued after the join, so they are
    // dispatched here.
    PumpPending();
}

ImageFile::ImageFile(const Bytes& bytes) {
    // The counter separates files within one process, and the process id separates test processes
    // running side by side.
    static std::atomic<int> counter{0};
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    m_path = std::wstring(folder) + L"flasher_test_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
             std::to_wstring(++counter) + L".bin";
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Opened without sharing, the file must be closed before the flasher can read it.
        CloseHandle(file);
    }
}

ImageFile::~ImageFile() { DeleteFileW(m_path.c_str()); }

std::wstring MissingImagePath() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"flasher_test_missing_" + std::to_wstring(GetCurrentProcessId()) + L".bin";
}

Bytes ImagePattern(size_t size) {
    Bytes bytes(size);
    // The remainder is 0 to 252, so the bytes run from 1 to 253. Adding i / 251 keeps the pattern
    // from repeating every 253 bytes: index 0 gives 1, index 253 gives 2.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(1 + (i * 7 + i / 251) % 253);
    return bytes;
}

Bytes Padded(const Bytes& image) {
    Bytes padded = image;
    // 130 becomes 133 & ~3 = 132, while 128 and 0 stay as they are.
    padded.resize((image.size() + 3) & ~size_t{3}, 0);
    return padded;
}

bool NonDecreasing(const std::vector<int>& values) {
    // Equal neighbours pass, and so does a list with fewer than two values.
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] < values[i - 1]) return false;
    }
    return true;
}

SimulatedChip::SimulatedChip() { SetCh375Chip(this); }
// Leaves the library without a chip, whatever was installed before, so only one of these objects
// should live at a time.
SimulatedChip::~SimulatedChip() { SetCh375Chip(nullptr); }

using simkbd::SimCh375;
HANDLE SimulatedChip::OpenDevice(ULONG index) { return SimCh375::Instance().OpenDevice(index); }
void SimulatedChip::CloseDevice(ULONG index) { SimCh375::Instance().CloseDevice(index); }
ULONG SimulatedChip::GetUsbId(ULONG index) { return SimCh375::Instance().GetUsbId(index); }
const char* SimulatedChip::GetDeviceName(ULONG index) { return SimCh375::Instance().GetDeviceName(index); }
HANDLE SimulatedChip::OpenByName(const char* name) { return SimCh375::Instance().OpenByName(name); }
void SimulatedChip::CloseHandle(HANDLE device) { SimCh375::Instance().CloseHandle(device); }
BOOL SimulatedChip::SetExclusive(HANDLE device, ULONG exclusive) { return SimCh375::Instance().SetExclusive(device, exclusive); }
BOOL SimulatedChip::SetTimeout(HANDLE device, ULONG writeTimeoutMs, ULONG readTimeoutMs) {
    return SimCh375::Instance().SetTimeout(device, writeTimeoutMs, readTimeoutMs);
}
BOOL SimulatedChip::WriteData(HANDLE device, void* buffer, ULONG* length) {
    return SimCh375::Instance().WriteData(device, buffer, length);
}
BOOL SimulatedChip::ReadData(HANDLE device, void* buffer, ULONG* length) {
    return SimCh375::Instance().ReadData(device, buffer, length);
}
BOOL SimulatedChip::SetDeviceNotify(ULONG index, const char* deviceId, Ch375NotifyRoutine routine) {
    return SimCh375::Instance().SetDeviceNotify(index, deviceId, routine);
}

}  // namespace flasher_test
