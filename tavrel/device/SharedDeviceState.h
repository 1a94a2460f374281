// The values the UI thread and the keyboard worker both touch, in one place. Every
// value is atomic and its accessor says which thread writes it; the other side only
// reads it (AdvancedKeyMask alone is written by both, with the protocol given beside it).
// A value missing here belongs to one thread. The main window holds one of these and
// keeps the values' old names as references to them.
#pragma once

#include <windows.h>

#include <atomic>

// Bits of the advanced-key send mask: which tables are due.
enum AdvancedKeyMask : int {
    kSendDksTable = 1,
    kSendSixByteTable = 2,
    kSendTglTable = 4,
    kSendAllAdvancedTables = 7,
};

class SharedDeviceState {
public:
    // The profiles chosen in the pages' profile boxes, as the UI thread last published
    // them (after every change of the current profile or of a box's selection): the
    // worker reads these, never the boxes.
    struct SelectedProfiles {
        std::atomic<int> key{0};           // key assignment page (box 75)
        std::atomic<int> advanced{0};      // advanced-key page (box 110)
        std::atomic<int> lighting{0};      // lighting page (box 135)
        std::atomic<int> performance{0};   // performance page (box 262)
    };
    // The layout's "brightness_max" until a layout gives one.
    static constexpr int kDefaultBrightnessMax = 100;

    // --- written by the UI thread, read by the worker (atomic loads) ---
    // The page shown and the tab to restore: written by the page switch.
    std::atomic<int>& ShownPage() { return m_shownPage; }
    std::atomic<int>& RestoreTab() { return m_restoreTab; }
    // The current profile and the lighting profile that goes with it: the profile reload
    // on the worker asks the UI thread to set them.
    std::atomic<int>& CurrentProfile() { return m_currentProfile; }
    std::atomic<int>& LightProfile() { return m_lightProfile; }
    // The current function layer (layer tabs); the keyboard's layer report and the
    // profile reload ask the UI thread to change it (MakeLayerCurrent).
    std::atomic<int>& CurrentLayer() { return m_currentLayer; }
    // The config_func bits and the value of the current light mode, written by the
    // lighting page (and by a profile apply on the worker, from the database, before it
    // sends them).
    std::atomic<int>& LightFunc() { return m_lightFunc; }
    std::atomic<int>& LightMode() { return m_lightMode; }
    // Key calibration runs; live travel is shown (the performance page).
    std::atomic<int>& CalibrationRunning() { return m_calibrationRunning; }
    std::atomic<int>& DebugMode() { return m_debugMode; }
    // The music tab's "no audio device" line is shown; the worker's music step compares
    // it with the visualizer's state.
    std::atomic<bool>& NoAudioLineShown() { return m_noAudioLineShown; }
    // The pages' selected profiles, published by the UI thread (PublishSelectedProfiles).
    SelectedProfiles& Selected() { return m_selectedProfiles; }
    // The boot loader's identity, from the UI thread's hot plug.
    std::atomic<int>& BootLoaderVid() { return m_bootLoaderVid; }
    std::atomic<int>& BootLoaderPid() { return m_bootLoaderPid; }

    // --- written by the worker, read by the UI thread (atomic loads) ---
    // The keyboard is connected and ready: written by the connect.
    std::atomic<BYTE>& Connected() { return m_connected; }
    std::atomic<BYTE>& Ready() { return m_ready; }
    // The device selection the connect remembered.
    std::atomic<int>& DeviceIndex() { return m_deviceIndex; }
    // 1 while a downloaded firmware is flashed.
    std::atomic<int>& FirmwarePending() { return m_firmwarePending; }
    // The layout's "brightness_max" (kDefaultBrightnessMax until a layout gives one),
    // written by the layout load: every brightness sent stays within it, and the
    // lighting rows made for a profile start at it.
    std::atomic<int>& BrightnessMax() { return m_brightnessMax; }
    // The keyboard has RGB lighting, written by the layout load.
    std::atomic<int>& RgbKeyboard() { return m_rgbKeyboard; }

    // --- written by both ---
    // Advanced-key tables due (AdvancedKeyMask bits): the UI thread adds the bits of the
    // tables it changed (fetch_or); the worker takes the due bits (exchange) before it
    // reads the rows, gives back those of the tables it did not write completely
    // (fetch_or), and marks every table due after a connect and for a profile apply.
    std::atomic<int>& AdvancedKeyMask() { return m_advancedKeyMask; }

private:
    std::atomic<int> m_shownPage{0};
    std::atomic<int> m_restoreTab{0};
    std::atomic<int> m_currentProfile{0};
    std::atomic<int> m_lightProfile{0};
    std::atomic<int> m_currentLayer{0};
    std::atomic<int> m_lightFunc{0};
    std::atomic<int> m_lightMode{0};
    std::atomic<int> m_calibrationRunning{0};
    std::atomic<int> m_debugMode{0};
    std::atomic<bool> m_noAudioLineShown{false};
    SelectedProfiles m_selectedProfiles;
    std::atomic<int> m_bootLoaderVid{0};
    std::atomic<int> m_bootLoaderPid{0};
    std::atomic<BYTE> m_connected{0};
    std::atomic<BYTE> m_ready{0};
    std::atomic<int> m_deviceIndex{0};
    std::atomic<int> m_firmwarePending{0};
    std::atomic<int> m_brightnessMax{kDefaultBrightnessMax};
    std::atomic<int> m_rgbKeyboard{1};
    std::atomic<int> m_advancedKeyMask{0};
};
