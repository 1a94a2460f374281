#include "InterfaceReportLengths.h"

#include <windows.h>

#include <winternl.h>   // NTSTATUS, which the HID headers use

// The system's HID headers declare their functions without C linkage.
extern "C" {
#include <hidsdi.h>
}

#include <string>

#include "UniqueHandle.h"

namespace {

using PreparsedData = UniqueHandle<ClosedBy<PHIDP_PREPARSED_DATA, &HidD_FreePreparsedData>>;

std::wstring WidePath(const char* path) {
    const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    if (length <= 1) return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// The simulated keyboard's answer for its own interfaces: 1 with the lengths, 0 for a
// path it does not know.
using SimulatedLengthsFunction = int (*)(const char* path, int* input, int* output);

// Looked up in the program itself (a test program that links the simulated keyboard) and
// in the hidapi.dll beside it (the simulated keyboard in place of the real one); a real
// hidapi.dll has no such function.
SimulatedLengthsFunction SimulatedLengths() {
    for (HMODULE module : {::GetModuleHandleW(nullptr), ::GetModuleHandleW(L"hidapi.dll")}) {
        if (!module) continue;
        if (FARPROC found = ::GetProcAddress(module, "simkbd_interface_report_lengths")) {
            return reinterpret_cast<SimulatedLengthsFunction>(reinterpret_cast<void*>(found));
        }
    }
    return nullptr;
}

}  // namespace

std::optional<InterfaceReportLengths> ReadSystemReportLengths(const char* path) {
    if (!path) return std::nullopt;
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return std::nullopt;
    // No access asked: the capabilities can be read even where another program holds the
    // interface for reading or writing.
    KernelHandle device(::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_OVERLAPPED, nullptr));
    if (!device.Get()) return std::nullopt;
    PHIDP_PREPARSED_DATA raw = nullptr;
    if (!HidD_GetPreparsedData(device.Get(), &raw)) return std::nullopt;
    PreparsedData data(raw);
    HIDP_CAPS caps{};
    if (HidP_GetCaps(data.Get(), &caps) != HIDP_STATUS_SUCCESS) return std::nullopt;
    return InterfaceReportLengths{caps.InputReportByteLength, caps.OutputReportByteLength};
}

std::optional<InterfaceReportLengths> ReadInterfaceReportLengths(const char* path) {
    if (!path) return std::nullopt;
    static const SimulatedLengthsFunction simulated = SimulatedLengths();
    if (simulated) {
        InterfaceReportLengths lengths;
        if (!simulated(path, &lengths.input, &lengths.output)) return std::nullopt;
        return lengths;
    }
    return ReadSystemReportLengths(path);
}
