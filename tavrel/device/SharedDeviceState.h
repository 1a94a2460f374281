// The values the UI thread and the keyboard worker both touch, in one place. Every
// member is atomic and says which thread writes it; the other side only reads it
// (m_advancedKeyMask alone is written by both, with the protocol given beside it).
// A value missing here belongs to one thread. The main window holds one of these and
// keeps the members' old names as references to them.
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

struct SharedDeviceState {
    // --- written by the UI thread, read by the worker ---
    std::atomic<int> shownPage{0};         // page switch
    std::atomic<int> restoreTab{0};        // page switch
    // The profile reload on the worker asks the UI thread to set these two.
    std::atomic<int> currentProfile{0};
    std::atomic<int> lightProfile{0};      // with currentProfile
    // The current function layer (layer tabs); the keyboard's layer report and the
    // profile reload ask the UI thread to change it (MakeLayerCurrent).
    std::atomic<int> currentLayer{0};
    std::atomic<int> lightFunc{0};         // config_func of the current light mode
    std::atomic<int> lightMode{0};         // the current light mode value
    std::atomic<int> calibrationRunning{0};   // key calibration runs
    std::atomic<int> debugMode{0};            // live travel is shown
    // The music tab's "no audio device" line is shown; the worker's music step compares
    // it with the visualizer's state.
    std::atomic<bool> noAudioLineShown{false};
    // The profiles chosen in the pages' profile boxes, as the UI thread last published
    // them (after every change of the current profile or of a box's selection): the
    // worker reads these, never the boxes.
    struct SelectedProfiles {
        std::atomic<int> key{0};           // key assignment page (box 75)
        std::atomic<int> advanced{0};      // advanced-key page (box 110)
        std::atomic<int> lighting{0};      // lighting page (box 135)
        std::atomic<int> performance{0};   // performance page (box 262)
    };
    SelectedProfiles selectedProfiles;
    // The boot loader's identity, from the UI thread's hot plug.
    std::atomic<int> bootLoaderVid{0};
    std::atomic<int> bootLoaderPid{0};

    // --- written by the worker, read by the UI thread ---
    std::atomic<BYTE> connected{0};        // connect
    std::atomic<BYTE> ready{0};            // connect
    std::atomic<int> deviceIndex{0};       // connect: the device selection it remembered
    std::atomic<int> firmwarePending{0};   // 1 while a downloaded firmware is flashed
    // The layout's "brightness_max" (100 until a layout gives one): every brightness
    // sent stays within it, and the lighting rows made for a profile start at it.
    static constexpr int kDefaultBrightnessMax = 100;
    std::atomic<int> brightnessMax{kDefaultBrightnessMax};   // layout load
    std::atomic<int> rgbKeyboard{1};       // layout load: the keyboard has RGB lighting

    // --- written by both ---
    // Advanced-key tables due (AdvancedKeyMask bits): the UI thread adds the bits of the
    // tables it changed (fetch_or); the worker takes the due bits (exchange) before it
    // reads the rows, gives back those of the tables it did not write completely
    // (fetch_or), and marks every table due after a connect and for a profile apply.
    std::atomic<int> advancedKeyMask{0};
};
