#pragma once
// Where the ad tables live: the packaged tables in the resources and the server copies in the
// user-data folder (DataCoder::getUserDataPath()).

namespace ads_files {

inline constexpr const char* kPackagedSetting = "res/ads/ads_setting.json";
inline constexpr const char* kPackagedScene = "res/ads/ads_scene.json";
inline constexpr const char* kPackagedGroup = "res/ads/ads_group.json";
inline constexpr const char* kPackagedUnits = "res/ads/ads_units.json";

// Three 32-bit little-endian integers (versionNeed, version, controlVersion), an encoded binary file.
inline constexpr const char* kServerSetting = "ads_setting.server";
// The extra-argument text, an encoded text file.
inline constexpr const char* kServerArgs = "ads_args.server";
// The tables, plain JSON in the packaged layout.
inline constexpr const char* kServerScene = "ads_scene.server";
inline constexpr const char* kServerGroup = "ads_group.server";
inline constexpr const char* kServerUnits = "ads_units.server";

}  // namespace ads_files
