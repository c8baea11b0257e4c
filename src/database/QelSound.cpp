/*
 * Describes music and sound-effect settings as binding tables, resets them to the off state and
 * compares them field by field. The two types follow the same pattern, but only music has a
 * fade-in.
 */
#include "database/QelSound.h"

const TBinding& TQelMusic::Binding() const {
  using C = TQelMusic;
  static const TBinding binding = TBindingOf<C>()
      .String(1, "FileName", &C::FileName, false)
      .Int(2, "FadeIn", &C::FadeIn, 0)
      .Int(3, "Volume", &C::Volume, 100)
      .Int(4, "Tempo", &C::Tempo, 100)
      .Int(5, "Balance", &C::Balance, 50)
      .Build();
  return binding;
}

void TQelMusic::Reset() {
  TCatalogBaseItem::Reset();
  // Set after the base reset, so that whatever it leaves in FileName, the object ends as off and
  // IsOff returns true.
  FileName = kSoundOff;
}

bool TQelMusic::operator==(const TQelMusic& other) const {
  // FadeIn counts too: the same tune with another fade-in is a different setting.
  return FileName == other.FileName && FadeIn == other.FadeIn && Volume == other.Volume && Tempo == other.Tempo &&
         Balance == other.Balance;
}

const TBinding& TQelSound::Binding() const {
  using C = TQelSound;
  // Number 2, the fade-in of music, is left out, so volume, tempo and balance keep the same
  // numbers in both tables.
  static const TBinding binding = TBindingOf<C>()
      .String(1, "FileName", &C::FileName, false)
      .Int(3, "Volume", &C::Volume, 100)
      .Int(4, "Tempo", &C::Tempo, 100)
      .Int(5, "Balance", &C::Balance, 50)
      .Build();
  return binding;
}

void TQelSound::Reset() {
  TCatalogBaseItem::Reset();
  // Comes last for the same reason as in TQelMusic::Reset.
  FileName = kSoundOff;
}

bool TQelSound::operator==(const TQelSound& other) const {
  return FileName == other.FileName && Volume == other.Volume && Tempo == other.Tempo && Balance == other.Balance;
}
