/*
 * Implements the COM interfaces of WASAPI capture in memory, so code written for real endpoints
 * can run on queued packets. The enumerator makes a device, the device an audio client and the
 * audio client a capture client; each holds the same FakeAudioSource, which therefore outlives
 * them. SetFormat must come before FeedValues, which encodes floats in that format and queues them
 * for GetBuffer to take out in order. One mutex guards the queue and the format, because tests
 * feed on one thread while a frame thread captures.
 */
#include "FakeAudio.h"

#include <mmreg.h>
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The two subformat GUIDs differ only in their first field, which carries the plain format tag: 1
// for PCM, 3 for IEEE float.
constexpr GUID kPcmSubFormat = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kFloatSubFormat = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// Counts references and the live objects of its source.
template <typename Interface>
class FakeObject : public Interface {
public:
    // Counts through m_source because the parameter has already been moved from.
    explicit FakeObject(std::shared_ptr<FakeAudioSource> source) : m_source(std::move(source)) { ++m_source->liveObjects; }
    virtual ~FakeObject() { --m_source->liveObjects; }
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(Interface))) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_references; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --m_references;
        // The count is kept in a local because the object may be gone after this line.
        if (left == 0) delete this;
        return left;
    }

protected:
    std::shared_ptr<FakeAudioSource> m_source;

private:
    // Starts at one: the reference belongs to whoever receives the new object, so factories return
    // it without AddRef.
    std::atomic<ULONG> m_references{1};
};

