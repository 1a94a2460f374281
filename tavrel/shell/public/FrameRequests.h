// What the window's parts ask of the frame (WindowFrame implements them; UI thread).
#pragma once

#include "CString.h"
#include "WorkerUi.h"

class MComboBox;
class MControl;

// The frame controls the worker's window changes and the device table name.
class FrameRequests {
public:
    virtual void SetControlVisible(UiControl control, bool visible) = 0;
    virtual void SetControlImage(UiControl control, const CString& file, int imageCount) = 0;
    virtual void SetControlTitle(UiControl control, const CString& text) = 0;
    virtual void SelectControlTab(UiControl control, int index) = 0;
    // The device box: the device table's entries by display name and id.
    virtual void SelectDeviceBoxItem(int entryId) = 0;
    virtual void ClearDeviceBox() = 0;
    virtual void AddDeviceBoxItem(const CString& name, int entryId) = 0;

protected:
    ~FrameRequests() = default;
};

// The frame's profile box once the frame is built (null before), and the frame's
// profile menu under a control.
class FrameMenus {
public:
    virtual MComboBox* FrameProfileBox() const = 0;
    virtual void ShowProfileMenuAt(MControl* anchor) = 0;

protected:
    ~FrameMenus() = default;
};
