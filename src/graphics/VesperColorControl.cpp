/*
 * Both partial setters and Reset end in SetAll, filling in the current values for what they leave
 * alone, so the comparison, the store and the table rebuild sit in one place.
 */
#include "graphics/VesperColorControl.h"

#include "graphics/VesperSheet.h"

void TVesperColorControl::Reset(bool update) { SetAll(100, 100, 100, 100, 0, 0, 0, 0, update); }

void TVesperColorControl::SetTone(int red, int green, int blue, int gray, bool update) {
  SetAll(red, green, blue, gray, FlashRed, FlashGreen, FlashBlue, FlashLevel, update);
}

void TVesperColorControl::SetFlash(int flashRed, int flashGreen, int flashBlue, int flashLevel,
                                   bool update) {
  SetAll(Red, Green, Blue, Gray, flashRed, flashGreen, flashBlue, flashLevel, update);
}

void TVesperColorControl::SetAll(int red, int green, int blue, int gray, int flashRed,
                                 int flashGreen, int flashBlue, int flashLevel, bool update) {
  // Equal values return before update is looked at: a change stored with update false is not
  // applied by repeating the call with update true, the owner's UpdateColors has to run.
  if (red == Red && green == Green && blue == Blue && gray == Gray && flashRed == FlashRed &&
      flashGreen == FlashGreen && flashBlue == FlashBlue && flashLevel == FlashLevel)
    return;
  Red = red;
  Green = green;
  Blue = blue;
  Gray = gray;
  FlashRed = flashRed;
  FlashGreen = flashGreen;
  FlashBlue = flashBlue;
  FlashLevel = flashLevel;
  if (update && Owner) Owner->UpdateColors();
}

// The flash colour is not tested, since at level 0 it has no weight.
bool TVesperColorControl::IsNeutral() const {
  return Red == 100 && Green == 100 && Blue == 100 && Gray == 100 && FlashLevel == 0;
}
