// The frame loop that drives the current scene, and the reset that brings
// the game back to its start.
#pragma once

// The display object's main routine: ResetGame, then one pass per frame
// until the program ends (in battle-test mode: when the battle is left).
void VesperDrawMain();
// Stops the sound, blanks the screen, resets the world and the scenes,
// waits for F12 to be released and selects the title (or the test battle).
void ResetGame();
// The slot the first reset continues from instead of a new game (0 = none).
void SetStartSlot(int slot);
// Raises the "monster group" reference error when arguments 4 to 7 are not integers.
void SetUpBattleTest();
