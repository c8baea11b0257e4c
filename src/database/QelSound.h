// Music and sound-effect settings: a file name ("(OFF)" for none) with its
// fade-in, volume, tempo and balance. Used by the database, the map tree and
// the world state.
#pragma once

#include <cstdint>
#include <string>

#include "format/Catalog.h"

inline constexpr const char* kSoundOff = "(OFF)";

class TQelMusic : public TCatalogBaseItem {
 public:
  std::string FileName = kSoundOff;
  int32_t FadeIn = 0;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;

  const TBinding& Binding() const override;
  void Reset() override;

  bool IsOff() const { return FileName == kSoundOff; }
  bool operator==(const TQelMusic& other) const;
};

class TQelSound : public TCatalogBaseItem {
 public:
  std::string FileName = kSoundOff;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;

  const TBinding& Binding() const override;
  void Reset() override;

  bool IsOff() const { return FileName == kSoundOff; }
  bool operator==(const TQelSound& other) const;
};
