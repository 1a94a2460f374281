#include "SimLiveColorAnimation.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "SimKeyboard.h"

namespace simkbd {

namespace {
constexpr int kPositions = 128;
constexpr int kPieceData = 56;
constexpr size_t kImageSize = 7 * kPieceData;   // as the 0xDE memory: 384 bytes and the last piece's tail
constexpr int kHueStepPerFrame = 24;            // of 256: a change every key shows at once
constexpr int kHueStepPerPosition = 9;

using Clock = std::chrono::steady_clock;

// The running animation, kept by the 0xDE handler that reads it.
struct Animation {
    Clock::time_point start = Clock::now();
    int periodMs = 0;
    int stride = 1;
    int Frame(Clock::time_point at = Clock::now()) const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(at - start).count();
        return elapsed < 0 ? 0 : static_cast<int>(elapsed / periodMs);
    }
};

// One of 256 hues at full saturation: red, green, blue and back.
void Wheel(int hue, uint8_t* rgb) {
    hue &= 0xFF;
    const int third = hue / 85, within = (hue % 85) * 3;
    const uint8_t rising = static_cast<uint8_t>(within), falling = static_cast<uint8_t>(255 - within);
    if (third == 0) rgb[0] = falling, rgb[1] = rising, rgb[2] = 0;
    else if (third == 1) rgb[0] = 0, rgb[1] = falling, rgb[2] = rising;
    else rgb[0] = rising, rgb[1] = 0, rgb[2] = falling;
}

// The running animation for AnimatedLiveColorFrame (under the keyboard's lock); the
// 0xDE handler owns it, so it ends with the handler.
std::weak_ptr<Animation> g_running;

// The read count the environment names (kLiveColorReadCounterVariable), opened by the
// first animated read; nothing is counted when it names none or the mapping is gone.
class ReadCounter {
public:
    ReadCounter() {
        char name[128] = {};
        const DWORD length = ::GetEnvironmentVariableA(kLiveColorReadCounterVariable, name, sizeof(name));
        if (length == 0 || length >= sizeof(name)) return;
        m_mapping = ::OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
        if (m_mapping) m_count = static_cast<volatile LONG*>(::MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    }
    ~ReadCounter() {
        if (m_count) ::UnmapViewOfFile(const_cast<LONG*>(m_count));
        if (m_mapping) ::CloseHandle(m_mapping);
    }
    ReadCounter(const ReadCounter&) = delete;
    ReadCounter& operator=(const ReadCounter&) = delete;
    void Add() {
        if (m_count) ::InterlockedIncrement(m_count);
    }

private:
    HANDLE m_mapping = nullptr;
    volatile LONG* m_count = nullptr;
};

void CountRead() {
    static ReadCounter counter;
    counter.Add();
}
}  // namespace

std::vector<uint8_t> AnimatedLiveColors(int frame, int stride) {
    stride = std::max(stride, 1);
    std::vector<uint8_t> image(kImageSize, 0);
    for (int p = 0; p < kPositions; ++p) {
        // How often the position has changed up to this frame: once every stride frames,
        // at the frames f with f % stride == p % stride.
        const int changes = (frame + stride - p % stride) / stride;
        Wheel(p * kHueStepPerPosition + changes * kHueStepPerFrame, &image[static_cast<size_t>(p) * 3]);
    }
    return image;
}

void AnimateLiveColors(SimKeyboard& keyboard, int periodMs, int stride) {
    std::lock_guard lock(keyboard.Mutex());
    if (periodMs <= 0) {
        g_running.reset();
        keyboard.RegisterCommand(0xDE, ReadHandler(kLiveColorsMemory, kImageSize));
        return;
    }
    auto animation = std::make_shared<Animation>();
    animation->periodMs = periodMs;
    animation->stride = std::max(stride, 1);
    g_running = animation;
    const CommandHandler read = ReadHandler(kLiveColorsMemory, kImageSize);
    keyboard.RegisterCommand(0xDE, [animation, read](CommandContext& c) {
        if ((c.request[6] | (c.request[7] << 8)) == 0) {
            CountRead();
            // The frame of the moment the first piece's answer leaves: with answers that
            // take their own time the frames a program reads move on at their own times.
            std::lock_guard lock(c.keyboard.Mutex());
            c.keyboard.Memory(kLiveColorsMemory, kImageSize) = AnimatedLiveColors(animation->Frame(c.answerDue), animation->stride);
        }
        read(c);
    });
}

namespace {
// The number an environment variable holds (read from the process's environment, not
// the C library's copy of it); `otherwise` when it is not set.
int EnvironmentNumber(const char* name, int otherwise) {
    char text[32] = {};
    const DWORD length = ::GetEnvironmentVariableA(name, text, sizeof(text));
    return length > 0 && length < sizeof(text) ? std::atoi(text) : otherwise;
}
}  // namespace

void AnimateLiveColorsFromEnvironment(SimKeyboard& keyboard) {
    const int period = EnvironmentNumber(kLiveColorPeriodVariable, 0);
    if (period > 0) AnimateLiveColors(keyboard, period, EnvironmentNumber(kLiveColorStrideVariable, 1));
}

int AnimatedLiveColorFrame() {
    std::lock_guard lock(SimKeyboard::Instance().Mutex());
    const std::shared_ptr<Animation> animation = g_running.lock();
    return animation ? animation->Frame() : 0;
}

}  // namespace simkbd
