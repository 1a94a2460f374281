// The visualizer's capture through the fake audio chain (formats, lost devices, device
// changes from another thread), its frame thread, and its behaviour on this machine's
// real audio system, which has no output device.
#include <windows.h>

#include <chrono>
#include <thread>

#include "../support/BenchmarkFigure.h"
#include "GdiplusSession.h"
#include "../support/TestOutput.h"
#include "VisualizerFixture.h"

namespace {

class VisualizerCaptureTest : public VisualizerFixture {};

struct FormatCase {
    const char* name;
    WORD tag;
    WORD channels;
    WORD bits;
    bool extensible;
};

constexpr FormatCase kFormats[] = {
    {"float stereo", WAVE_FORMAT_IEEE_FLOAT, 2, 32, false}, {"float mono", WAVE_FORMAT_IEEE_FLOAT, 1, 32, false},
    {"16-bit stereo", WAVE_FORMAT_PCM, 2, 16, false},       {"16-bit mono", WAVE_FORMAT_PCM, 1, 16, false},
    {"24-bit stereo", WAVE_FORMAT_PCM, 2, 24, false},       {"32-bit extensible", WAVE_FORMAT_PCM, 2, 32, true},
    {"float extensible", WAVE_FORMAT_IEEE_FLOAT, 2, 32, true},
};

// Every packet ends at a no-access page: a read past its end faults.
TEST_F(VisualizerCaptureTest, ShortPacketsOfEveryFormatAreReadWithinTheirFrames) {
    for (const FormatCase& format : kFormats) {
        m_source->SetFormat(format.tag, format.channels, format.bits, format.extensible);
        auto visualizer = MakeVisualizer();
        ASSERT_TRUE(visualizer->IsCapturing()) << format.name;
        for (UINT32 frames = 1; frames <= 7; ++frames)
            m_source->FeedValues(std::vector<float>(frames * format.channels, 0.5f), frames);
        const int releasedBefore = m_source->packetsReleased;
        visualizer->ProcessAudio();
        EXPECT_EQ(m_source->packetsReleased - releasedBefore, 7) << format.name;
        EXPECT_EQ(m_source->PendingPackets(), 0u) << format.name;
    }
}

TEST_F(VisualizerCaptureTest, TheSameSignalGivesTheSameLevelsInEveryStereoFormat) {
    std::vector<float> reference;
    for (const FormatCase& format : kFormats) {
        if (format.channels != 2) continue;
        m_source->SetFormat(format.tag, format.channels, format.bits, format.extensible);
        auto visualizer = MakeVisualizer();
        // A stereo packet of n frames gives n/4 groups of four values from its start, that
        // is its first half: each packet carries the tone there and zeros after it.
        std::vector<float> tone = Tone(12, 4, 0.5f);
        std::vector<float> values;
        for (size_t start = 0; start < tone.size(); start += 64) {
            values.insert(values.end(), tone.begin() + start, tone.begin() + start + 64);
            values.insert(values.end(), 64, 0.0f);
        }
        m_source->FeedValues(values, 64);
        visualizer->ProcessAudio();
        std::vector<float> levels(visualizer->m_levels, visualizer->m_levels + Visualizer::kColumns);
        if (reference.empty()) {
            reference = levels;
            EXPECT_GT(*std::max_element(levels.begin(), levels.end()), 0.1f) << "the tone shows";
            continue;
        }
        for (int column = 0; column < Visualizer::kColumns; ++column)
            ASSERT_NEAR(levels[column], reference[column], 0.01f) << format.name << " column " << column;
    }
}

TEST_F(VisualizerCaptureTest, SilentPacketsCountAsZeros) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    auto visualizer = MakeVisualizer();
    FakePacket noisy;
    noisy.frames = 512;
    noisy.flags = AUDCLNT_BUFFERFLAGS_SILENT;
    for (int i = 0; i < 512 * 2; ++i) {
        const float loud = (i % 3) ? 0.9f : -0.9f;
        const BYTE* raw = reinterpret_cast<const BYTE*>(&loud);
        noisy.bytes.insert(noisy.bytes.end(), raw, raw + 4);
    }
    m_source->Feed(noisy);
    visualizer->ProcessAudio();
    for (float level : visualizer->m_levels) ASSERT_EQ(level, 0.0f);
}

