// A device name of the test's own, and so a registry key, a data folder (with its "db"
// folder) and a database of its own, for as long as the object lives. Removed in order:
// the database closed, the keyboard's handles closed, the folder, the key and the
// start-with-Windows value deleted.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "CString.h"

class OwnDeviceName {
public:
    OwnDeviceName();
    ~OwnDeviceName();
    OwnDeviceName(const OwnDeviceName&) = delete;
    OwnDeviceName& operator=(const OwnDeviceName&) = delete;

    const CString& Name() const { return m_name; }
    // With its closing backslash.
    const CString& DataFolder() const { return m_dataFolder; }

private:
    CString m_name;
    CString m_dataFolder;
};

// A test with a device name of its own (deviceName, dataFolder), and the hooks a test may
// give the program's shell services and the worker's message box taken back afterwards.
class OwnDeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CString deviceName;
    CString dataFolder;

private:
    std::unique_ptr<OwnDeviceName> m_device;
};
