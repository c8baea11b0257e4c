// Translation of SDL keyboard events to the game's physical keys.
#pragma once

#include "platform/Platform.h"

// Arrows, the keypad and the modifier and function keys by position
// (SDL scancode); letters and digits by the layout's SDL key code. Plain
// integers keep SDL's headers out of the callers.
EKey SdlKeyToKey(int scancode, int keycode);
