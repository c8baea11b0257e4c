/*
 * Ties the fields of a battle animation to numbered chunks and offers a lookup by position that
 * raises instead of returning null. The records nest: an animation holds lists of timings and
 * frames, and a frame holds a list of cells, so each level has a table of its own. A table is a
 * function-local static, built on the first Binding call and shared by every object of that class
 * afterwards.
 */
#include "database/QelAnimation.h"

#include "platform/Errors.h"

const TBinding& TQelAnimationCellItem::Binding() const {
  using C = TQelAnimationCellItem;
  // The last argument of a row repeats the member's initialiser in the header, such as 100 for
  // Zoom and true for Visible; rows without one belong to fields that start at 0. Change both
  // places together, or a new object and the table disagree about the default.
  static const TBinding binding = TBindingOf<C>()
                                      .Bool(1, "Visible", &C::Visible, true)
                                      .Int(2, "ImageIndex", &C::ImageIndex)
                                      .Int(3, "OffsetX", &C::OffsetX)
                                      .Int(4, "OffsetY", &C::OffsetY)
                                      .Int(5, "Zoom", &C::Zoom, 100)
                                      .Int(6, "Red", &C::Red, 100)
                                      .Int(7, "Green", &C::Green, 100)
                                      .Int(8, "Blue", &C::Blue, 100)
                                      .Int(9, "Gray", &C::Gray, 100)
                                      .Int(10, "Transparency", &C::Transparency)
                                      .Build();
  return binding;
}

const TBinding& TQelAnimationPatternItem::Binding() const {
  static const TBinding binding =
      TBindingOf<TQelAnimationPatternItem>().List(1, "Cells", &TQelAnimationPatternItem::Cells).Build();
  return binding;
}

const TBinding& TQelAnimationTimingItem::Binding() const {
  using T = TQelAnimationTimingItem;
  static const TBinding binding = TBindingOf<T>()
                                      .Int(1, "Frame", &T::Frame)
                                      .Sub(2, "Sound", &T::Sound)
                                      .Fixed(3, "FlashScope", &T::FlashScope)
                                      .Int(4, "FlashRed", &T::FlashRed, 31)
                                      .Int(5, "FlashGreen", &T::FlashGreen, 31)
                                      .Int(6, "FlashBlue", &T::FlashBlue, 31)
                                      .Int(7, "FlashLevel", &T::FlashLevel, 31)
                                      .Int(8, "Shake", &T::Shake)
                                      .Build();
  return binding;
}

const TBinding& TQelAnimationItem::Binding() const {
  using A = TQelAnimationItem;
  // The chunk ID, not the place of the row, identifies a field, so the gaps (3 to 6, 6 to 9) must
  // stay. Below is wrapped in uint8_t because Position is a plain byte and not the enum.
  static const TBinding binding = TBindingOf<A>()
                                      .String(1, "Name", &A::Name)
                                      .String(2, "FileName", &A::FileName)
                                      .Bool(3, "LargeCells", &A::LargeCells)
                                      .List(6, "Timings", &A::Timings)
                                      .Fixed(9, "Scope", &A::Scope)
                                      .Fixed(10, "Position", &A::Position, uint8_t{Below})
                                      .List(12, "Frames", &A::Frames, kDefaultFrames)
                                      .Build();
  return binding;
}

TQelAnimationItem& TQelAnimation::ItemAt(int32_t index) const {
  // The qualified name is needed because this method hides the base one, which returns a pointer
  // that may be null. Code that holds the list as a TCatalog reference still gets the pointer
  // version and has to test it.
  TQelAnimationItem* animation = TCatalog<TQelAnimationItem>::ItemAt(index);
  if (animation == nullptr) throw EReferenceError(kMissingMessage);
  return *animation;
}