// Two pages for packets followed by a no-access page.
class GuardedBuffer {
public:
    GuardedBuffer() {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base = static_cast<BYTE*>(VirtualAlloc(nullptr, 3 * m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        // VirtualProtect fails without a place to store the old protection, even though nobody
        // reads it here.
        DWORD old;
        VirtualProtect(m_base + 2 * m_page, m_page, PAGE_NOACCESS, &old);
    }
    // MEM_RELEASE requires a size of 0 and the exact base address, and frees all three pages.
    ~GuardedBuffer() { VirtualFree(m_base, 0, MEM_RELEASE); }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;
    // The bytes placed so that their last byte is the last readable one.
    BYTE* Place(const std::vector<BYTE>& bytes) {
        // Counts back from the guard page, so the bytes must fit in two pages. With 4096-byte
        // pages a 24-byte packet starts at offset 8168 and ends at 8191; reading offset 8192
        // faults.
        BYTE* at = m_base + 2 * m_page - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }

private:
    DWORD m_page = 4096;
    BYTE* m_base = nullptr;
};

class FakeCaptureClient : public FakeObject<IAudioCaptureClient> {
public:
    using FakeObject::FakeObject;
    // Takes the packet off the queue at once, so ReleaseBuffer has nothing left to remove. The
    // pointer stays valid only until the next call, which places its packet in the same pages.
    STDMETHODIMP GetBuffer(BYTE** data, UINT32* frames, DWORD* flags, UINT64*, UINT64*) override {
        FakePacket packet;
        if (!m_source->NextPacket(packet)) {
            *data = nullptr;
            *frames = 0;
            *flags = 0;
            return AUDCLNT_S_BUFFER_EMPTY;
        }
        *data = packet.withoutData ? nullptr : m_buffer.Place(packet.bytes);
        *frames = packet.frames;
        *flags = packet.flags;
        return S_OK;
    }
    STDMETHODIMP ReleaseBuffer(UINT32) override {
        ++m_source->packetsReleased;
        return S_OK;
    }
    // Reports 1 whenever something is queued, not the packet's length; the true frame count comes
    // from GetBuffer.
    STDMETHODIMP GetNextPacketSize(UINT32* frames) override {
        *frames = m_source->PendingPackets() ? 1 : 0;
        return S_OK;
    }

private:
    GuardedBuffer m_buffer;
};

class FakeAudioClient : public FakeObject<IAudioClient> {
public:
    using FakeObject::FakeObject;
    STDMETHODIMP Initialize(AUDCLNT_SHAREMODE mode, DWORD flags, REFERENCE_TIME, REFERENCE_TIME, const WAVEFORMATEX* format,
                            LPCGUID) override {
        if (mode != AUDCLNT_SHAREMODE_SHARED || !format) return E_INVALIDARG;
        // Kept so that tests can check which stream flags, such as loopback, were asked for.
        m_source->lastStreamFlags = flags;
        return S_OK;
    }
    STDMETHODIMP GetBufferSize(UINT32* frames) override {
        *frames = 4800;
        return S_OK;
    }
    STDMETHODIMP GetStreamLatency(REFERENCE_TIME* latency) override {
        *latency = 0;
        return S_OK;
    }
    STDMETHODIMP GetCurrentPadding(UINT32* padding) override {
        *padding = 0;
        return S_OK;
    }
    STDMETHODIMP IsFormatSupported(AUDCLNT_SHAREMODE, const WAVEFORMATEX*, WAVEFORMATEX**) override { return S_OK; }
    // The caller owns the returned block and frees it with CoTaskMemFree. Before the first
    // SetFormat there is no format, and the call fails with E_OUTOFMEMORY.
    STDMETHODIMP GetMixFormat(WAVEFORMATEX** format) override {
        *format = m_source->CopyFormat();
        return *format ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP GetDevicePeriod(REFERENCE_TIME* period, REFERENCE_TIME* minimum) override {
        // REFERENCE_TIME counts 100 ns units: 100000 is 10 ms and the minimum of 30000 is 3 ms.
        if (period) *period = 100000;
        if (minimum) *minimum = 30000;
        return S_OK;
    }
    STDMETHODIMP Start() override {
        ++m_source->streamsStarted;
        return S_OK;
    }
    STDMETHODIMP Stop() override { return S_OK; }
    STDMETHODIMP Reset() override { return S_OK; }
    STDMETHODIMP SetEventHandle(HANDLE) override { return S_OK; }
    STDMETHODIMP GetService(REFIID iid, void** object) override {
        if (!IsEqualIID(iid, __uuidof(IAudioCaptureClient))) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IAudioCaptureClient*>(new FakeCaptureClient(m_source));
        return S_OK;
    }
};

class FakeDevice : public FakeObject<IMMDevice> {
public:
    using FakeObject::FakeObject;
    STDMETHODIMP Activate(REFIID iid, DWORD, PROPVARIANT*, void** object) override {
        if (!IsEqualIID(iid, __uuidof(IAudioClient))) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        ++m_source->clientsActivated;
        *object = static_cast<IAudioClient*>(new FakeAudioClient(m_source));
        return S_OK;
    }
    STDMETHODIMP OpenPropertyStore(DWORD, IPropertyStore**) override { return E_NOTIMPL; }
    STDMETHODIMP GetId(LPWSTR*) override { return E_NOTIMPL; }
    STDMETHODIMP GetState(DWORD* state) override {
        *state = DEVICE_STATE_ACTIVE;
        return S_OK;
    }
};

class FakeEnumerator : public FakeObject<IMMDeviceEnumerator> {
public:
    using FakeObject::FakeObject;
    STDMETHODIMP EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override { return E_NOTIMPL; }
    // Presence is checked only here, so removing the device makes later lookups fail but leaves
    // streams that are already open running.
    STDMETHODIMP GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) override {
        *device = nullptr;
        if (flow != eRender || role != eConsole || !m_source->DevicePresent()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        *device = new FakeDevice(m_source);
        return S_OK;
    }
    STDMETHODIMP GetDevice(LPCWSTR, IMMDevice**) override { return E_NOTIMPL; }
    STDMETHODIMP RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        // Stored without AddRef, so the registration does not keep the client alive.
        m_source->registeredClient = client;
        ++m_source->registrations;
        return S_OK;
    }
    STDMETHODIMP UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        // Another client's pointer is left in place, but the call is counted either way.
        if (m_source->registeredClient == client) m_source->registeredClient = nullptr;
        ++m_source->unregistrations;
        return S_OK;
    }
};

}  // namespace

