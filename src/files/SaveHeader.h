// The header record of a save file (chunk 100): what the save/load scene
// shows for a slot without reading the rest of the file.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "format/Catalog.h"

class TQelgSaveHeader : public TCatalogBaseItem {
 public:
  // Date and time of saving in days since 30 December 1899 (fractional
  // days); above 0 marks a usable save.
  double SavedAt = 0;
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::string FaceName1;
  int32_t FaceIndex1 = 0;
  std::string FaceName2;
  int32_t FaceIndex2 = 0;
  std::string FaceName3;
  int32_t FaceIndex3 = 0;
  std::string FaceName4;
  int32_t FaceIndex4 = 0;

  const TBinding& Binding() const override;

  bool HoldsSave() const { return SavedAt > 0; }
  // Faces of party members 0 to 3; other indexes give "" and 0.
  const std::string& MemberFaceName(int member) const;
  int32_t MemberFaceIndex(int member) const;
  // Sets the face of member 0 to 3; other indexes are ignored.
  void SetMemberFace(int member, const std::string& name, int32_t index);

  // A local date and time as days since 30 December 1899.
  static double DateTimeToDays(int year, int month, int day, int hour, int minute, double second);
  // The local date and time of the moment given.
  static double LocalTimeToDays(std::time_t moment);
};
