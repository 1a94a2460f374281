// The visualizer's capture: the default output endpoint, the loopback stream on it, the
// endpoint notifications and the conversion of captured packets into sample history.
#include "Visualizer.h"

#include <objbase.h>
#include <mmreg.h>

#include <algorithm>
#include <cstring>

namespace {

// The sub-formats of WAVE_FORMAT_EXTENSIBLE share this GUID apart from its first field,
// which holds the plain format tag.
constexpr GUID kSubFormatBase = {0x00000000, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Reduces a format to one plain tag. An extensible format whose sub-format starts with 3 and has
// the shared tail gives 3, the IEEE float tag. 0 stands for no usable tag, which KindOf turns into
// Unsupported.
WORD FormatTag(const WAVEFORMATEX* format) {
    if (format->wFormatTag != WAVE_FORMAT_EXTENSIBLE) return format->wFormatTag;
    // cbSize counts the bytes that follow WAVEFORMATEX; with fewer than the extension needs,
    // reading SubFormat would run past the end of the format.
    if (format->cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return 0;
    const GUID& sub = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format)->SubFormat;
    GUID base = sub;
    base.Data1 = 0;
    // The range check comes before the cast to WORD: 0x10001 would otherwise be cut to 1 and pass
    // as PCM.
    if (!IsEqualGUID(base, kSubFormatBase) || sub.Data1 > 0xFFFF) return 0;
    return static_cast<WORD>(sub.Data1);
}

// At most this many packets are drained per step, so a source that keeps delivering
// cannot hold the frame thread.
constexpr int kMaxPacketsPerStep = 256;

// Converts one stored value to a float, with integer full scale mapped to -1 up to just below 1.
// The bytes are copied out because a packet position need not be aligned for the type.
float ReadValue(const BYTE* at, AudioSampleKind kind) {
    switch (kind) {
    case AudioSampleKind::Float32: {
        float value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case AudioSampleKind::Pcm16: {
        int16_t value;
        std::memcpy(&value, at, sizeof value);
        return static_cast<float>(value) / 32768.0f;
    }
    case AudioSampleKind::Pcm24: {
        // The three bytes go into the top of the 32-bit value, so the sign lands in bit 31 and the
        // 32-bit divisor fits: bytes 00 00 40 become 0x40000000, which is 0.5.
        const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(at[0]) << 8 | static_cast<uint32_t>(at[1]) << 16 |
                                                   static_cast<uint32_t>(at[2]) << 24);
        return static_cast<float>(value) / 2147483648.0f;
    }
    default: {
        int32_t value;
        std::memcpy(&value, at, sizeof value);
        return static_cast<float>(value) / 2147483648.0f;
    }
    }
}

}  // namespace

AudioSampleKind Visualizer::KindOf(const WAVEFORMATEX* format) {
    if (!format || format->nChannels == 0) return AudioSampleKind::Unsupported;
    const WORD tag = FormatTag(format);
    const int bits = format->wBitsPerSample;
    // Guarantees that the stride AddPacket derives from the block size is at least one value wide;
    // 24-bit stereo needs a block of 6 bytes or more.
    if (format->nBlockAlign < format->nChannels * (bits / 8)) return AudioSampleKind::Unsupported;
    if (tag == WAVE_FORMAT_IEEE_FLOAT && bits == 32) return AudioSampleKind::Float32;
    if (tag != WAVE_FORMAT_PCM) return AudioSampleKind::Unsupported;
    switch (bits) {
    case 16: return AudioSampleKind::Pcm16;
    case 24: return AudioSampleKind::Pcm24;
    case 32: return AudioSampleKind::Pcm32;
    default: return AudioSampleKind::Unsupported;
    }
}

bool Visualizer::CreateEnumerator() {
    if (m_enumerator) return true;
    // A factory, when set, takes the place of COM creation altogether; its failure does not fall
    // back to CoCreateInstance.
    if (m_enumeratorFactory) return SUCCEEDED(m_enumeratorFactory(m_enumerator.Receive())) && m_enumerator;
    return SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL, __uuidof(IMMDeviceEnumerator),
                                      m_enumerator.ReceiveVoid())) &&
           m_enumerator;
}

