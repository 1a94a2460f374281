// The codes of the worker's tasks: one code per kind of work the task queue runs. The
// device session reads them to know which stored change a write task carries.
#pragma once

enum WorkerTask : int {
    kTaskFirstConnect = 1,
    kTaskDeviceArrived = 2,
    kTaskDeviceRemoved = 3,
    kTaskReconnect = 4,
    kTaskShowPages = 5,
    kTaskApplyProfile = 6,
    kTaskSendKeyMaps = 7,
    kTaskSendMacros = 8,
    kTaskSendLightMode = 9,
    kTaskSendKeyColors = 10,
    kTaskFactoryReset = 12,
    kTaskSendKeyPerformance = 13,
    kTaskSendDeviceSettings = 14,
    kTaskSendCalibrationMode = 15,
    kTaskCheckSoftware = 16,
    kTaskCheckFirmware = 17,
    kTaskDownloadDriver = 18,
    kTaskUpdateFirmware = 19,
    kTaskFlashBootLoader = 20,
    // The key map of the layer on show. Nothing in the program queues it today; the worker
    // still runs it (and the wait dialog names it), so the code stays taken.
    kTaskSendCurrentLayerKeyMap = 23,
    kTaskScanCh375 = 24,   // a CH375 chip came or went: look for a boot loader behind it
    // The stored light mode sent as the lighting page opens: task 9's write, carrying no
    // change of the user's, left out where the keyboard was last seen showing that mode.
    kTaskShowLightMode = 25,
};

// Added to a write task's code by a page that marked its tables before storing the
// change (UnsentChanges): the worker ends the mark once the task has run.
constexpr int kTaskEndsUnsentMark = 0x10000;
