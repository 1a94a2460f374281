// What the window's parts ask of the device session (DeviceSession implements both).
#pragma once

#include <optional>

#include "CString.h"
#include "DeviceEntry.h"

struct SoftwareConfig;

// The device table, as the window's start-up and hot plug drive it (UI thread).
class DeviceTable {
public:
    // The device table built, the program configuration read from `configPath`, the
    // stored entry selected (before the worker starts).
    virtual void InitDeviceTable(const CString& configPath) = 0;
    // A keyboard interface arrived or went.
    virtual void InterfaceChanged(bool arrived, const CString& path) = 0;

protected:
    ~DeviceTable() = default;
};

// The program configuration and the connected keyboard's entry, as the settings show them.
class ConnectionFacts {
public:
    virtual const SoftwareConfig& Software() const = 0;
    // The device-table entry of the last connect; none when there is none.
    virtual std::optional<DeviceEntry> ConnectedEntry() const = 0;

protected:
    ~ConnectionFacts() = default;
};
