#include "WindowProfileHost.h"

#include <algorithm>
#include <iterator>

#include "DeviceSession.h"
#include "MDialog.h"
#include "PageFactory.h"
#include "ProfileCommands.h"
#include "SharedDeviceState.h"
#include "UnsentChanges.h"
#include "AdvancedKeyPageHost.h"
#include "DialogRequests.h"
#include "FrameRequests.h"
#include "PageRefreshes.h"
#include "WindowLightingHost.h"
#include "DeviceCalls.h"
#include "MComboBox.h"
#include "SettingsDatabase.h"

namespace {

constexpr UINT kProfileImportButtons[] = {51, 79, 114, 140, 214, 267, 337};
constexpr UINT kProfileExportButtons[] = {52, 80, 115, 141, 215, 268, 338};
constexpr UINT kMacroImportButton = 246;
constexpr UINT kMacroExportButton = 247;

template <size_t N>
bool Contains(const UINT (&ids)[N], UINT id) {
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// The light modes of a new profile, in this order: name text, mode, function bits; the
// first effect is the active one.
constexpr int kFirstEffect = 1;
constexpr int kMusicForegroundDefault = 2;
struct DefaultLightRow {
    int name;
    int mode;
    int func;
};
constexpr DefaultLightRow kDefaultLightRows[] = {
    {661, 128, 0x200}, {662, 0, 0x111}, {663, 1, 0x3},   {664, 2, 0x31},  {665, 3, 0x31},  {666, 4, 0x33},
    {667, 5, 0x3},     {668, 6, 0x37},  {669, 7, 0x3B},  {670, 8, 0x37},  {671, 9, 0x33},  {672, 10, 0x37},
    {673, 11, 0x33},   {674, 12, 0x33}, {675, 13, 0x33}, {676, 14, 0x33}, {677, 15, 0x33}, {678, 16, 0x33},
    {679, 17, 0x33},   {680, 18, 0x33}, {681, 19, 0x33}, {682, 20, 0x33}, {683, 21, 0x33}, {684, 22, 0x33},
    {0, 255, 0},
};

}  // namespace

WindowProfileHost::WindowProfileHost(const Parts& parts)
    : WindowPageAnswers(parts.answers), m_parts(parts) {}

// --- the profile commands' host ---

MComboBox* WindowProfileHost::ProfileBox(ProfileBoxOwner owner) {
    const PageSet& views = m_parts.views;
    const Page* page = nullptr;
    switch (owner) {
    case ProfileBoxOwner::kKeyPage: page = views.keys.get(); break;
    case ProfileBoxOwner::kAdvancedKeyPage: page = views.advancedKeys.get(); break;
    case ProfileBoxOwner::kPerformancePage: page = views.performance.get(); break;
    case ProfileBoxOwner::kLightingPage: page = views.lighting.get(); break;
    case ProfileBoxOwner::kMacroPage: page = views.macros.get(); break;
    case ProfileBoxOwner::kSettingsPage: page = views.settings.get(); break;
    case ProfileBoxOwner::kFrame: return m_parts.frame.FrameProfileBox();
    }
    return page ? page->ProfileBox() : nullptr;
}

void WindowProfileHost::PublishSelectedProfiles() {
    SharedDeviceState::SelectedProfiles profiles;
    profiles.key = SelectedKeyProfile();
    profiles.advanced = m_parts.advancedProfile.SelectedAdvancedProfile();
    profiles.lighting = m_parts.lightProfile.SelectedLightProfile();
    profiles.performance = SelectedPerformanceProfile();
    m_parts.shared.PublishSelected(profiles);
    // The light mode a profile apply sends belongs to this thread: the selected lighting
    // profile's stored one is made current with the selection, so the worker never waits
    // for a busy window to send the profile.
    m_parts.pages.PublishStoredLightMode(profiles.lighting);
}

void WindowProfileHost::SelectProfileAndApply(const std::function<void()>& select) {
    // The keyboard holds the old profile's tables until the apply has run: a read of them
    // meanwhile (a layer report, a reload) would store them into the newly selected
    // profile's rows. Every table the apply writes is marked before the current profile
    // or the selection changes, and the apply task ends the mark once it has run.
    UnsentChangeMark mark(m_parts.shared.Unsent(), DeviceSession::TablesOfTask(kTaskApplyProfile));
    select();
    PublishSelectedProfiles();
    QueueApplyTask(kTaskApplyProfile | kTaskEndsUnsentMark);
    mark.Keep();
}

void WindowProfileHost::QueueApplyTask(int code) {
    // Without a window or a worker nobody could end the dialog: the task is only queued.
    if (m_parts.window.GetSafeHwnd() && m_parts.worker.WorkerRunning())
        m_parts.dialogs.QueueTaskWithWaitDialogShown(code);
    else
        m_parts.worker.QueueTask(code);
}

bool WindowProfileHost::InitProfileKeyMap(int profile) { return m_parts.views.keys->InitProfile(profile); }

bool WindowProfileHost::InitProfilePerformance(int profile) { return m_parts.views.performance->InitProfile(profile); }

bool WindowProfileHost::InitProfileLighting(int profile) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (database.Lighting().CountMusicLayers(profile) == 0 &&
        database.Lighting().InsertMusicLayer(profile, L"Music", kMusicForegroundDefault) <= 0)
        return false;
    if (database.Lighting().CountLights(profile) > 0) return true;
    const int brightness = m_parts.sessionLighting.BrightnessWithinLayout(SharedDeviceState::kDefaultBrightnessMax);
    // The rows and the first effect made active, all or nothing.
    return database.RunInOneTransaction([&] {
        for (const DefaultLightRow& row : kDefaultLightRows) {
            LightRecord record;
            record.profile = profile;
            record.name.Format(L"%d", row.name);
            record.mode = row.mode;
            record.brightness = brightness;
            record.speed = 4;
            record.direction = 0;
            record.colorful = 1;
            record.colorindex = 0;
            record.color_value = 255;
            record.config_func = row.func;
            record.status = 0;
            if (database.Lighting().InsertLight(record) <= 0) return false;
        }
        return database.Lighting().SetActiveLightMode(profile, kFirstEffect);
    });
}

void WindowProfileHost::LoadMacroList() { m_parts.pages.LoadMacroList(); }

// --- the pages' profiles and the file buttons ---

int WindowProfileHost::SelectedKeyProfile() const {
    return m_parts.profiles.SelectedInBox(ProfileBoxOwner::kKeyPage, m_parts.shared.CurrentProfile());
}

int WindowProfileHost::SelectedPerformanceProfile() const { return m_parts.views.performance->SelectedProfile(); }

LRESULT WindowProfileHost::OnFileButton(UINT ctrlId) {
    if (Contains(kProfileImportButtons, ctrlId)) return ImportProfileFile();
    if (Contains(kProfileExportButtons, ctrlId)) return ExportProfileFile();
    if (ctrlId == kMacroImportButton) return m_parts.views.macros->ImportMacroFile();
    if (ctrlId == kMacroExportButton) return m_parts.views.macros->ExportMacroFile();
    return 0;
}
