// The names of a game folder's data files.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kDataBaseFileName = "Kestrel.qdb";
inline constexpr const char* kMapTreeFileName = "Kestrel.qmt";
inline constexpr const char* kGameIniFileName = "Kestrel.ini";

// "Map%.4d.qmu": Map0007.qmu for map 7, Map12345.qmu for map 12345.
std::string MapUnitFileName(int32_t mapId);

// "Save%.2d.qsd": Save03.qsd for slot 3.
std::string SaveFileName(int slot);