void FakeAudioSource::SetFormat(WORD tag, WORD channels, WORD bits, bool extensible) {
    WAVEFORMATEXTENSIBLE format = {};
    format.Format.wFormatTag = extensible ? WAVE_FORMAT_EXTENSIBLE : tag;
    format.Format.nChannels = channels;
    format.Format.nSamplesPerSec = 48000;
    format.Format.wBitsPerSample = bits;
    // Bytes per frame: 24-bit stereo gives 2 * 24 / 8 = 6, hence 288000 bytes per second.
    format.Format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.Format.nAvgBytesPerSec = 48000 * format.Format.nBlockAlign;
    size_t size = sizeof(WAVEFORMATEX);
    if (extensible) {
        // cbSize counts only the bytes after the basic header, 40 - 18 = 22.
        format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        format.Samples.wValidBitsPerSample = bits;
        format.dwChannelMask = channels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
        format.SubFormat = tag == WAVE_FORMAT_IEEE_FLOAT ? kFloatSubFormat : kPcmSubFormat;
        size = sizeof(WAVEFORMATEXTENSIBLE);
    }
    std::lock_guard<std::mutex> lock(m_lock);
    // Stores just the bytes that belong to the chosen layout. Packets already queued keep the
    // encoding they were fed with.
    m_format.assign(reinterpret_cast<const BYTE*>(&format), reinterpret_cast<const BYTE*>(&format) + size);
}

WAVEFORMATEX* FakeAudioSource::CopyFormat() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_format.empty()) return nullptr;
    // COM's allocator is needed because GetMixFormat hands this block to a caller that frees it
    // with CoTaskMemFree.
    void* copy = CoTaskMemAlloc(m_format.size());
    if (copy) std::memcpy(copy, m_format.data(), m_format.size());
    return static_cast<WAVEFORMATEX*>(copy);
}

void FakeAudioSource::Feed(FakePacket packet) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_packets.push_back(std::move(packet));
}

void FakeAudioSource::FeedValues(const std::vector<float>& values, UINT32 framesPerPacket) {
    WAVEFORMATEXTENSIBLE format = {};
    {
        // The lock covers only the copy: Feed takes the same non-recursive mutex below and would
        // deadlock if it were still held.
        std::lock_guard<std::mutex> lock(m_lock);
        // A plain format is shorter than the struct, so SubFormat stays zero; it is compared only
        // when the tag is extensible.
        std::memcpy(&format, m_format.data(), std::min(m_format.size(), sizeof format));
    }
    const WORD channels = format.Format.nChannels;
    const WORD bits = format.Format.wBitsPerSample;
    const bool isFloat = format.Format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT ||
                         (format.Format.wFormatTag == WAVE_FORMAT_EXTENSIBLE && IsEqualGUID(format.SubFormat, kFloatSubFormat));
    // Values are interleaved, so a packet takes frames times channels of them. Both must be above
    // zero, or the loop below would not advance.
    const size_t perPacket = static_cast<size_t>(framesPerPacket) * channels;
    for (size_t start = 0; start < values.size(); start += perPacket) {
        FakePacket packet;
        const size_t count = std::min(perPacket, values.size() - start);
        // The last packet may be shorter, and values that do not fill a frame are dropped: 7
        // stereo values at 2 frames per packet give packets of 2 and 1 frames, and the seventh
        // value is lost.
        packet.frames = static_cast<UINT32>(count / channels);
        for (size_t i = 0; i < packet.frames * channels; ++i) {
            const float value = values[start + i];
            if (isFloat) {
                const BYTE* raw = reinterpret_cast<const BYTE*>(&value);
                packet.bytes.insert(packet.bytes.end(), raw, raw + 4);
            } else {
                const double full = std::ldexp(1.0, bits - 1);
                // Clamping keeps full scale inside the signed range: at 16 bits, 0.5 becomes
                // 16384, 1.0 becomes 32767 and -1.0 becomes -32768. Doubles are used because a
                // float cannot hold the 32-bit maximum exactly.
                const int64_t sample = std::llround(std::clamp(static_cast<double>(value) * full, -full, full - 1));
                // Low byte first, as PCM expects: 16384 is stored as 0x00, 0x40. The same loop
                // writes three bytes for 24-bit samples.
                for (int byte = 0; byte < bits / 8; ++byte) packet.bytes.push_back(static_cast<BYTE>(sample >> (8 * byte)));
            }
        }
        if (packet.frames) Feed(std::move(packet));
    }
}

size_t FakeAudioSource::PendingPackets() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_packets.size();
}

// Testing for emptiness and removing the packet happen under one lock, so a packet is delivered
// once. On an empty queue the argument is left unchanged.
bool FakeAudioSource::NextPacket(FakePacket& packet) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_packets.empty()) return false;
    packet = std::move(m_packets.front());
    m_packets.pop_front();
    return true;
}

IMMDeviceEnumerator* NewFakeEnumerator(std::shared_ptr<FakeAudioSource> source) {
    return new FakeEnumerator(std::move(source));
}