// Without an enumerator the old list stays as it was. The registration is made once, and a failed
// one is tried again on the next call.
void Visualizer::BuildDeviceList() {
    if (!CreateEnumerator()) return;
    ReleaseDevices();
    if (!m_notificationsRegistered)
        m_notificationsRegistered = SUCCEEDED(m_enumerator->RegisterEndpointNotificationCallback(this));
    ListDefaultEndpoint();
}

// Adds to all three lists or to none, so that one index fits them all. The flag 0 makes
// OpenDeviceNow open the endpoint as loopback.
void Visualizer::ListDefaultEndpoint() {
    if (!m_enumerator) return;
    ComRef<IMMDevice> device;
    if (FAILED(m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.Receive())) || !device) return;
    m_deviceNames.push_back(L"Default Loopback Device");
    m_devices.push_back(std::move(device));
    m_captureFlags.push_back(0);
}

void Visualizer::ReleaseDevices() {
    m_deviceNames.clear();
    m_devices.clear();
    m_captureFlags.clear();
}

// Opens directly only until the thread has started; after that it leaves a request that
// RunPendingDeviceWork carries out.
void Visualizer::OpenDevice() {
    ScopedLock lock(m_frameLock);
    if (m_threadStarted) {
        m_reopenPending = true;
        SetEvent(m_pendingEvent.Get());
    } else {
        OpenDeviceNow();
    }
}

STDMETHODIMP Visualizer::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) {
    // Arrives on a system thread: only the frame thread touches the list and the clients.
    if (flow == eRender && role == eConsole) {
        // The flag is set before the event, so a thread woken by the event finds the work.
        m_defaultChangePending = true;
        SetEvent(m_pendingEvent.Get());
    }
    return S_OK;
}

void Visualizer::RunPendingDeviceWork() {
    // Started with the analysis off: the audio system is asked for its devices when the
    // analysis is first switched on, not at the program's start.
    if (m_devicesDue && m_enabled) {
        m_devicesDue = false;
        BuildDeviceList();
        // The open that follows already serves an earlier reopen request, which would otherwise
        // open the device twice.
        m_reopenPending = false;
        OpenDeviceNow();
    }
    // The exchange clears the flag before the list is rebuilt, so a change reported meanwhile sets
    // it again and is handled on the next call.
    if (m_defaultChangePending.exchange(false)) {
        ReleaseDevices();
        ListDefaultEndpoint();
        // With no default endpoint left, this step requests no reopen, and a running capture goes
        // on until DrainCapture meets an error.
        if (!m_devices.empty()) m_reopenPending = true;
    }
    if (m_reopenPending) {
        m_reopenPending = false;
        OpenDeviceNow();
    }
}

// Can be called with nothing open. The flag drops first, so that it no longer reports a capture
// while the clients are being released.
void Visualizer::CloseCapture() {
    m_capturing.store(false, std::memory_order_release);
    if (m_audioClient) m_audioClient->Stop();
    m_captureClient.Reset();
    m_audioClient.Reset();
    m_mixFormat.reset();
    m_sampleKind = AudioSampleKind::Unsupported;
}

