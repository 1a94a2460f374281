// Report lengths of an opened interface, and the event of the read it keeps in flight.
//
// hidapi's Windows back end (0.13) reads an interface's HID capabilities when it opens
// it and keeps the input and output report lengths (report id included) in its device
// object, but offers no call that returns them. A read that finds no report leaves its
// overlapped read in flight (read_pending) and collects it at the next read; the event of
// that read (an auto-reset event) is signalled when a report arrives or the read fails,
// which is the only way to wait for the keyboard's input without polling it. Its device
// object begins with the members below; the simulated keyboard's hidapi.dll begins its
// device object the same way, so one reader serves both. The library's struct is opaque
// to its users, so the layout is tied to the hidapi version it was written for: a build
// against another version stops here until the layout has been compared with that
// version's. A hidapi.dll of another version put beside the program is not seen at build
// time: the event is trusted only while the device object holds the keyboard's report
// lengths where this layout has them, and the worker polls otherwise.
#pragma once

#include <windows.h>

#include <hidapi.h>

#if !defined(HID_API_VERSION_MAJOR) || HID_API_VERSION_MAJOR != 0 || HID_API_VERSION_MINOR != 13
#error "the hidapi device layout below was written for hidapi 0.13: compare it with this version's windows/hid.c"
#endif

namespace hid_layout {

// The report length of the keyboard's command interface (report id included), the one
// length whose reads the event may end.
constexpr size_t kTrustedReportLength = 65;

struct DeviceHead {
    HANDLE device_handle;
    BOOL blocking;
    USHORT output_report_length;
    unsigned char* write_buf;
    size_t input_report_length;
    USHORT feature_report_length;
    unsigned char* feature_buf;
    wchar_t* last_error_str;
    BOOL read_pending;
    char* read_buf;
    OVERLAPPED ol;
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

// The event the read in flight signals when it ends (a report came, or the interface
// failed); null for a null device, when no read is in flight (the last read returned a
// report or failed), and when the device object does not hold the keyboard's report
// lengths where the layout has them (then nothing else in it is trusted either, and the
// caller polls). A wait that takes its signal gives it back (SetEvent): the next read of
// the device collects the report by that signal.
inline HANDLE PendingReadEvent(const hid_device* device) {
    if (!device) return nullptr;
    const auto* head = reinterpret_cast<const DeviceHead*>(device);
    if (head->input_report_length != kTrustedReportLength || head->output_report_length != kTrustedReportLength) return nullptr;
    return head->read_pending ? head->ol.hEvent : nullptr;
}

}  // namespace hid_layout
