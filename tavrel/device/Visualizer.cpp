// The visualizer's life: defaults, windows and ramp, the frame thread and the composed
// frame.
#include "Visualizer.h"

#include <objbase.h>

#include <cmath>

namespace {

// Joins the COM multithreaded apartment for the life of the object.
class ComApartment {
public:
    ComApartment() : m_joined(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ~ComApartment() {
        if (m_joined) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_joined;
};

constexpr DWORD kFrameWaitMs = 15;

}  // namespace

Visualizer::Visualizer()
    : m_pixels(new uint32_t[4 * kPixels]()),
      m_backLayer(m_pixels.get()),
      m_foreLayer(m_pixels.get() + kPixels),
      m_frames{m_pixels.get() + 2 * kPixels, m_pixels.get() + 3 * kPixels},
      m_frontFrame(m_frames[1]),
      m_backFrame(m_frames[0]),
      m_wakeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_pendingEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

Visualizer::~Visualizer() {
    m_bRunning = 0;
    if (m_wakeEvent) SetEvent(m_wakeEvent.Get());
    if (m_thread.joinable()) m_thread.join();
    if (m_notificationsRegistered && m_enumerator) m_enumerator->UnregisterEndpointNotificationCallback(this);
    CloseCapture();
    ReleaseDevices();
    m_enumerator.Reset();
}

STDMETHODIMP Visualizer::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IMMNotificationClient))) {
        *object = static_cast<IMMNotificationClient*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

void Visualizer::SetEnumeratorFactory(EnumeratorFactory factory) { m_enumeratorFactory = std::move(factory); }

void Visualizer::ResetSettings() {
    m_nAmplitude = 270;
    m_nAverageKind = 1;
    m_nAverageWidth = 8;
    m_nWindowType = 1;
    m_nDecay = 80;
    m_nDevice = 0;
    m_fHueStep = 500.0f;
    m_nBackBrightness = 100;
    m_nBackMode = 0;
    m_fRampBase = 0.04f;
    m_fRampSlope = 0.5f;
    m_fSmoothing = 1.0f;
    m_nDrawMode = 17;
    m_fHue = 0.0f;
}

void Visualizer::BuildWindows() {
    const double pi = 4.0 * std::atan(1.0);
    for (int i = 0; i < kColumns; ++i) {
        const double x = 2.0 * pi * i / kColumns;
        m_hann[i] = static_cast<float>(0.5 * (1.0 - std::cos(x)));
        m_hamming[i] = static_cast<float>(0.54 - 0.46 * std::cos(x));
        m_blackman[i] = static_cast<float>(0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2.0 * x));
    }
}

void Visualizer::BuildRamp() {
    for (int i = 0; i < kColumns; ++i)
        m_ramp[i] = m_fRampBase + m_fRampSlope * static_cast<float>(i) / static_cast<float>(kColumns);
}

void Visualizer::Initialize() {
    ScopedLock lock(m_frameLock);
    if (!m_devicesDue) {
        // The calling thread (the worker) stays in the multithreaded apartment for the
        // run of the program, as the frame thread does.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        BuildDeviceList();
    }
    ResetSettings();
    BuildWindows();
    m_backFrame = m_frames[0];
    m_frontFrame.store(m_frames[1], std::memory_order_release);
    OpenDeviceNow();
    std::fill(std::begin(m_levels), std::end(m_levels), 0.0f);
    BuildRamp();
}

void Visualizer::Start() {
    ScopedLock lock(m_frameLock);
    if (m_threadStarted) return;
    m_bRunning = 1;
    m_threadStarted = true;
    m_thread = std::thread([this] { Run(); });
}

void Visualizer::StartWithAnalysisOff() {
    {
        ScopedLock lock(m_frameLock);
        m_devicesDue = true;
    }
    Initialize();
    Start();
    m_enabled = 0;
}

void Visualizer::Run() {
    ComApartment apartment;
    while (m_bRunning) {
        {
            ScopedLock lock(m_frameLock);
            RunPendingDeviceWork();
        }
        // Off, or nothing to capture: no analysis, no drawing and no timer until music
        // lighting switches the analysis on, a device changes or the object is destroyed
        // (each sets one of the two events, after the state the loop reads above).
        if (!m_enabled || !IsCapturing()) {
            const HANDLE events[] = {m_wakeEvent.Get(), m_pendingEvent.Get()};
            WaitForMultipleObjects(2, events, FALSE, INFINITE);
            continue;
        }
        {
            ScopedLock lock(m_frameLock);
            ProcessAudio();
            if (m_fHue >= 360.0f) m_fHue = 0.0f;
            else if (m_fHue < 0.0f) m_fHue = 360.0f;
            DrawFrame(m_nBackMode, m_nBackBrightness, m_backLayer);
            DrawFrame(m_nDrawMode, 100, m_foreLayer);
            ComposeFrame();
            uint32_t* completed = m_backFrame;
            m_backFrame = const_cast<uint32_t*>(m_frontFrame.load(std::memory_order_relaxed));
            m_frontFrame.store(completed, std::memory_order_release);
            m_fHue += m_fHueStep / 100.0f;
        }
        ++m_framesDrawn;
        WaitForSingleObject(m_wakeEvent.Get(), kFrameWaitMs);
    }
}

void Visualizer::SetAnalysisEnabled(bool enabled) {
    const uint8_t value = enabled ? 1 : 0;
    // Only a switch-on wakes the thread: a switch-off is seen by the running frame loop.
    if (m_enabled.exchange(value) != value && enabled && m_pendingEvent) SetEvent(m_pendingEvent.Get());
}

void Visualizer::ReadFrontFrame(const std::function<void(const uint32_t* frame)>& read) {
    ScopedLock lock(m_frameLock);
    read(m_frontFrame.load(std::memory_order_acquire));
}

void Visualizer::ComposeFrame() {
    for (int column = 0; column < kColumns; ++column) {
        const float level = m_shown[column];
        for (int row = 0; row < kRows; ++row) {
            const int at = row * kColumns + column;
            const bool lit = level > static_cast<float>(kRows - row) / static_cast<float>(kRows);
            m_backFrame[at] = lit ? m_foreLayer[at] : m_backLayer[at];
        }
    }
    // The top row is a bar centred in the frame, driven by the sixth column.
    const float drive = m_shown[5] - 0.05f;
    for (int column = 0; column < kColumns; ++column) {
        const float threshold = column < 128 ? static_cast<float>(127 - column) / 128.0f
                                             : static_cast<float>(column - 128) / 128.0f;
        m_backFrame[column] = drive > threshold ? m_foreLayer[column] : m_backLayer[column];
    }
}
