// The values the UI thread and the keyboard worker both touch, in one place. Every value
// says which thread writes it and checks each write against that (ThreadRule.h): a write
// from another thread is reported as a fault. The other side only reads (atomic loads).
// The advanced-key send mask alone is changed by both, through the two calls that say how.
// A value missing here belongs to one thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <optional>

#include "PageId.h"
#include "ThreadRule.h"
#include "UnsentChanges.h"

// Bits of the advanced-key send mask: which tables are due.
enum AdvancedKeyMask : int {
    kSendDksTable = 1,
    kSendSixByteTable = 2,
    kSendTglTable = 4,
    kSendAllAdvancedTables = 7,
};

class SharedDeviceState {
public:
    using Writer = thread_rule::Writer;
    template <class T, Writer W>
    using Value = thread_rule::SharedValue<T, W>;
    using UiInt = Value<int, Writer::kUi>;
    using WorkerInt = Value<int, Writer::kWorker>;

    // The profiles chosen in the pages' profile boxes, as the UI thread last published
    // them (after every change of the current profile or of a box's selection): the
    // worker reads these, never the boxes.
    struct SelectedProfiles {
        int key = 0;           // key assignment page (box 75)
        int advanced = 0;      // advanced-key page (box 110)
        int lighting = 0;      // lighting page (box 135)
        int performance = 0;   // performance page (box 262)

        // Each profile as a table is built from it: none (not 0) while the pages have
        // selected none, so that nothing is built from an unselected state.
        std::optional<int> Key() const { return Chosen(key); }
        std::optional<int> Advanced() const { return Chosen(advanced); }
        std::optional<int> Lighting() const { return Chosen(lighting); }
        std::optional<int> Performance() const { return Chosen(performance); }

    private:
        static std::optional<int> Chosen(int profile) { return profile > 0 ? std::optional<int>(profile) : std::nullopt; }
    };
    // The layout's "brightness_max" until a layout gives one.
    static constexpr int kDefaultBrightnessMax = 100;

    // Made on the UI thread (the one the values it owns are written on).
    SharedDeviceState() = default;
    SharedDeviceState(const SharedDeviceState&) = delete;
    SharedDeviceState& operator=(const SharedDeviceState&) = delete;

    // The threads of the window: the worker tells when it runs (DeviceWorker).
    thread_rule::Threads& Threads() { return m_threads; }

    // --- written by the UI thread, read by the worker ---
    // The page shown (a PageId) and the tab to restore: written by the page switch.
    UiInt& ShownPage() { return m_shownPage; }
    const UiInt& ShownPage() const { return m_shownPage; }
    UiInt& RestoreTab() { return m_restoreTab; }
    const UiInt& RestoreTab() const { return m_restoreTab; }
    // The current profile and the lighting profile that goes with it: the profile reload
    // on the worker asks the UI thread to set them.
    UiInt& CurrentProfile() { return m_currentProfile; }
    const UiInt& CurrentProfile() const { return m_currentProfile; }
    UiInt& LightProfile() { return m_lightProfile; }
    const UiInt& LightProfile() const { return m_lightProfile; }
    // The current function layer (layer tabs); the keyboard's layer report and the
    // profile reload ask the UI thread to change it (MakeLayerCurrent).
    UiInt& CurrentLayer() { return m_currentLayer; }
    const UiInt& CurrentLayer() const { return m_currentLayer; }
    // The config_func bits and the value of the current light mode, written by the
    // lighting page; a profile apply on the worker asks the UI thread to publish the
    // stored ones (PublishStoredLightMode) before it sends them.
    UiInt& LightFunc() { return m_lightFunc; }
    const UiInt& LightFunc() const { return m_lightFunc; }
    UiInt& LightMode() { return m_lightMode; }
    const UiInt& LightMode() const { return m_lightMode; }
    // Key calibration runs; live travel is shown (the performance page).
    UiInt& CalibrationRunning() { return m_calibrationRunning; }
    const UiInt& CalibrationRunning() const { return m_calibrationRunning; }
    UiInt& DebugMode() { return m_debugMode; }
    const UiInt& DebugMode() const { return m_debugMode; }
    // The music tab's "no audio device" line is shown; the worker's music step compares
    // it with the visualizer's state.
    Value<bool, Writer::kUi>& NoAudioLineShown() { return m_noAudioLineShown; }
    const Value<bool, Writer::kUi>& NoAudioLineShown() const { return m_noAudioLineShown; }
    // The pages' selected profiles, published by the UI thread (PublishSelectedProfiles).
    SelectedProfiles Selected() const;
    void PublishSelected(const SelectedProfiles& profiles);
    // The boot loader's identity, from the UI thread's hot plug.
    UiInt& BootLoaderVid() { return m_bootLoaderVid; }
    const UiInt& BootLoaderVid() const { return m_bootLoaderVid; }
    UiInt& BootLoaderPid() { return m_bootLoaderPid; }
    const UiInt& BootLoaderPid() const { return m_bootLoaderPid; }

