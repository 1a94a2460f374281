// The event of the read an opened interface keeps in flight.
//
// hidapi's Windows back end (0.13) leaves the overlapped read of a read that finds no
// report in flight (read_pending) and collects it at the next read; the event of that
// read (an auto-reset event) is signalled when a report arrives or the read fails, which
// is the only way to wait for the keyboard's input without polling it. hidapi offers no
// call that returns it: its device object begins with the members below, and the
// simulated keyboard's hidapi.dll begins its device object the same way. The library's
// struct is opaque to its users, so the layout is tied to the hidapi version it was
// written for: a build against another version stops here until the layout has been
// compared with that version's, and a hidapi.dll of another version put beside the
// program (its version is asked of the loaded library) is never read: the worker polls
// instead. Nothing else is taken from the device object; report lengths come from the
// interface's HID capabilities (InterfaceReportLengths.h).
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

// Whether the loaded hidapi is of the version this layout was written for.
inline bool LoadedLibraryHasThisLayout() {
    static const bool same = [] {
        const hid_api_version* version = hid_version();
        return version && version->major == HID_API_VERSION_MAJOR && version->minor == HID_API_VERSION_MINOR;
    }();
    return same;
}

// The event the read in flight signals when it ends (a report came, or the interface
// failed); null for a null device, when no read is in flight (the last read returned a
// report or failed), when the loaded hidapi is of another version, and when the device
// object does not hold the keyboard's report lengths where the layout has them (then
// nothing else in it is trusted either, and the caller polls). A wait that takes its
// signal gives it back (SetEvent): the next read of the device collects the report by
// that signal.
inline HANDLE PendingReadEvent(const hid_device* device) {
    if (!device || !LoadedLibraryHasThisLayout()) return nullptr;
    const auto* head = reinterpret_cast<const DeviceHead*>(device);
    if (head->input_report_length != kTrustedReportLength || head->output_report_length != kTrustedReportLength) return nullptr;
    return head->read_pending ? head->ol.hEvent : nullptr;
}

}  // namespace hid_layout
