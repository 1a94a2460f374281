// The owners of hidapi's handles: an open device (hid_open_path, hid_open), closed by
// hid_close, and an enumeration list (hid_enumerate), freed by hid_free_enumeration.
#pragma once

#include <hidapi.h>

#include "UniqueHandle.h"

using HidDevicePtr = UniqueHandle<ClosedBy<hid_device*, &hid_close>>;
using HidEnumeration = UniqueHandle<ClosedBy<hid_device_info*, &hid_free_enumeration>>;
