/*
 * Brings the updater's process-wide state to a known start for a test and collects the progress it
 * reports. SetUp and TearDown work on singletons that outlive the fixture, so whatever a test
 * hooks in has to be taken out again. Progress travels through the recorder's message queue: Proc
 * stores a message only once it is dispatched, by Drain or by another message loop on the same
 * thread.
 */
#include "BrenvikTestSupport.h"

namespace brenvik_test {

simkbd::BootLoaderIds UpdaterIds() {
    simkbd::BootLoaderIds ids;
    ids.applicationVendorId = 0xFEED;
    ids.applicationProductId = 0x5ED0;
    ids.bootVendorId = 0xFEED;
    ids.bootProductId = 0x0ED0;
    return ids;
}

ProgressRecorder::ProgressRecorder() {
    // The static initialiser registers the class once per process; later recorders reuse the name.
    static const wchar_t* kClass = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &ProgressRecorder::Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"BrenvikTestProgressRecorder";
        RegisterClassW(&windowClass);
        return windowClass.lpszClassName;
    }();
    m_window = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
    // Proc finds its recorder through this pointer, so it must be set before a progress message is
    // dispatched; until then self is null and the message is dropped.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ProgressRecorder::~ProgressRecorder() {
    if (m_window) DestroyWindow(m_window);
}

// Must run on the thread that created the window, because PeekMessageW sees only the calling
// thread's queue. The list is not emptied, so a second call returns the earlier entries again.
std::vector<std::pair<int, int>> ProgressRecorder::Drain() {
    MSG msg;
    while (PeekMessageW(&msg, m_window, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return m_received;
}

LRESULT CALLBACK ProgressRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == brenvik::WM_UPGRADE_PROGRESS) {
        auto* self = reinterpret_cast<ProgressRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self) self->m_received.emplace_back(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void UpdaterTest::SetUp() {
    keyboard().Reset();
    loader().Reset(UpdaterIds());
    auto& timing = brenvik::Timing();
    // Back to the defaults first, so that a value changed by an earlier test does not survive.
    timing = brenvik::BootTiming{};
    timing.enterBootWaitMs = 20;
    timing.probeWaitMs = 10;
    timing.readTimeoutMs = 200;
    auto& context = brenvik::UpgradeContext::Instance();
    context.SetWindow(nullptr);
    context.SetImageLoader({});
    // The sink holds this fixture's pointer; TearDown replaces it before the fixture goes away.
    context.SetWarningSink([this](const std::wstring& text) { m_warnings.push_back(text); });
}

void UpdaterTest::TearDown() {
    brenvik::HidDeviceHolder::Instance().Close();
    auto& context = brenvik::UpgradeContext::Instance();
    context.SetWindow(nullptr);
    context.SetImageLoader({});
    context.SetWarningSink({});
}

std::vector<uint8_t> UpdaterTest::EmbeddedImage() {
    brenvik::FirmwareImage image = brenvik::LoadFirmwareResource();
    if (!image.loaded) return {};
    return std::vector<uint8_t>(image.data, image.data + image.size);
}

std::vector<uint8_t> UpdaterTest::Flashed(const std::vector<uint8_t>& image) {
    // The image must not be longer than kBootFlashSize, since the copy does not check the length.
    std::vector<uint8_t> flash(simkbd::kBootFlashSize, simkbd::kErasedByte);
    std::copy(image.begin(), image.end(), flash.begin());
    return flash;
}

}  // namespace brenvik_test
