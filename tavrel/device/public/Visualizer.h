// The music visualizer: captures what the computer plays (a loopback capture of the
// default output device), turns it into a 64-band spectrum and draws it as a 256 x 64
// frame of colour words (red in bits 0-7, green 8-15, blue 16-23), spectrum bars in a
// foreground pattern over a background pattern. Music lighting samples the front frame.
//
// Threads: the frame thread owns the capture clients, the analysis and the drawing and
// holds FrameLock() for each step; it publishes whether a stream is open (IsCapturing).
// Other threads change the five settings (draw mode, back mode, back brightness,
// amplitude, device) under FrameLock(), ask for a reopen (OpenDevice, the default-device
// notification), and read the front frame under FrameLock() too (ReadFrontFrame): the
// frame thread's next swap makes the front frame the one it draws into.
#pragma once

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CThreadBasic.h"
#include "ComRef.h"
#include "ScopedLock.h"

// How the values of a captured packet are stored.
enum class AudioSampleKind { Float32, Pcm16, Pcm24, Pcm32, Unsupported };

class Visualizer : public IMMNotificationClient {
public:
    static constexpr int kColumns = 256;
    static constexpr int kRows = 64;
    static constexpr int kPixels = kColumns * kRows;
    static constexpr int kPatternCount = 21;
    // Creates the device enumerator (the default is CoCreateInstance of the system's).
    using EnumeratorFactory = std::function<HRESULT(IMMDeviceEnumerator** enumerator)>;

    Visualizer();
    virtual ~Visualizer();
    Visualizer(const Visualizer&) = delete;
    Visualizer& operator=(const Visualizer&) = delete;

    // IUnknown: the object belongs to its owner, so references are not counted.
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    // IMMNotificationClient.
    STDMETHODIMP OnDeviceStateChanged(LPCWSTR, DWORD) override { return S_OK; }
    STDMETHODIMP OnDeviceAdded(LPCWSTR) override { return S_OK; }
    STDMETHODIMP OnDeviceRemoved(LPCWSTR) override { return S_OK; }
    // A new default output endpoint for the console role: asks the frame thread to list it
    // and open it.
    STDMETHODIMP OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR deviceId) override;
    STDMETHODIMP OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }

    // Replaces the way the device enumerator is created; call before Initialize.
    void SetEnumeratorFactory(EnumeratorFactory factory);

    // Lists the device, sets the defaults, builds the windows and the ramp and opens the
    // device of index m_nDevice.
    void Initialize();
    // Starts the frame thread; it runs until the object is destroyed and analyses only
    // while the analysis is switched on and a capture stream is open: otherwise it sleeps
    // with no timeout until the analysis is switched on, a device changes or the object
    // is destroyed.
    void Start();
    // Initialize without the devices, then Start with the analysis off until music
    // lighting is the shown light mode (the first connect does this once). The frame
    // thread lists the devices and opens the capture when the analysis is first switched
    // on: a program that never shows music lighting never loads the audio system.
    void StartWithAnalysisOff();
    // (Re)opens the capture of device m_nDevice. Once the frame thread runs, the thread
    // performs the reopen before its next step.
    void OpenDevice();
    // One analysis step: decay, drain the capture, window, transform, bands, averaging,
    // smoothing. Run by the frame thread under FrameLock().
    void ProcessAudio();
    // Fills a layer with pattern 0-20 at brightness 0-100; other patterns leave it as it is.
    void DrawFrame(int pattern, int brightness, uint32_t* layer) const;

    CriticalSection& FrameLock() { return m_frameLock; }
    // Hands the complete frame (64 rows of 256 words, row 0 at the top) to `read` under the
    // frame lock (any thread): the frame thread neither swaps nor draws into it meanwhile.
    // `read` must be short and take no other lock.
    void ReadFrontFrame(const std::function<void(const uint32_t* frame)>& read);
    const float* ShownLevels() const { return m_shown; }
    // Frames completed since the thread started.
    unsigned FramesDrawn() const { return m_framesDrawn.load(); }
    size_t DeviceCount() const { return m_devices.size(); }
    const std::wstring& DeviceName(size_t index) const { return m_deviceNames[index]; }
    // A capture stream is open (any thread: published by the frame thread).
    bool IsCapturing() const { return m_capturing.load(std::memory_order_acquire); }
    // Switches the analysis on or off (any thread). Switching it on wakes the sleeping
    // frame thread at once: the thread keeps no timer while the analysis is off.
    void SetAnalysisEnabled(bool enabled);
    bool AnalysisEnabled() const { return m_enabled.load() != 0; }

    // Band level of each frame column (0-1).
    float m_levels[kColumns] = {};
    int m_nAmplitude = 270;
    int m_nAverageKind = 1;     // 0 blocks, 1 moving average, others none
    int m_nAverageWidth = 8;
    int m_nWindowType = 1;      // 1 Hann, 2 Hamming, 3 Blackman, others none
    int m_nDecay = 80;          // percent kept from one frame to the next
    int m_nDevice = 0;
    float m_fHueStep = 500.0f;  // hue advance per frame x 100
    int m_nBackBrightness = 100;
    int m_nBackMode = 0;
    float m_fRampBase = 0.04f;
    float m_fRampSlope = 0.5f;
    float m_fSmoothing = 1.0f;
    int m_nDrawMode = 17;
    float m_fHue = 0.0f;
    std::atomic<uint8_t> m_bRunning{0};

