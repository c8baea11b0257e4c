// Connects the skill window, which sits on a floor below the heroes, to the
// running hero records.
#pragma once

// Fills the skill window's hooks from QelgPlayer().
void ConnectSkillWindow();
