// The hero in battle on screen: which pose strip shows, which frame of it,
// and the pose, weapon and projectile pictures cut from the battle graphics.
#include "battlers/QelgPlayer.h"

#include <algorithm>

#include "battlers/BattlersAccess.h"
#include "database/DataBase.h"
#include "database/DataBaseAccess.h"

namespace {
using TItemKind = TQelItemItem::TKind;
}  // namespace

// --- Poses.

int32_t TQelgPlayerItem::BattlerAnimationId() const {
  // A battler's own BattlerAnimation wins; 0 means none was set, and the database hero's value is
  // used instead.
  return BattlerAnimation != 0 ? BattlerAnimation : DataHero().BattlerAnimation;
}

// Turns a pose number into the index of a pose strip. Poses 5 and 9 take the index from database
// records, the others from fixed values, and an unlisted number shows strip 0.
int32_t TQelgPlayerItem::PoseIndexFor(int32_t poseNumber) const {
  int32_t index = 0;
  switch (poseNumber) {
    // Poses 1 and 2 share strips 1 and 2 and swap them with Facing: pose 1 shows strip 2 when
    // Facing is 1, otherwise strip 1.
    case 1: index = Facing == 1 ? 2 : 1; break;
    case 2: index = Facing == 1 ? 1 : 2; break;
    case 3: index = 1; break;
    case 4:
    case 12: index = 8; break;
    case 5: {
      // Strip 3 stays in place when the skill is not found or holds no battle data for this hero's
      // ID.
      index = 3;
      if (const TQelSkillItem* skill = SkillRecord(Action.SkillId)) {
        if (const TQelCBADataItem* data = skill->BattleData.Find(ID)) index = data->PoseIndex;
      }
      break;
    }
    case 6: index = 11; break;
    case 7: index = 4; break;
    case 8: index = 5; break;
    case 9: {
      const TQelStatusItem* status = HasDataBase() ? QelStatus().Find(MostImportantCondition()) : nullptr;
      index = status != nullptr ? status->PoseIndex : 0;
      break;
    }
    case 10: index = 7; break;
    case 13:
    case 16: index = 9; break;
    case 14: index = 10; break;
    default: index = 0; break;
  }
  // Indices read from the database may lie outside the strips, so the result is forced into 0 to
  // kPoses - 1.
  return std::clamp(index, 0, kPoses - 1);
}

// Picks one of the three frames of a strip, 0 to 2, from the frame counter n. A negative n counts
// as 0, which keeps the table lookups in range.
int32_t TQelgPlayerItem::StripFrame(int32_t poseNumber, int32_t n, int32_t attackSpeed) {
  n = std::max(n, 0);
  static constexpr int32_t kHurt[4] = {0, 1, 2, 2};
  static constexpr int32_t kCycle[4] = {0, 1, 2, 1};
  switch (poseNumber) {
    case 1:
    // These poses play once and hold the last frame: with attackSpeed 5, n = 12 gives frame 2 and
    // so does every later n. The lower bound of 1 prevents a division by zero.
    case 2: return std::min(2, n / std::max(attackSpeed, 1));
    case 8: return kHurt[(n / 20) % 4];
    case 10: return std::min(2, n / 20);
    // Each step lasts 20 counts and the cycle swings back through the middle: n = 65 is step 3,
    // which shows frame 1.
    default: return kCycle[(n / 20) % 4];
  }
}

// The order matters: zero Hp beats a condition, and a condition beats the requested pose, which
// shows only on a living hero without conditions.
void TQelgPlayerItem::RecomputePose() {
  if (Hp == 0) {
    Pose = 7;
  } else if (MostImportantCondition() != 0) {
    Pose = 9;
  } else {
    Pose = PoseRequest;
  }
}

// --- Battle graphics.

namespace {

// Pictures of one loading pass, each file read once.
class TPictureCache {
 public:
  // Sheets are keyed by folder and name, so equal file names in two folders stay apart. The
  // returned pointer survives later additions because the vector moves only the unique_ptr, but it
  // dies with the cache.
  const TVesperSheet* Get(const std::string& name, const char* folder) {
    if (name.empty()) return nullptr;
    for (auto& [key, sheet] : Sheets) {
      if (key == std::string(folder) + "/" + name) return sheet.get();
    }
    auto sheet = std::make_unique<TVesperSheet>();
    BattlersMedia().LoadPicture(*sheet, name, folder);
    Sheets.emplace_back(std::string(folder) + "/" + name, std::move(sheet));
    return Sheets.back().second.get();
  }

