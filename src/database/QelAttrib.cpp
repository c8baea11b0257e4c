/*
 * Binds an attribute's name, kind and five damage rates to chunk IDs and picks the rate for a
 * resistance rank.
 */
#include "database/QelAttrib.h"

#include "database/CountedBytes.h"

const TBinding& TQelAttribItem::Binding() const {
  static const TBinding binding = TBindingOf<TQelAttribItem>()
                                      .String(1, "Name", &TQelAttribItem::Name)
                                      .Fixed(2, "Kind", &TQelAttribItem::Kind)
                                      .Int(11, "RateA", &TQelAttribItem::RateA, 300)
                                      .Int(12, "RateB", &TQelAttribItem::RateB, 200)
                                      .Int(13, "RateC", &TQelAttribItem::RateC, 100)
                                      .Int(14, "RateD", &TQelAttribItem::RateD, 50)
                                      .Int(15, "RateE", &TQelAttribItem::RateE, 0)
                                      .Build();
  return binding;
}

int32_t TQelAttribItem::RateForRank(int32_t rank) const {
  // The fields are laid out in rank order so that the clamped rank can serve as the index. With
  // the default rates, rank 1 gives 200, while rank 7 is clamped to 4 and gives 0.
  const int32_t rates[5] = {RateA, RateB, RateC, RateD, RateE};
  return rates[ClampRank(rank)];
}