TEST_F(VisualizerCaptureTest, APacketWithoutDataReleasesTheStream) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    auto visualizer = MakeVisualizer();
    const int withStream = m_source->liveObjects;   // enumerator, device, audio and capture client
    FakePacket gone;
    gone.frames = 5;
    gone.withoutData = true;
    m_source->Feed(gone);
    m_source->FeedValues(std::vector<float>(64, 0.5f), 16);
    visualizer->ProcessAudio();
    EXPECT_FALSE(visualizer->IsCapturing());
    EXPECT_EQ(m_source->liveObjects, withStream - 2);
    EXPECT_EQ(m_source->PendingPackets(), 2u) << "nothing is read after the device is gone";
    visualizer->ProcessAudio();   // no stream: the step works on the last history
    visualizer->OpenDevice();     // not started: opens at once
    EXPECT_TRUE(visualizer->IsCapturing());
    EXPECT_EQ(m_source->lastStreamFlags, static_cast<DWORD>(AUDCLNT_STREAMFLAGS_LOOPBACK));
}

TEST_F(VisualizerCaptureTest, NotificationsAreRegisteredOnceAndEverythingIsReleased) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    {
        auto visualizer = MakeVisualizer();
        visualizer->Initialize();
        ASSERT_EQ(visualizer->DeviceCount(), 1u);
        EXPECT_EQ(visualizer->DeviceName(0), L"Default Loopback Device");
        EXPECT_EQ(m_source->registrations, 1);
        EXPECT_EQ(m_source->registeredClient, static_cast<IMMNotificationClient*>(visualizer.get()));
    }
    EXPECT_EQ(m_source->unregistrations, 1);
    EXPECT_EQ(m_source->registeredClient, nullptr);
    EXPECT_EQ(m_source->liveObjects, 0);
}

// Frames with the foreground pattern white (6) over a red background (7), at a gain that
// keeps a tone's neighbours below the cap.
void ShowWhiteOverRed(Visualizer& visualizer) {
    ScopedLock lock(visualizer.FrameLock());
    visualizer.m_nAmplitude = 10;
    visualizer.m_nDrawMode = 6;
    visualizer.m_nBackMode = 7;
    visualizer.m_nBackBrightness = 100;
}

void WaitForFrames(const Visualizer& visualizer, unsigned frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (visualizer.FramesDrawn() < frames && std::chrono::steady_clock::now() < deadline) Sleep(5);
}

// As the program starts it (analysis off), the visualizer asks the audio system nothing
// until music lighting first switches the analysis on: then its frame thread lists the
// default device, registers for device changes and captures.
TEST_F(VisualizerCaptureTest, StartedWithTheAnalysisOffItListsTheDevicesWhenFirstSwitchedOn) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    auto visualizer = MakeVisualizerOnFakeAudio();
    visualizer->StartWithAnalysisOff();
    visualizer->OpenDevice();   // the music settings loaded: still nothing to open
    Sleep(700);
    EXPECT_EQ(m_source->liveObjects, 0) << "no enumerator while the analysis is off";
    EXPECT_EQ(m_source->registrations, 0);
    EXPECT_FALSE(visualizer->IsCapturing());
    EXPECT_EQ(visualizer->FramesDrawn(), 0u);

    visualizer->SetAnalysisEnabled(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!visualizer->IsCapturing() && std::chrono::steady_clock::now() < deadline) Sleep(5);
    ASSERT_TRUE(visualizer->IsCapturing()) << "the default device was not opened";
    EXPECT_EQ(m_source->lastStreamFlags, static_cast<DWORD>(AUDCLNT_STREAMFLAGS_LOOPBACK));
    m_source->FeedValues(Tone(20, 4), 64);
    WaitForFrames(*visualizer, 3);
    EXPECT_GE(visualizer->FramesDrawn(), 3u);
    visualizer->SetAnalysisEnabled(false);
    ScopedLock lock(visualizer->FrameLock());
    EXPECT_EQ(visualizer->DeviceCount(), 1u);
    EXPECT_EQ(m_source->registrations, 1);
}

