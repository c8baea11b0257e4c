// Translation of SDL keyboard events to the game's physical keys.
#pragma once

#include <SDL.h>

#include "platform/Platform.h"

// Arrows, the keypad and the modifier and function keys by position
// (scancode); letters and digits by the layout's key code.
EKey SdlKeyToKey(const SDL_Keysym& keysym);
