// The owner of an open hidapi device (hid_open_path, hid_open): closed by hid_close.
#pragma once

#include <hidapi.h>

#include "UniqueHandle.h"

using HidDevicePtr = UniqueHandle<ClosedBy<hid_device*, &hid_close>>;