    // --- written by the worker, read by the UI thread ---
    // The keyboard is connected and ready: written by the connect.
    Value<BYTE, Writer::kWorker>& Connected() { return m_connected; }
    const Value<BYTE, Writer::kWorker>& Connected() const { return m_connected; }
    Value<BYTE, Writer::kWorker>& Ready() { return m_ready; }
    const Value<BYTE, Writer::kWorker>& Ready() const { return m_ready; }
    // The device selection the connect remembered.
    WorkerInt& DeviceIndex() { return m_deviceIndex; }
    const WorkerInt& DeviceIndex() const { return m_deviceIndex; }
    // 1 while a downloaded firmware is flashed.
    WorkerInt& FirmwarePending() { return m_firmwarePending; }
    const WorkerInt& FirmwarePending() const { return m_firmwarePending; }
    // The layout's "brightness_max" (kDefaultBrightnessMax until a layout gives one),
    // written by the layout load: every brightness sent stays within it, and the
    // lighting rows made for a profile start at it.
    WorkerInt& BrightnessMax() { return m_brightnessMax; }
    const WorkerInt& BrightnessMax() const { return m_brightnessMax; }
    // The keyboard has RGB lighting, written by the layout load.
    WorkerInt& RgbKeyboard() { return m_rgbKeyboard; }
    const WorkerInt& RgbKeyboard() const { return m_rgbKeyboard; }

    // --- written by both: the advanced-key tables due (AdvancedKeyMask bits) ---
    // Any thread adds the bits of tables whose rows changed (the UI thread's pages), are
    // due after a connect or for a profile apply, or were not written completely (the
    // worker gives them back).
    void MarkAdvancedTablesDue(int tables) { m_advancedKeyMask.fetch_or(tables); }
    // The worker takes the due bits before it reads the rows: a table marked due from
    // then on (its rows may change after the read) stays due for the next write.
    int TakeDueAdvancedTables();
    int DueAdvancedTables() const { return m_advancedKeyMask.load(); }

    // --- marked by the pages, ended by the worker: stored changes not yet written ---
    // The readers of the keyboard's tables store nothing over them (UnsentChanges.h).
    UnsentChanges& Unsent() { return m_unsent; }

private:
    thread_rule::Threads m_threads;   // made first: the values check against it
    UnsentChanges m_unsent;
    UiInt m_shownPage{m_threads, "shown page"};
    UiInt m_restoreTab{m_threads, "tab to restore"};
    UiInt m_currentProfile{m_threads, "current profile"};
    UiInt m_lightProfile{m_threads, "lighting profile"};
    UiInt m_currentLayer{m_threads, "current layer"};
    UiInt m_lightFunc{m_threads, "light functions"};
    UiInt m_lightMode{m_threads, "light mode"};
    UiInt m_calibrationRunning{m_threads, "calibration running"};
    UiInt m_debugMode{m_threads, "debug mode"};
    Value<bool, Writer::kUi> m_noAudioLineShown{m_threads, "no-audio line shown", false};
    UiInt m_selectedKey{m_threads, "selected key profile"};
    UiInt m_selectedAdvanced{m_threads, "selected advanced-key profile"};
    UiInt m_selectedLighting{m_threads, "selected lighting profile"};
    UiInt m_selectedPerformance{m_threads, "selected performance profile"};
    UiInt m_bootLoaderVid{m_threads, "boot loader vendor id"};
    UiInt m_bootLoaderPid{m_threads, "boot loader product id"};
    Value<BYTE, Writer::kWorker> m_connected{m_threads, "connected", 0};
    Value<BYTE, Writer::kWorker> m_ready{m_threads, "ready", 0};
    WorkerInt m_deviceIndex{m_threads, "device index"};
    WorkerInt m_firmwarePending{m_threads, "firmware pending"};
    WorkerInt m_brightnessMax{m_threads, "brightness maximum", kDefaultBrightnessMax};
    WorkerInt m_rgbKeyboard{m_threads, "RGB keyboard", 1};
    std::atomic<int> m_advancedKeyMask{0};
};
