// The save rows of the character fields, shared by the hero, the vehicles
// and the map events: each subclass hands its own rows to CharacterBinding
// and gets the complete table.
//
//   static const TBinding binding = CharacterBinding(
//       TBindingOf<TQelgShip>().Int(101, "Kind", &TQelgShip::Kind, 0) ...);
//
// MapId, X, Y and MoveSpeed are integers written whatever their value; the
// generic kinds omit an integer equal to its default, so those four rows
// are hand-made (kind None for generic tools, which keep the payload).
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "files/BindingRows.h"
#include "format/Catalog.h"
#include "world/QelgCharacter.h"

// The character rows plus the rows of the subclass C already in builder.
// defaultSpeed is the class's reset MoveSpeed (3, the hero 4, the airship 5).
template <class C>
TBinding CharacterBinding(TBindingOf<C> builder, int32_t defaultSpeed = TQelgCharacter::kDefaultSpeed) {
  static_assert(std::is_base_of_v<TQelgCharacter, C>);
  using T = TQelgCharacter;
  builder.Bool(1, "Active", &T::Active, true)
      .Fixed(21, "MoveDirection", &T::MoveDirection, uint8_t{2})
      .Fixed(22, "SpriteDirection", &T::SpriteDirection, uint8_t{2})
      .Int(23, "AnimFrame", &T::AnimFrame, 1)
      .Int(24, "Transparency", &T::Transparency, 0)
      .Int(31, "RemainingStep", &T::RemainingStep, 0)
      .Int(32, "MoveFrequency", &T::MoveFrequency, 2)
      .Fixed(33, "Layer", &T::Layer, uint8_t{1})
      .Bool(34, "ForbidOverlap", &T::ForbidOverlap, false)
      .Fixed(35, "AnimationType", &T::AnimationType, uint8_t{0})
      .Bool(36, "DirectionFixed", &T::DirectionFixed, false)
      .Sub(41, "Route", &T::Route)
      .Bool(42, "RouteOverride", &T::RouteOverride, false)
      .Int(43, "RouteIndex", &T::RouteIndex, 0)
      .Bool(44, "RouteDone", &T::RouteDone, false)
      .Bool(46, "Hidden", &T::Hidden, false)
      .Bool(47, "RouteThrough", &T::RouteThrough, false)
      .Bool(48, "AnimationStopped", &T::AnimationStopped, false)
      .Bool(51, "Through", &T::Through, false)
      .Int(52, "StopCount", &T::StopCount, 0)
      .Int(53, "AnimCount", &T::AnimCount, 0)
      .Int(54, "StopLimit", &T::StopLimit, 0)
      .Bool(61, "Jumping", &T::Jumping, false)
      .Int(62, "JumpStartX", &T::JumpStartX, 0)
      .Int(63, "JumpStartY", &T::JumpStartY, 0)
      .Bool(71, "Paused", &T::Paused, false)
      .Bool(72, "Flying", &T::Flying, false)
      .String(73, "SpriteName", &T::SpriteName)
      .Int(74, "SpriteIndex", &T::SpriteIndex, 0)
      .Bool(75, "UpdatedThisFrame", &T::UpdatedThisFrame, false)
      .Int(81, "FlashRed", &T::FlashRed, 100)
      .Int(82, "FlashGreen", &T::FlashGreen, 100)
      .Int(83, "FlashBlue", &T::FlashBlue, 100)
      .Real(84, "FlashLevel", &T::FlashLevel, 0.0)
      .Int(85, "FlashFrames", &T::FlashFrames, 0);
  TBinding built = builder.Build();
  built = WithRow(built, AlwaysIntRow<C>(11, "MapId", &T::MapId, 0));
  built = WithRow(built, AlwaysIntRow<C>(12, "X", &T::X, 0));
  built = WithRow(built, AlwaysIntRow<C>(13, "Y", &T::Y, 0));
  return WithRow(built, AlwaysIntRow<C>(37, "MoveSpeed", &T::MoveSpeed, defaultSpeed));
}