 private:
  std::vector<std::pair<std::string, std::unique_ptr<TVesperSheet>>> Sheets;
};

// The strip of a picture at y, or an empty sheet when the picture has none.
std::unique_ptr<TVesperSheet> CutStrip(const TVesperSheet* picture, int64_t y, int width, int height, bool mirrored) {
  auto strip = std::make_unique<TVesperSheet>();
  strip->Transparent = true;
  // Callers pass y = -1 for "no picture". The strip then stays unsized, but the result is still a
  // valid object, not null.
  if (picture == nullptr || y < 0 || y >= picture->Height() || picture->Width() <= 0) return strip;
  strip->SetSize(width, height);
  strip->Clear();
  strip->Palette = picture->Palette;
  strip->Draw(0, 0, *picture, TVesperRect::Sized(0, static_cast<int>(y), width, height));
  // Three frames in reverse order, each mirrored: the whole strip mirrored.
  if (mirrored) strip->MirrorHorizontal();
  strip->UpdateColors();
  return strip;
}

}  // namespace

void TQelgPlayerItem::LoadBattleGraphics() {
  // Drops the sheets of an earlier load first, so a second call starts from an empty PoseSheets.
  FreeBattleGraphics();
  const TQelAnimation2Item* set = QelAnimation2().Find(BattlerAnimationId());
  TPictureCache pictures;
  // The first kPoses entries are the plain strips; the mirrored strip of pose i sits at i +
  // kPoses.
  PoseSheets.resize(2 * kPoses);
  for (int32_t i = 0; i < kPoses; ++i) {
    const TQelBattleMyCharacterItem* pose = set != nullptr ? set->Poses.ItemAt(i) : nullptr;
    // Entries marked as animations have no strip in a picture and get an empty sheet for both
    // directions.
    const bool strip = pose != nullptr && pose->IsAnimation == 0;
    const TVesperSheet* picture = strip ? pictures.Get(pose->FileName, "BattleCharSet") : nullptr;
    // Strips are stacked 48 pixels apart, so Index 3 starts at y = 144. The 64-bit product cannot
    // overflow with a large Index.
    const int64_t y = strip ? int64_t{48} * pose->Index : -1;
    PoseSheets[static_cast<size_t>(i)] = CutStrip(picture, y, 144, 48, false);
    PoseSheets[static_cast<size_t>(i + kPoses)] = CutStrip(picture, y, 144, 48, true);
  }
  for (int32_t hand = 0; hand < 2; ++hand) {
    const TQelItemItem* weapon = ItemInSlot(hand);
    const TQelCBADataItem* data =
        weapon != nullptr && weapon->Kind == TItemKind::Weapon ? weapon->BattleData.Find(ID) : nullptr;
    const TQelCBAWeaponItem* image =
        data != nullptr && set != nullptr && data->WeaponIndex >= 0 ? set->Weapons.ItemAt(data->WeaponIndex) : nullptr;
    const TVesperSheet* picture = image != nullptr ? pictures.Get(image->FileName, "BattleWeapon") : nullptr;
    const int64_t y = image != nullptr ? int64_t{64} * image->Index : -1;
    // Two sheets per hand, plain then mirrored: hand 1 fills entries 2 and 3, the layout
    // WeaponSheet reads back.
    WeaponSheets[static_cast<size_t>(hand * 2)] = CutStrip(picture, y, 192, 64, false);
    WeaponSheets[static_cast<size_t>(hand * 2 + 1)] = CutStrip(picture, y, 192, 64, true);
    // Only a ranged weapon gets a projectile picture; it comes from the same weapon list and is
    // cut unmirrored only.
    const TQelCBAWeaponItem* shot =
        data != nullptr && data->Ranged && set != nullptr ? set->Weapons.ItemAt(data->ProjectileIndex) : nullptr;
    const TVesperSheet* shotPicture = shot != nullptr ? pictures.Get(shot->FileName, "BattleWeapon") : nullptr;
    ProjectileSheets[static_cast<size_t>(hand)] =
        CutStrip(shotPicture, shot != nullptr ? int64_t{64} * shot->Index : -1, 192, 64, false);
  }
}

// Pointers handed out earlier by the sheet getters are invalid after this, and the getters return
// null until the next load.
void TQelgPlayerItem::FreeBattleGraphics() {
  PoseSheets.clear();
  for (auto& sheet : WeaponSheets) sheet.reset();
  for (auto& sheet : ProjectileSheets) sheet.reset();
}

// The size check also covers the time before loading, when PoseSheets is empty.
const TVesperSheet* TQelgPlayerItem::PoseSheet(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < PoseSheets.size() ? PoseSheets[static_cast<size_t>(index)].get()
                                                                         : nullptr;
}

const TVesperSheet* TQelgPlayerItem::WeaponSheet(int32_t hand, bool mirrored) const {
  return hand == 0 || hand == 1 ? WeaponSheets[static_cast<size_t>(hand * 2 + (mirrored ? 1 : 0))].get() : nullptr;
}

const TVesperSheet* TQelgPlayerItem::ProjectileSheet(int32_t hand) const {
  return hand == 0 || hand == 1 ? ProjectileSheets[static_cast<size_t>(hand)].get() : nullptr;
}
