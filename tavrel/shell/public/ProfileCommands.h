// The profiles of the main window: loading them into the seven profile boxes (with the
// three defaults of a fresh database), creating, deleting, renaming and choosing one,
// and the profile file import and export. Every box holds the same items in the same
// order with the same selection; the key assignment page's box is the reference.
//
// Threads: the defaults may be made on the worker (Load); the boxes, the current profiles
// and every command belong to the UI thread, which publishes the selection through the
// host after every change.
#pragma once

#include <windows.h>

#include <vector>

#include "CString.h"
#include "HostSlot.h"
#include "ProfileBoxOwner.h"

class MComboBox;
class ProfileCommandsHost;
class SharedDeviceState;

class ProfileCommands {
public:
    // The seven profile boxes in the order every change runs through them. The first is
    // the reference for the selection, the items and the names.
    static constexpr ProfileBoxOwner kBoxOwners[7] = {ProfileBoxOwner::kKeyPage,      ProfileBoxOwner::kAdvancedKeyPage,
                                                      ProfileBoxOwner::kPerformancePage, ProfileBoxOwner::kLightingPage,
                                                      ProfileBoxOwner::kMacroPage,     ProfileBoxOwner::kSettingsPage,
                                                      ProfileBoxOwner::kFrame};

    // Its host is bound once it exists (BindHost), before the window runs.
    explicit ProfileCommands(SharedDeviceState& shared);
    void BindHost(ProfileCommandsHost& host) { m_host.Bind(host); }
    ProfileCommands(const ProfileCommands&) = delete;
    ProfileCommands& operator=(const ProfileCommands&) = delete;

    // Any thread: the three default profiles when the database has none, then (on the UI
    // thread) every box refilled from the database with the active profile selected and
    // made current.
    void Load();
    // The profile selected in that box; `fallback` while the box is not built.
    int SelectedInBox(ProfileBoxOwner owner, int fallback) const;

    // The profile menu's commands (UI thread): each changes the current profile and
    // sends it to the keyboard behind the wait dialog.
    void New();
    void Remove();
    void StartRename();
    // The items of the profile menu (ProfileMenuItem); false for other items.
    bool RunMenuCommand(LPARAM item);
    // Event 29 of a profile box: stores the edited name. 1 when a name was stored.
    int OnNameEdited(ProfileBoxOwner owner, UINT code);
    // Event 2 of a profile box: the chosen profile becomes the current one.
    void OnSelected(ProfileBoxOwner owner);
    // Routes events 2 and 29 of the profile boxes (OnSelected, OnNameEdited); false for
    // any other control or event.
    bool Route(UINT ctrlId, UINT code, LRESULT& result);

    // The language change (UI thread): the default names ("Profile 2") shown with the
    // current language's prefix, every box getting the reference box's names; the user's
    // own names stay.
    void RetextDefaultNames();

    // A new profile of that name with its default key map, performance, lighting and
    // configuration rows, made the active one, all or nothing; its id, 0 on failure.
    int CreateWithDefaults(const CString& name);
    // After an imported profile was stored: shown in the boxes, made current and sent to
    // the keyboard; the macro list reloaded.
    void ShowImported(const CString& name, int profile);

    // The profile file export of the frame box's selection and the import of a file as a
    // new profile (UI thread; the common file dialog asks for the file). A file that
    // fails its checks is refused whole with a message and changes nothing. Always 1.
    LRESULT ExportFile();
    LRESULT ImportFile();

private:
    // The boxes that exist, in their order; the reference box (75, else the first there
    // is).
    std::vector<MComboBox*> Boxes() const;
    MComboBox* ReferenceBox() const;
    // The profile is stored as the active one (the one the next start opens on); false,
    // with the user told, when the database refused it.
    bool StoreActive(int id);
    // The profile becomes the current one of every page.
    void MakeCurrent(int id);
    // A stored profile added to every box under that name, selected, made current and
    // sent to the keyboard behind the wait dialog.
    void ShowAdded(const CString& name, int id);
    HWND Owner() const;

    HostSlot<ProfileCommandsHost> m_host;
    SharedDeviceState& m_shared;
};
