// Who holds each of the main window's profile boxes: five pages, the settings page and
// the frame. The profile commands reach a box through its holder, never by its number.
#pragma once

enum class ProfileBoxOwner { kKeyPage, kAdvancedKeyPage, kPerformancePage, kLightingPage, kMacroPage, kSettingsPage, kFrame };