private:
    struct MixFormatDeleter {
        void operator()(WAVEFORMATEX* format) const { CoTaskMemFree(format); }
    };

    void ResetSettings();
    void BuildWindows();
    void BuildRamp();
    bool CreateEnumerator();
    void BuildDeviceList();
    void ListDefaultEndpoint();
    void ReleaseDevices();
    void OpenDeviceNow();
    void CloseCapture();
    void RunPendingDeviceWork();
    void DrainCapture();
    void AddPacket(const BYTE* data, UINT32 frames, bool silent);
    void PushSample(float value);
    void Analyse();
    void Run();
    void ComposeFrame();

    static AudioSampleKind KindOf(const WAVEFORMATEX* format);

    // Background layer, foreground layer and the two output frames, in one block kept off
    // the stack of whoever embeds the visualizer.
    std::unique_ptr<uint32_t[]> m_pixels;
    uint32_t* m_backLayer;
    uint32_t* m_foreLayer;
    uint32_t* m_frames[2];
    std::atomic<const uint32_t*> m_frontFrame;
    uint32_t* m_backFrame;

    std::vector<std::wstring> m_deviceNames;
    std::vector<ComRef<IMMDevice>> m_devices;
    std::vector<uint8_t> m_captureFlags;   // 1: capture endpoint, 0: output captured in loopback

    ComRef<IAudioClient> m_audioClient;
    ComRef<IAudioCaptureClient> m_captureClient;
    std::unique_ptr<WAVEFORMATEX, MixFormatDeleter> m_mixFormat;
    AudioSampleKind m_sampleKind = AudioSampleKind::Unsupported;
    std::vector<float> m_packetValues;     // one packet converted to floats (grows only)

    std::thread m_thread;
    KernelHandle m_wakeEvent;              // set to end the thread's waits at once
    KernelHandle m_pendingEvent;           // auto-reset: a device change, a reopen or a switch-on
    std::atomic<uint8_t> m_enabled{0};     // the analysis is switched on
    std::atomic<bool> m_capturing{false};  // m_captureClient is set

    float m_hann[kColumns] = {};
    float m_hamming[kColumns] = {};
    float m_blackman[kColumns] = {};
    // Sample history: 256 samples, each stored twice in consecutive places, oldest first.
    float m_history[2 * kColumns] = {};
    float m_shown[kColumns] = {};
    float m_ramp[kColumns] = {};
    float m_work[2 * kColumns] = {};

    EnumeratorFactory m_enumeratorFactory;
    ComRef<IMMDeviceEnumerator> m_enumerator;
    bool m_notificationsRegistered = false;
    bool m_threadStarted = false;
    bool m_reopenPending = false;          // under m_frameLock
    bool m_devicesDue = false;             // under m_frameLock: listed at the first switch-on
    std::atomic<bool> m_defaultChangePending{false};
    std::atomic<unsigned> m_framesDrawn{0};
    CriticalSection m_frameLock;
};

// Integer HSV to a colour word; hue in degrees (taken modulo 360 as an unsigned number).
uint32_t HsvToRgb(int hue, uint8_t saturation, uint8_t value);
