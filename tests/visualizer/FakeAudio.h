// A small stand-in for the system's audio endpoint objects (enumerator, device, audio
// client, capture client) that delivers packets a test feeds, in the mix format the test
// chooses. Every packet is copied so that it ends at a page followed by a no-access page:
// a read past its end faults.
#pragma once

#include <windows.h>
#include <audioclient.h>
#include <mmdeviceapi.h>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct FakePacket {
    std::vector<BYTE> bytes;
    UINT32 frames = 0;
    DWORD flags = 0;
    bool withoutData = false;   // null data pointer (with frames > 0: the device is gone)
};

// State shared by every object of one fake chain.
class FakeAudioSource {
public:
    // Float stereo, float mono, 16-bit stereo and so on; extensible wraps it in
    // WAVE_FORMAT_EXTENSIBLE.
    void SetFormat(WORD tag, WORD channels, WORD bits, bool extensible = false);
    void SetDevicePresent(bool present) { m_devicePresent = present; }
    void Feed(FakePacket packet);
    // Values as packets of the source's format (floats converted to the sample type).
    void FeedValues(const std::vector<float>& values, UINT32 framesPerPacket);
    size_t PendingPackets();

    // Counters the tests read.
    std::atomic<int> liveObjects{0};
    std::atomic<int> clientsActivated{0};
    std::atomic<int> streamsStarted{0};
    std::atomic<DWORD> lastStreamFlags{0};
    std::atomic<int> packetsReleased{0};
    IMMNotificationClient* registeredClient = nullptr;
    std::atomic<int> registrations{0};
    std::atomic<int> unregistrations{0};

    bool DevicePresent() const { return m_devicePresent; }
    WAVEFORMATEX* CopyFormat();
    bool NextPacket(FakePacket& packet);

private:
    std::mutex m_lock;
    std::vector<BYTE> m_format;
    std::deque<FakePacket> m_packets;
    std::atomic<bool> m_devicePresent{true};
};

// A new fake enumerator (one reference) of the source.
IMMDeviceEnumerator* NewFakeEnumerator(std::shared_ptr<FakeAudioSource> source);
