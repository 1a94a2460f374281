// Report lengths of an opened interface.
//
// hidapi's Windows back end (0.13) reads an interface's HID capabilities when it opens
// it and keeps the input and output report lengths (report id included) in its device
// object, but offers no call that returns them. Its device object begins with the
// members below; the simulated keyboard's hidapi.dll begins its device object the same
// way, so one reader serves both. The layout cannot be checked at compile time (the
// library's struct is opaque to its users), which is why it is written down here and
// kept in step with the hidapi version the project builds.
#pragma once

#include <windows.h>

#include <hidapi.h>

namespace hid_layout {

struct DeviceHead {
    HANDLE device_handle;
    BOOL blocking;
    USHORT output_report_length;
    unsigned char* write_buf;
    size_t input_report_length;
};

// Both lengths of an opened device; 0 and 0 for a null device.
inline void ReportLengths(const hid_device* device, int& inputLength, int& outputLength) {
    inputLength = 0;
    outputLength = 0;
    if (!device) return;
    const auto* head = reinterpret_cast<const DeviceHead*>(device);
    inputLength = static_cast<int>(head->input_report_length);
    outputLength = static_cast<int>(head->output_report_length);
}

}  // namespace hid_layout
