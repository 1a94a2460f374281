// Shared set-up of the updater tests: the simulated keyboard with the updater's boot
// loader, short waits, captured warnings, a message pump and a window that records the
// progress messages posted to it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BootLoaderLink.h"
#include "GdiHandles.h"
#include "SimBootLoader.h"
#include "SimKeyboard.h"

namespace brenvik_test {

// The keyboard with the updater's identities: application 0xFEED:0x5ED0, boot loader
// 0xFEED:0x0ED0.
simkbd::BootLoaderIds UpdaterIds();

// A message-only window that records every WM_UPGRADE_PROGRESS posted to it.
class ProgressRecorder {
public:
    ProgressRecorder();
    ~ProgressRecorder();
    HWND window() const { return m_window; }
    // Dispatches what is queued and returns every (progress, step) received so far.
    std::vector<std::pair<int, int>> Drain();

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND m_window = nullptr;
    std::vector<std::pair<int, int>> m_received;
};

class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    simkbd::SimKeyboard& keyboard() { return simkbd::SimKeyboard::Instance(); }
    simkbd::SimBootLoader& loader() { return simkbd::SimBootLoader::Instance(); }
    // The embedded image, as the updater loads it.
    std::vector<uint8_t> EmbeddedImage();
    // The flash memory as it must be after the image was written: the image, then erased bytes.
    static std::vector<uint8_t> Flashed(const std::vector<uint8_t>& image);

    std::vector<std::wstring> m_warnings;
    GdiplusSession m_gdiplus;
};

}  // namespace brenvik_test
