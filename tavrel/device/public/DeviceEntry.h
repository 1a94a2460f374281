// The device table built into the program: the keyboards it knows, how their command
// interface is recognised, and the registry value that remembers the last selected one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "CString.h"

// One entry of the device table.
struct DeviceEntry {
    CString name;               // display name in the device box; names the database file
    int id = 0;                 // entry id (101 for the built-in keyboard)
    CString folderName;         // names the layout file "layouts\<folder>.xml"
    int recordState = 0;        // the device record state that counts as present
    int vendorId = 0;
    int productId = 0;
    int reserved1 = 0;
    int reserved2 = 0;
    CString bus;                // "USB"
    CString reservedText;
    CString interfacePattern;   // upper-case text of the command interface's path
    CString spare1;             // copied into the main window by the layout loading
    CString spare2;
    int present = 0;            // 1 while a matching interface is open
    int last = -1;
};

constexpr int kBuiltInEntryId = 101;
constexpr int kKeyboardVendorId = 0xFEED;
constexpr int kKeyboardProductId = 0x5ED0;
// Arriving interfaces whose upper-case path contains this are the keyboard in its boot
// loader.
constexpr const wchar_t* kBootLoaderPathPattern = L"HID#VID_FEED&PID_0E70";

// The built-in tables: the device list (what the device box offers) and the interface
// table (USB identity and interface pattern).
std::vector<DeviceEntry> BuiltInDeviceList();
std::vector<DeviceEntry> BuiltInInterfaceTable();

// "DeviceType" under the current user's "SOFTWARE\<device name>": the id of the last
// selected entry; 0 when the key or the value is missing or not a number.
int ReadDeviceType();
// Writes the id only when the key exists (it is not created here).
void WriteDeviceType(int id);

// "due_writes_<entry id>" under the same key: the tables (DueWrites bits) the keyboard of
// the entry had not taken when they were last stored, so that the next run, or the next
// connect of that entry, sends them before it reads the keyboard; each entry keeps its
// own. 0 when none are stored for this entry.
int ReadStoredDueTables(int entryId);
// Stores them (0 removes the value); the key is not created here.
void StoreDueTables(int entryId, int tables);

// "macro_image_<entry id>" under the same key: the check sum of the macro image this
// computer last wrote to the keyboard of the entry and that keyboard took. The keyboard's
// macro image cannot be read back: without it (none written from here, the last write not
// taken, or a value of another kind) its macros are not known to be this computer's.
std::optional<uint32_t> ReadWrittenMacroImage(int entryId);
// Stores it (none removes the value); the key is not created here.
void StoreWrittenMacroImage(int entryId, std::optional<uint32_t> checkSum);

// Whether the interface at this path carries the keyboard's commands: it opens and both
// its input and its output reports are 65 bytes long (report id included).
bool AcceptInterface(const CString& path);

// The CH375 chip library's notification routine: posts the event to the main window
// registered for it (nothing else runs on the library's thread).
void OnCh375DeviceEvent(ULONG eventStatus);
