// Lighting ("t_light_data"), per-key colours ("t_userlightrgb_data") and music
// lighting ("t_musiclayer_data").
// One part of SettingsDatabase, reached through its accessor; the conventions of
// the statement methods are the database's (see SettingsDatabase.h).
#pragma once

#include "CString.h"
#include "LightRecord.h"
#include "MusicLayerRecord.h"
#include "RecordList.h"
#include "RowsRead.h"
#include "SettingsRows.h"
#include "UserLightRgbRecord.h"

#include <vector>

class LightingRows : public SettingsRows {
public:
    using SettingsRows::SettingsRows;

    int CountLights(int profile);
    [[nodiscard]] int InsertLight(const LightRecord& record);
    // Writes the settings of the row of the record's profile and the given mode (the
    // record's own mode and name are not written).
    [[nodiscard]] bool UpdateLight(int mode, const LightRecord& record);
    // Makes the mode the profile's only active one; false, with the previous choice
    // kept, when the profile has no row of that mode.
    [[nodiscard]] bool SetActiveLightMode(int profile, int mode);
    // 0 when none is active.
    int GetActiveLightMode(int profile);
    bool GetLight(int profile, int mode, LightRecord& record);
    RowsRead GetLightsOfProfile(int profile, RecordList<LightRecord>& records);
    // The number of rows written: all the records, or 0 when the set could not be stored.
    [[nodiscard]] int InsertUserLightColors(const std::vector<UserLightRgbRecord>& records);
    [[nodiscard]] bool DeleteUserLightColors(int userlightId);
    // Makes the records the whole colour set of the userlight id, in one transaction:
    // a key's stored row takes the record's colour (it keeps its id, and is not written
    // when nothing differs), keys without a stored row are inserted, and stored rows of
    // keys the records do not name are deleted. False, with the stored set unchanged,
    // when any step fails.
    [[nodiscard]] bool ReplaceUserLightColors(int userlightId, const std::vector<UserLightRgbRecord>& records);
    RowsRead GetUserLightColors(int userlightId, RecordList<UserLightRgbRecord>& records);
    int CountMusicLayers(int profile);
    // A layer with the given foreground mode and the starting values of the others.
    [[nodiscard]] int InsertMusicLayer(int profile, const CString& name, int foremode);
    // The profile's first layer.
    bool GetMusicLayer(int profile, MusicLayerRecord& record);
    // Writes the settings (not name) of every layer of the profile.
    [[nodiscard]] bool UpdateMusicLayer(int profile, const MusicLayerRecord& record);
};
