// The reading statements of a profile's rows: the single readers of the settings
// database and SettingsDatabase::ReadProfile run the same texts.
#pragma once

namespace profile_read_sql {
inline constexpr char kProfileName[] = "SELECT name FROM t_profile_data WHERE profile = ?";
inline constexpr char kConfigValue[] = "SELECT value FROM t_config_data WHERE profile = ? and key = ?";
inline constexpr char kKeyMacrosOfProfile[] = "SELECT * FROM t_key_macro_data WHERE profile = ?";
inline constexpr char kKeyPerfsOfProfile[] = "SELECT * FROM t_key_perf_data WHERE profile = ?";
inline constexpr char kLightsOfProfile[] = "SELECT * FROM t_light_data WHERE profile = ?";
inline constexpr char kActiveLightMode[] = "SELECT mode FROM t_light_data WHERE profile = ? and status = ?";
inline constexpr char kUserLightColors[] = "SELECT * FROM t_userlightrgb_data WHERE userlight_id = ?";
inline constexpr char kMagneticKeysOfProfile[] = "SELECT * FROM t_magnetic_key_data WHERE profile = ?";
inline constexpr char kKeyItems[] = "SELECT * FROM t_key_item_data WHERE macro_id = ?";
inline constexpr char kMusicLayerOfProfile[] = "SELECT * FROM t_musiclayer_data WHERE profile = ?";
}  // namespace profile_read_sql
