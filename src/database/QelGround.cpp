/*
 * Binds the terrain fields to chunk IDs and answers how likely a special battle condition is on a
 * terrain. The answer joins two kinds of field: SpecialConditions holds one bit for each
 * condition, and four separate fields hold the percentages. A percentage counts only while its bit
 * is set, so it can stay stored while the condition is switched off.
 */
#include "database/QelGround.h"

const TBinding& TQelGroundItem::Binding() const {
  using G = TQelGroundItem;
  // The two background layers use parallel IDs ten apart, for example 24 for Layer1SpeedH and 34
  // for Layer2SpeedH, with the extra switch HasLayer2 at 30. Boats and ships start barred while
  // airships may pass and land, so just the two airship rows carry true. The other defaults, such
  // as 15, 10, 10 and 5 for the chances, also repeat the class initialisers.
  static const TBinding binding = TBindingOf<G>()
                                      .String(1, "Name", &G::Name)
                                      .Int(2, "Damage", &G::Damage)
                                      .Int(3, "EncounterRate", &G::EncounterRate, 100)
                                      .String(4, "BackdropName", &G::BackdropName)
                                      .Bool(5, "BoatPasses", &G::BoatPasses)
                                      .Bool(6, "ShipPasses", &G::ShipPasses)
                                      .Bool(7, "AirshipPasses", &G::AirshipPasses, true)
                                      .Bool(9, "AirshipLands", &G::AirshipLands, true)
                                      .Fixed(11, "BushDepth", &G::BushDepth)
                                      .Sub(15, "FootstepSound", &G::FootstepSound)
                                      .Bool(16, "SoundOnDamageOnly", &G::SoundOnDamageOnly)
                                      .Int(17, "BackgroundKind", &G::BackgroundKind)
                                      .String(21, "Layer1File", &G::Layer1File)
                                      .Bool(22, "Layer1ScrollH", &G::Layer1ScrollH)
                                      .Bool(23, "Layer1ScrollV", &G::Layer1ScrollV)
                                      .Int(24, "Layer1SpeedH", &G::Layer1SpeedH)
                                      .Int(25, "Layer1SpeedV", &G::Layer1SpeedV)
                                      .Bool(30, "HasLayer2", &G::HasLayer2)
                                      .String(31, "Layer2File", &G::Layer2File)
                                      .Bool(32, "Layer2ScrollH", &G::Layer2ScrollH)
                                      .Bool(33, "Layer2ScrollV", &G::Layer2ScrollV)
                                      .Int(34, "Layer2SpeedH", &G::Layer2SpeedH)
                                      .Int(35, "Layer2SpeedV", &G::Layer2SpeedV)
                                      .Int(40, "SpecialConditions", &G::SpecialConditions)
                                      .Int(41, "InitiativeChance", &G::InitiativeChance, 15)
                                      .Int(42, "BackAttackChance", &G::BackAttackChance, 10)
                                      .Int(43, "SurroundChance", &G::SurroundChance, 10)
                                      .Int(44, "PincerChance", &G::PincerChance, 5)
                                      .Int(45, "Reserved45", &G::Reserved45)
                                      .Int(46, "GridTop", &G::GridTop, 120)
                                      .Int(47, "GridSlope", &G::GridSlope, 392)
                                      .Int(48, "GridWidth", &G::GridWidth, 16000)
                                      .Build();
  return binding;
}

int32_t TQelGroundItem::SpecialChance(int32_t bit) const {
  // With SpecialConditions 5 (1 + 4) and the default chances, bit 4 gives 10, but bit 2 gives 0
  // although BackAttackChance is 10.
  if ((SpecialConditions & bit) == 0) return 0;
  switch (bit) {
    case kInitiative: return InitiativeChance;
    case kBackAttack: return BackAttackChance;
    case kSurround: return SurroundChance;
    case kPincer: return PincerChance;
    // Reached when bit combines several conditions or is an unknown bit that happens to be set: 3
    // passes the mask test if either condition is on, yet matches no case.
    default: return 0;
  }
}