// Everything is built in locals and moved to the members only after Start succeeds. A failure at
// any step therefore leaves the capture closed, and the locals release what was obtained.
void Visualizer::OpenDeviceNow() {
    CloseCapture();
    if (m_nDevice < 0 || static_cast<size_t>(m_nDevice) >= m_devices.size()) m_nDevice = 0;
    if (m_devices.empty()) return;
    IMMDevice* device = m_devices[m_nDevice].Get();
    ComRef<IAudioClient> client;
    if (FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, client.ReceiveVoid())) || !client) return;
    WAVEFORMATEX* format = nullptr;
    if (FAILED(client->GetMixFormat(&format)) || !format) return;
    std::unique_ptr<WAVEFORMATEX, MixFormatDeleter> mixFormat(format);
    const DWORD streamFlags = m_captureFlags[m_nDevice] ? 0 : AUDCLNT_STREAMFLAGS_LOOPBACK;
    if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, streamFlags, 0, 0, mixFormat.get(), nullptr))) return;
    ComRef<IAudioCaptureClient> capture;
    if (FAILED(client->GetService(__uuidof(IAudioCaptureClient), capture.ReceiveVoid())) || !capture) return;
    if (FAILED(client->Start())) return;
    // Read before the format is moved away. An unsupported format does not stop the capture:
    // AddPacket feeds zeros for it.
    m_sampleKind = KindOf(mixFormat.get());
    m_mixFormat = std::move(mixFormat);
    m_audioClient = std::move(client);
    m_captureClient = std::move(capture);
    m_capturing.store(true, std::memory_order_release);
}

void Visualizer::DrainCapture() {
    for (int packet = 0; packet < kMaxPacketsPerStep && m_captureClient; ++packet) {
        BYTE* data = nullptr;
        UINT32 frames = 0;
        DWORD flags = 0;
        const HRESULT result = m_captureClient->GetBuffer(&data, &frames, &flags, nullptr, nullptr);
        if (FAILED(result)) {  // the device went away
            CloseCapture();
            return;
        }
        // This is a success code, so the FAILED test above lets it through; no packet was handed
        // out and none has to be released.
        if (result == AUDCLNT_S_BUFFER_EMPTY) return;
        const bool silent = (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0;
        if (!data && frames > 0 && !silent) {  // the device went away
            CloseCapture();
            return;
        }
        if (frames > 0) AddPacket(data, frames, silent);
        // The packet's memory is valid only until this call, so AddPacket has to finish first. The
        // count must be the one GetBuffer gave.
        m_captureClient->ReleaseBuffer(frames);
        if (frames == 0) return;
    }
}

void Visualizer::AddPacket(const BYTE* data, UINT32 frames, bool silent) {
    const WAVEFORMATEX* format = m_mixFormat.get();
    const size_t channels = format ? format->nChannels : 1;
    const size_t count = static_cast<size_t>(frames) * channels;
    // The buffer grows but never shrinks, so packets of a usual size cause no new allocation.
    if (m_packetValues.size() < count) m_packetValues.resize(count);
    float* values = m_packetValues.data();
    if (silent || !data || m_sampleKind == AudioSampleKind::Unsupported) {
        std::fill(values, values + count, 0.0f);
    } else {
        // Each value is read within its own frame: never past frames x the block size.
        const size_t valueStride = format->nBlockAlign / channels;
        for (size_t i = 0; i < count; ++i) values[i] = ReadValue(data + i * valueStride, m_sampleKind);
    }
    // Groups of four values from the packet start, one group per four frames; a group
    // cut short by the end of the packet averages the values it has.
    const size_t groups = (static_cast<size_t>(frames) + 3) / 4;
    // A mono packet of 10 frames gives 3 groups: values 0-3, 4-7 and the remaining 8-9, whose sum
    // is divided by 2.
    for (size_t group = 0; group < groups; ++group) {
        const size_t first = group * 4;
        if (first >= count) break;
        const size_t last = std::min(first + 4, count);
        float sum = 0.0f;
        for (size_t i = first; i < last; ++i) sum += values[i];
        const float mean = sum / static_cast<float>(last - first);
        PushSample(mean * 2.0f * static_cast<float>(m_nAmplitude));
    }
}

// The history holds kColumns samples, each stored twice, with the newest at the end. Moving by two
// floats drops the oldest pair; memmove is needed because source and target overlap.
void Visualizer::PushSample(float value) {
    std::memmove(m_history, m_history + 2, sizeof(float) * (2 * kColumns - 2));
    m_history[2 * kColumns - 2] = value;
    m_history[2 * kColumns - 1] = value;
}