TEST_F(VisualizerCaptureTest, FrameThreadDrawsOnlyWhileEnabled) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    auto visualizer = MakeVisualizer();
    ShowWhiteOverRed(*visualizer);
    visualizer->Start();
    Sleep(700);
    EXPECT_EQ(visualizer->FramesDrawn(), 0u) << "asleep while disabled";

    visualizer->SetAnalysisEnabled(true);
    Sleep(1000);
    EXPECT_GT(visualizer->FramesDrawn(), 10u);
    visualizer->SetAnalysisEnabled(false);
    Sleep(100);
    const unsigned stopped = visualizer->FramesDrawn();
    std::vector<uint32_t> shown(Visualizer::kPixels);
    visualizer->ReadFrontFrame([&](const uint32_t* front) { std::copy(front, front + Visualizer::kPixels, shown.begin()); });
    const uint32_t* frame = shown.data();
    for (int at = 0; at < Visualizer::kPixels; ++at) ASSERT_EQ(frame[at], 0x0000FFu) << "silence shows the background, pixel " << at;

    // A tone in band 20 raises bars of the foreground from the bottom up.
    m_source->FeedValues(Tone(20, 4), 64);
    visualizer->SetAnalysisEnabled(true);
    WaitForFrames(*visualizer, stopped + 5);
    visualizer->SetAnalysisEnabled(false);
    Sleep(100);
    visualizer->ReadFrontFrame([&](const uint32_t* front) { std::copy(front, front + Visualizer::kPixels, shown.begin()); });
    const int column = 4 * 20 + 1;
    EXPECT_EQ(frame[63 * Visualizer::kColumns + column], 0xFFFFFFu) << "bottom of the band's bar";
    EXPECT_EQ(frame[63 * Visualizer::kColumns + 250], 0x0000FFu) << "far from the band";
    const float level = visualizer->ShownLevels()[column];
    const int firstLitRow = static_cast<int>(Visualizer::kRows - level * Visualizer::kRows) + 1;
    if (firstLitRow > 1) {
        EXPECT_EQ(frame[(firstLitRow - 2) * Visualizer::kColumns + column], 0x0000FFu);
    }

    // The frame as a picture (rows top to bottom) for a person to look at.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Visualizer::kColumns;
    info.bmiHeader.biHeight = -Visualizer::kRows;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int at = 0; at < Visualizer::kPixels; ++at) {   // colour words are red-low, DIBs blue-low
        const uint32_t c = frame[at];
        pixels[at] = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
    {
        GdiplusSession gdiplus;
        EXPECT_TRUE(SavePng(bitmap, TestOutputFile(L"visualizer_tone_band20.png")));
    }
    DeleteObject(bitmap);
}

// The worker samples the front frame while the frame thread draws the next ones: every
// frame read is one whole frame, however long the read takes. Both layers follow the hue
// in one colour (pattern 5), and the hue moves on every frame, so a frame the frame thread
// swapped away and drew into while it was read would hold two colours.
TEST_F(VisualizerCaptureTest, AFrameReadWhileFramesAreDrawnIsOneWholeFrame) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    auto visualizer = MakeVisualizer();
    {
        ScopedLock lock(visualizer->FrameLock());
        visualizer->m_nDrawMode = 5;
        visualizer->m_nBackMode = 5;
        visualizer->m_fHueStep = 3700.0f;   // 37 degrees a frame
    }
    visualizer->Start();
    visualizer->SetAnalysisEnabled(true);
    WaitForFrames(*visualizer, 2);
    int torn = 0;
    unsigned reads = 0;
    const ULONGLONG end = GetTickCount64() + 1500;
    while (GetTickCount64() < end) {
        visualizer->ReadFrontFrame([&](const uint32_t* frame) {
            // The first and the last pixel, read a few frames' time apart.
            const uint32_t first = frame[0];
            ::Sleep(40);
            if (frame[Visualizer::kPixels - 1] != first) ++torn;
        });
        ++reads;
        ::Sleep(5);
    }
    visualizer->SetAnalysisEnabled(false);
    EXPECT_GT(reads, 20u);
    EXPECT_GT(visualizer->FramesDrawn(), 20u);
    EXPECT_EQ(torn, 0) << "frames read in two colours";
}

