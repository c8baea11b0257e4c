/*
 * Defines the battle-art, sound and music writers as empty bodies: calls link and return, ignoring
 * the argument and writing nothing.
 */
#include "RtpBattle.h"
#include "RtpSound.h"
#include "RtpMusic.h"
void TRtpBattleArt::WritePanoramas(const std::string&) {}
void TRtpBattleArt::WriteMonsters(const std::string&) {}
void TRtpBattleArt::WriteBackdrops(const std::string&) {}
void TRtpBattleArt::WriteEffects(const std::string&) {}
void TRtpSound::WriteAll(const std::string&) {}
void TRtpMusic::WriteAll(const std::string&) {}
