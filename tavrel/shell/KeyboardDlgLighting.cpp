// The lighting rows of a new profile (the profile commands' host; the lighting page's own
// host is WindowLightingHost).
#include <windows.h>

#include "KeyboardDlg.h"
#include "SettingsDatabase.h"

namespace {
constexpr int kFirstEffect = 1;
constexpr int kMusicForegroundDefault = 2;

// The rows of a new profile, in this order: name, mode, function bits.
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

static_assert(LightingView::kMatrixRows == KeyboardDlg::kMatrixRows && LightingView::kMatrixColumns == KeyboardDlg::kMatrixColumns,
              "the page samples the window's key matrix");
}  // namespace

void KeyboardDlg::InitProfileLighting(int profile) {
    SettingsDatabase& database = SettingsDatabase::GetInstance();
    if (database.Lighting().CountMusicLayers(profile) == 0) database.Lighting().InsertMusicLayer(profile, L"Music", kMusicForegroundDefault);
    if (database.Lighting().CountLights(profile) > 0) return;
    database.RunInOneTransaction([&] {
        for (const DefaultLightRow& row : kDefaultLightRows) {
            LightRecord record;
            record.profile = profile;
            record.name.Format(L"%d", row.name);
            record.mode = row.mode;
            record.brightness = m_session.Lighting().BrightnessWithinLayout(kDefaultBrightnessMax);
            record.speed = 4;
            record.direction = 0;
            record.colorful = 1;
            record.colorindex = 0;
            record.color_value = 255;
            record.config_func = row.func;
            record.status = 0;
            if (database.Lighting().InsertLight(record) <= 0) return false;
        }
        return true;
    });
    database.Lighting().SetActiveLightMode(profile, kFirstEffect);
}