TEST_F(VisualizerCaptureTest, DefaultDeviceChangesFromAnotherThreadWhileFramesRun) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    const DWORD handlesBefore = [] {
        DWORD count = 0;
        GetProcessHandleCount(GetCurrentProcess(), &count);
        return count;
    }();
    {
        auto visualizer = MakeVisualizer();
        visualizer->SetAnalysisEnabled(true);
        visualizer->Start();
        std::atomic<bool> stop{false};
        std::thread notifier([&] {
            int round = 0;
            while (!stop) {
                // Every third change has no device for a moment; others flows and roles are ignored.
                m_source->SetDevicePresent(round % 3 != 0);
                visualizer->OnDefaultDeviceChanged(eRender, eConsole, L"{fake}");
                visualizer->OnDefaultDeviceChanged(eCapture, eConsole, L"{fake}");
                visualizer->OnDefaultDeviceChanged(eRender, eMultimedia, L"{fake}");
                ++round;
                Sleep(round % 5);
            }
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            m_source->FeedValues(std::vector<float>(256, 0.25f), 32);
            if (m_source->PendingPackets() > 500) Sleep(20);
            Sleep(2);
        }
        stop = true;
        notifier.join();
        EXPECT_GT(visualizer->FramesDrawn(), 10u);
        EXPECT_GT(m_source->clientsActivated, 2);
    }
    EXPECT_EQ(m_source->liveObjects, 0) << "every COM object released";
    DWORD handlesAfter = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    EXPECT_LE(handlesAfter, handlesBefore + 2);
}

// This machine's audio system has no output device.
TEST(VisualizerSystemAudioTest, WithoutAnOutputDeviceNothingOpensAndTheThreadIdles) {
    auto visualizer = std::make_unique<Visualizer>();
    visualizer->Initialize();
    EXPECT_EQ(visualizer->DeviceCount(), 0u);
    EXPECT_FALSE(visualizer->IsCapturing());
    visualizer->OpenDevice();
    EXPECT_FALSE(visualizer->IsCapturing());
    visualizer->Start();
    Sleep(600);
    EXPECT_EQ(visualizer->FramesDrawn(), 0u);
    visualizer->SetAnalysisEnabled(true);   // switched on, but there is nothing to capture
    Sleep(700);
    EXPECT_EQ(visualizer->FramesDrawn(), 0u) << "no analysis and no drawing without a stream";
    const auto start = std::chrono::steady_clock::now();
    visualizer.reset();
    // A hang guard, not a speed figure: the thread's idle wait ends when it is destroyed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

// Switched on while no output device exists: the thread idles until the default device
// changes to one, and captures from then on.
TEST_F(VisualizerCaptureTest, SwitchedOnWithoutADeviceItIdlesUntilOneAppears) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 1, 32);
    m_source->SetDevicePresent(false);
    auto visualizer = MakeVisualizer();
    EXPECT_FALSE(visualizer->IsCapturing());
    visualizer->SetAnalysisEnabled(true);
    visualizer->Start();
    Sleep(700);
    EXPECT_EQ(visualizer->FramesDrawn(), 0u);

    m_source->SetDevicePresent(true);
    visualizer->OnDefaultDeviceChanged(eRender, eConsole, L"{fake}");
    WaitForFrames(*visualizer, 3);
    EXPECT_TRUE(visualizer->IsCapturing());
    EXPECT_GE(visualizer->FramesDrawn(), 3u);
}

TEST_F(VisualizerCaptureTest, DISABLED_AnalysisAndDrawingTime) {
    m_source->SetFormat(WAVE_FORMAT_IEEE_FLOAT, 2, 32);
    auto visualizer = MakeVisualizer();
    std::vector<uint32_t> layer(Visualizer::kPixels);
    constexpr int kSteps = 2000;
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < kSteps; ++step) {
        m_source->FeedValues(Tone(step % 60 + 1, 4, 0.3f), 480);
        visualizer->ProcessAudio();
        visualizer->DrawFrame(17, 100, layer.data());
        visualizer->DrawFrame(4, 50, layer.data());
    }
    const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ReportFigure("visualizer_step_us", micros / kSteps, "us");
}

}  // namespace
