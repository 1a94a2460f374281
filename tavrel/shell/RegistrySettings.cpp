/*
 * Keeps the program's settings as text values under the current user's registry key and manages
 * its entry in the Windows Run key. Reads go through OpenSettingsKey, which creates a missing
 * settings key, and turn the text into a number. Writes only open the key.
 */
#include "RegistrySettings.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>

#include "Manager.h"
#include "RegistryKey.h"

namespace {
constexpr wchar_t kRunKeyPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr DWORD kValueBufferBytes = 255;

// Decimal text as _wtoi reads it: leading blanks, an optional sign, then digits.
int DecimalValue(const wchar_t* text) {
    while (*text && iswspace(*text)) ++text;
    bool negative = false;
    if (*text == L'-' || *text == L'+') negative = *text++ == L'-';
    long long value = 0;
    while (*text >= L'0' && *text <= L'9' && value <= 0x7FFFFFFF) value = value * 10 + (*text++ - L'0');
    // The loop stops at the first value above the int range, so it cannot overflow, and the result
    // is capped: "99999999999" stops at 9999999999 and gives 2147483647.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    return static_cast<int>(negative ? -value : value);
}

// Opens the settings key with full access; a missing key is created (and answers
// `created`), any other failure leaves the key closed.
enum class KeyState { kOpen, kCreated, kFailed };
KeyState OpenSettingsKey(RegistryKey& key) {
    LONG result = key.Open(HKEY_CURRENT_USER, SettingsKeyPath(), KEY_ALL_ACCESS);
    if (result == ERROR_SUCCESS) return KeyState::kOpen;
    if (result != ERROR_FILE_NOT_FOUND) return KeyState::kFailed;
    if (key.Create(HKEY_CURRENT_USER, SettingsKeyPath(), KEY_ALL_ACCESS) != ERROR_SUCCESS) return KeyState::kFailed;
    // A new key has no values yet, so it is closed and callers use their default instead of
    // reading.
    key.Close();
    return KeyState::kCreated;
}

int ReadValue(const RegistryKey& key, const wchar_t* name) {
    // A zeroed buffer of 255 bytes: a longer value cannot be read and counts as 0.
    wchar_t text[kValueBufferBytes / sizeof(wchar_t) + 1] = {};
    DWORD size = kValueBufferBytes;
    if (RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS) {
        return 0;
    }
    return DecimalValue(text);
}

bool SetStringValue(HKEY key, const wchar_t* name, const wchar_t* text) {
    // The size of a REG_SZ value is in bytes and includes the terminating zero: "0" takes 4 bytes.
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}
}  // namespace

CString SettingsKeyPath() { return L"SOFTWARE\\" + Manager::GetDeviceName(); }

int ReadRegistryLcid() {
    RegistryKey key;
    switch (OpenSettingsKey(key)) {
    case KeyState::kCreated: return 0;
    // A key that cannot be opened gives 2052, Simplified Chinese, while a new key or a missing
    // value gives 0.
    case KeyState::kFailed: return 2052;
    case KeyState::kOpen: break;
    }
    return ReadValue(key, L"LCID");
}

int ReadRegistryInt(const wchar_t* name) {
    RegistryKey key;
    if (OpenSettingsKey(key) != KeyState::kOpen) return 0;
    return ReadValue(key, name);
}

void WriteRegistryString(const wchar_t* name, const wchar_t* text) {
    RegistryKey key(HKEY_CURRENT_USER, SettingsKeyPath(), KEY_ALL_ACCESS);
    // Without an existing settings key nothing is written, and the caller is not told.
    if (key.Get()) SetStringValue(key.Get(), name, text);
}

void WriteRegistryLcid(int id) {
    wchar_t text[16] = {};
    swprintf(text, 16, L"%d", id);
    WriteRegistryString(L"LCID", text);
}

// The quotes keep a folder with spaces in one argument. No separator is added, so the folder must
// end with a backslash.
CString AutorunCommandLine() { return L"\"" + GetAppFolder() + L"Tavrel.exe\" -autorun"; }

bool IsAutorunRegistered() {
    RegistryKey key(HKEY_CURRENT_USER, kRunKeyPath, KEY_READ);
    if (!key.Get()) return false;
    // Asks only whether the value exists; its command line is not compared.
    return RegQueryValueExW(key.Get(), Manager::GetDeviceName(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool SetAutorun(bool on) {
    if (!on) WriteRegistryString(L"autorun_minimize", L"0");
    RegistryKey key(HKEY_CURRENT_USER, kRunKeyPath, KEY_ALL_ACCESS);
    if (!key.Get()) return false;
    if (on) return SetStringValue(key.Get(), Manager::GetDeviceName(), AutorunCommandLine());
    LONG result = RegDeleteValueW(key.Get(), Manager::GetDeviceName());
    // An entry that was already gone counts as switched off.
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}
