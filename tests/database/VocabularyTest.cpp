/*
 * Checks TQelVocabulary, which keeps game terms under the chunk IDs they have in the file. Records
 * are built by hand or produced by ToBytes, read with FromBytes and queried by ID; an ID outside
 * the term list is ignored on setting and reading and yields an empty string. The shop and inn
 * tests then check the numbered sets that are cut from this ID range.
 */
#include "database/Vocabulary.h"

#include <gtest/gtest.h>

#include "database/CombatChunks.h"
#include "format/RecordChecks.h"

namespace {

using namespace combat_chunks;

TEST(QelVocabulary, TermChunkIds) {
  // From 2 to 153 there are 152 IDs but 125 terms, so 27 IDs in between are gaps. The cases below
  // probe gaps, their neighbours and both ends.
  const std::span<const int32_t> ids = TQelVocabulary::TermChunks();
  EXPECT_EQ(ids.size(), 125u);
  EXPECT_EQ(ids.front(), 2);
  EXPECT_EQ(ids.back(), 153);
  struct TCase {
    int32_t ID;
    bool Term;
  };
  const TCase cases[] = {{1, false}, {2, true},    {3, false},   {39, true},   {40, false}, {52, false},
                         {53, false}, {89, true},  {90, false},  {94, false},  {95, true},  {109, false},
                         {111, false}, {113, false}, {116, false}, {141, false}, {153, true}, {154, false},
                         {-1, false}, {1000, false}};
  for (const TCase& c : cases) EXPECT_EQ(TQelVocabulary::IsTermChunk(c.ID), c.Term) << c.ID;
}

TEST(QelVocabulary, TermsAreReadByChunkId) {
  TQelVocabulary terms;
  terms.FromBytes(Record({Str(2, "escaped"), Str(95, "G"), Str(153, "no"), Str(200, "ignored"), Str(3, "x")}));
  EXPECT_EQ(terms.Term(2), "escaped");
  EXPECT_EQ(terms.Term(95), "G");
  EXPECT_EQ(terms.Term(153), "no");
  EXPECT_EQ(terms.Term(200), "");
  EXPECT_EQ(terms.Term(3), "");
  EXPECT_EQ(terms.Term(-7), "");
}

TEST(QelVocabulary, EveryTermIsWrittenAlsoWhenEmpty) {
  TQelVocabulary terms;
  terms.SetTerm(95, "G");
  terms.SetTerm(3, "not a term");
  TQelVocabulary back;
  // Filled before the read, so the empty result below shows that FromBytes replaces old terms and
  // does not merge.
  back.SetTerm(4, "stale");
  back.FromBytes(terms.ToBytes());
  EXPECT_EQ(back.Term(95), "G");
  EXPECT_EQ(back.Term(4), "");
  EXPECT_EQ(back.Term(3), "");
  EXPECT_EQ(record_checks::ChunkIds(terms.ToBytes()).size(), 125u);
}

TEST(QelVocabulary, EmptyTermChunkGivesAnEmptyTerm) {
  TQelVocabulary terms;
  terms.SetTerm(117, "Quit");
  terms.FromBytes(Record({Raw(117, {})}));
  EXPECT_EQ(terms.Term(117), "");
}

TEST(QelVocabulary, ShopAndInnSets) {
  TQelVocabulary terms;
  // Each term's text is its own ID, so a set reveals which chunk it read: shop style 1, term 11
  // must be "64" (54 + 10).
  for (int32_t id : TQelVocabulary::TermChunks()) terms.SetTerm(id, std::to_string(id));
  struct TCase {
    int32_t Style;
    int32_t FirstChunk;
  };
  // Sets count terms from 1. Shop sets have 11 terms, and their starts are 13 apart, which leaves
  // two IDs between sets, such as 52 and 53.
  for (const TCase c : {TCase{0, 41}, TCase{1, 54}, TCase{2, 67}}) {
    const auto shop = terms.ShopTerms(c.Style);
    ASSERT_TRUE(shop.has_value());
    EXPECT_EQ(shop->Term(1), std::to_string(c.FirstChunk));
    EXPECT_EQ(shop->Term(11), std::to_string(c.FirstChunk + 10));
    EXPECT_EQ(shop->Term(0), "");
    EXPECT_EQ(shop->Term(12), "");
  }
  for (const TCase c : {TCase{0, 80}, TCase{1, 85}}) {
    const auto inn = terms.InnTerms(c.Style);
    ASSERT_TRUE(inn.has_value());
    EXPECT_EQ(inn->Term(1), std::to_string(c.FirstChunk));
    EXPECT_EQ(inn->Term(5), std::to_string(c.FirstChunk + 4));
    EXPECT_EQ(inn->Term(6), "");
  }
  EXPECT_FALSE(terms.ShopTerms(3).has_value());
  EXPECT_FALSE(terms.ShopTerms(-1).has_value());
  EXPECT_FALSE(terms.InnTerms(2).has_value());
  EXPECT_FALSE(terms.InnTerms(-1).has_value());
}

TEST(QelVocabulary, RecordLayout) { CheckRecordClass<TQelVocabulary>(); }

}  // namespace
