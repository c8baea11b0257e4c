// The commands that move the hero and the characters, change the map and
// the system settings, and call the other scenes: transfers and positions,
// vehicles, teleport destinations, move routes and the camera pan, the
// tileset, panorama, encounter rate and tile substitution, the access flags
// and transitions, and battle, shop, name entry, save, menu, game over and
// the return to the title.
#pragma once

#include <cstdint>
#include <functional>

#include "script/Scripter.h"

class TQelgCharacter;

// Hands every handler of these families to add (code, handler); the first
// hands the other three families' as well. add is the registering table's
// callback.
void AddMapScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);
void AddMoveScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);
void AddSceneScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);
// Screen effects, pictures and the map's battle animation.
void AddScreenScriptCommands(const std::function<void(int32_t, TQelgCommandHandler)>& add);

// The character a command names: 10001 the hero, 10002 to 10004 boat, ship
// and airship, 10005 the frame's own event, any other value a map event.
// A missing map event (also 10005 in a frame that belongs to none) raises
// the missing-event error; a missing hero or vehicle gives nullptr.
TQelgCharacter* CharacterByCode(int32_t code, const TQelgScriptData& frame);
