#include "InterfaceReportLengths.h"

#include <windows.h>

#include <winternl.h>   // NTSTATUS, which the HID headers use

// The system's HID headers declare their functions without C linkage.
extern "C" {
#include <hidsdi.h>
}

#include "SimulatedKeyboardExport.h"
#include "UniqueHandle.h"
#include "Utf8ToWide.h"

namespace {

using PreparsedData = UniqueHandle<ClosedBy<PHIDP_PREPARSED_DATA, &HidD_FreePreparsedData>>;

// The simulated keyboard's answer for its own interfaces: 1 with the lengths, 0 for a
// path it does not know.
using SimulatedLengthsFunction = int (*)(const char* path, int* input, int* output);

}  // namespace

std::optional<InterfaceReportLengths> ReadSystemReportLengths(const char* path) {
    if (!path) return std::nullopt;
    const CString wide = Utf8ToWide(path);
    if (wide.IsEmpty()) return std::nullopt;
    // No access asked: the capabilities can be read even where another program holds the
    // interface for reading or writing.
    KernelHandle device(::CreateFileW(wide.GetString(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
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
    static const auto simulated = FindSimulatedKeyboardExport<SimulatedLengthsFunction>("simkbd_interface_report_lengths");
    if (simulated) {
        InterfaceReportLengths lengths;
        if (!simulated(path, &lengths.input, &lengths.output)) return std::nullopt;
        return lengths;
    }
    return ReadSystemReportLengths(path);
}
