/*
 * Packs the world into one save file and unpacks it again, with one slot per world chunk that
 * holds either a registered section or the raw bytes of a loaded chunk. Saving renews the header,
 * builds the whole file in memory and only then goes to disk. Loading walks the same chunks twice,
 * first to check them and then to read them into the live objects. Sections should be registered
 * before a load, since bytes kept for a chunk are not handed to a section that comes later.
 */
#include "files/SaveData.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "files/FileIO.h"
#include "files/MapTree.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "shell/GameConfig.h"
#include "shell/GameFiles.h"

namespace {

constexpr const char* kSaveFileHeader = "QelSaveData";
constexpr const char* kNoStartMessage = "You must set a starting party position.";

// Valid only for an ID that passed IsWorldChunk: 101 gives 0 and 114 gives 13, while 100 would
// wrap round to a huge index.
size_t SectionIndex(uint32_t id) { return id - kSaveFirstWorldChunk; }
bool IsWorldChunk(uint32_t id) { return id >= kSaveFirstWorldChunk && id <= kSaveLastChunk; }

// The records every save holds; a file without them is not a saved game
// (a save cut short after its header, say) and is refused.
struct TRequiredChunk {
  uint32_t ID;
  const char* Name;
};
constexpr TRequiredChunk kRequiredChunks[] = {
    {101, "system state"}, {104, "hero"}, {109, "party"}, {111, "map state"}};

// The top-level chunks of a save file, after its header string.
std::vector<TTopChunk> SplitChunks(TStreamReader& stream) {
  std::vector<TTopChunk> chunks;
  // There is no end mark, so the chunks run to the end of the bytes. Repeated IDs are kept in file
  // order, and the payloads point into the caller's bytes, which must outlive the list.
  while (!stream.AtEnd()) {
    const uint32_t id = ReadBer(stream);
    const uint32_t length = ReadBer(stream);
    chunks.push_back({id, stream.ReadSpan(length)});
  }
  return chunks;
}

// Tests only that the records are present, not what they hold. All missing ones are gathered
// first, so a single error names them together, as in "missing records: hero (104), party (109)".
void CheckRequiredChunks(const std::vector<TTopChunk>& chunks) {
  std::string missing;
  for (const TRequiredChunk& required : kRequiredChunks) {
    const bool found = std::any_of(chunks.begin(), chunks.end(),
                                   [&required](const TTopChunk& chunk) { return chunk.ID == required.ID; });
    if (found) continue;
    missing += std::string(missing.empty() ? "" : ", ") + required.Name + " (" + std::to_string(required.ID) + ")";
  }
  if (!missing.empty()) throw EReadError::Because("missing records: " + missing);
}

// ID, BER length and the bytes that write produces.
template <class F>
void WriteTopChunk(TStreamWriter& out, std::vector<uint8_t>& scratch, uint32_t id, F&& write) {
  // The length stands before the body and its own BER size varies, so the body is first written to
  // scratch and measured there. Scratch must not be the buffer behind out.
  scratch.clear();
  TStreamWriter body(scratch);
  write(body);
  WriteBer(out, id);
  WriteBer(out, static_cast<uint32_t>(scratch.size()));
  out.WriteBytes(scratch);
}

}  // namespace

// Keeps a reference, so the map tree must outlive this object.
TQelgSaveData::TQelgSaveData(const TQelMapTree& mapTree) : MapTree(mapTree) {}

void TQelgSaveData::RegisterSection(uint32_t id, std::unique_ptr<TSaveSection> section) {
  if (!IsWorldChunk(id)) throw std::logic_error("save chunk outside 101 to 114: " + std::to_string(id));
  Sections[SectionIndex(id)] = std::move(section);
  // Drops the bytes an earlier load kept for this chunk; from now on the section writes it.
  Placeholders[SectionIndex(id)].reset();
}

bool TQelgSaveData::IsRegistered(uint32_t id) const {
  return IsWorldChunk(id) && Sections[SectionIndex(id)] != nullptr;
}

TSaveLocation TQelgSaveData::EffectiveLocation() const {
  // A location that was set is used whole; its empty fields are not filled from the shell.
  if (Location) return *Location;
  TSaveLocation location;
  location.GameFolder = GameFolder();
  location.GameFolderName = GameFolderName();
  location.GameFolderReadOnly = ExeReadOnly();
  location.UserDataFolder = DocumentsFolder();
  return location;
}

// With a read-only game folder named "Game", slot 1 becomes UserDataFolder + "Game/Save01.qsd".
// Loading and listing come through here too, so they also create the folder.
std::string TQelgSaveData::SavePath(int slot) const {
  const TSaveLocation location = EffectiveLocation();
  std::string folder = location.GameFolder;
  if (location.GameFolderReadOnly) folder = location.UserDataFolder + location.GameFolderName + "/";
  if (!folder.empty()) {
    // A folder that cannot be made shows up as the save's "cannot be created".
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  return folder + SaveFileName(slot);
}

void TQelgSaveData::ResetWorld() {
  SaveHeader.Reset();
  for (size_t i = 0; i < Sections.size(); ++i) {
    if (Sections[i]) {
      Sections[i]->Reset();
    } else {
      Placeholders[i].reset();
    }
  }
  if (Listeners != nullptr) Listeners->ResetExtra();
}

// Gives the same day count that SavedAt holds, so an attached clock can stand in for it.
double TQelgLocalClock::Now() { return TQelgSaveHeader::LocalTimeToDays(std::time(nullptr)); }

std::vector<uint8_t> TQelgSaveData::SaveBytes() {
  std::vector<uint8_t> bytes;
  SaveBytesInto(bytes);
  return bytes;
}

void TQelgSaveData::SaveBytesInto(std::vector<uint8_t>& bytes) {
  // Clears what an earlier load or save left in the header, since FillHeader need not set each
  // field.
  SaveHeader.Reset();
  TQelgLocalClock localTime;
  SaveHeader.SavedAt = Clock != nullptr ? Clock->Now() : localTime.Now();
  if (World != nullptr) World->FillHeader(SaveHeader);

  bytes.clear();
  TStreamWriter out(bytes);
  std::vector<uint8_t>& scratch = ChunkBuffer;
  WriteBerString(out, kSaveFileHeader);
  WriteTopChunk(out, scratch, kSaveHeaderChunk, [this](TStreamWriter& s) { SaveHeader.Write(s); });
  // Writes every ID from 101 to 114, registered or not, so the file always has the records that
  // CheckRequiredChunks asks for.
  for (uint32_t id = kSaveFirstWorldChunk; id <= kSaveLastChunk; ++id) {
    const size_t i = SectionIndex(id);
    WriteTopChunk(out, scratch, id, [this, i](TStreamWriter& s) {
      if (Sections[i]) {
        Sections[i]->Write(s);
      } else if (Placeholders[i]) {
        s.WriteBytes(*Placeholders[i]);
      } else {
        s.WriteByte(0);  // the empty record or list
      }
    });
  }
}

void TQelgSaveData::SaveGame(int slot) {
  // The bytes are complete before the slot is touched, so an exception from a section leaves the
  // old file alone. FileBuffer and ChunkBuffer are shared between saves, so two saves must not run
  // at once on the same object.
  SaveBytesInto(FileBuffer);
  WriteDataFileAtomically(SavePath(slot), FileBuffer);
}

std::vector<TTopChunk> TQelgSaveData::CheckChunks(std::span<const uint8_t> bytes) const {
  TStreamReader stream(bytes);
  CheckFileHeader(stream, kSaveFileHeader);
  std::vector<TTopChunk> chunks = SplitChunks(stream);
  CheckRequiredChunks(chunks);
  for (const TTopChunk& chunk : chunks) {
    TStreamReader payload(chunk.Payload);
    if (chunk.ID == kSaveHeaderChunk) {
      TQelgSaveHeader scratch;
      scratch.Read(payload);
    } else if (IsRegistered(chunk.ID)) {
      // Uses the section's scratch instance. Chunks without a section pass unchecked, as nothing
      // here knows their format.
      Sections[SectionIndex(chunk.ID)]->Check(payload);
    }
  }
  return chunks;
}

void TQelgSaveData::CheckBytes(std::span<const uint8_t> bytes) const { CheckChunks(bytes); }

void TQelgSaveData::LoadBytes(std::span<const uint8_t> bytes) {
  // Everything is read once into scratch objects; any failure raises here,
  // before the world has been touched.
  const std::vector<TTopChunk> chunks = CheckChunks(bytes);

  // A chunk that the file lacks leaves its object in the reset state instead of keeping values
  // from the game before.
  ResetWorld();
  for (const TTopChunk& chunk : chunks) {
    TStreamReader payload(chunk.Payload);
    if (chunk.ID == kSaveHeaderChunk) {
      SaveHeader.Read(payload);
    } else if (IsRegistered(chunk.ID)) {
      Sections[SectionIndex(chunk.ID)]->Read(payload);
    } else if (IsWorldChunk(chunk.ID)) {
      // Copies the payload, because the span ends with the file's buffer. If the ID is repeated,
      // the last one stays.
      Placeholders[SectionIndex(chunk.ID)].emplace(chunk.Payload.begin(), chunk.Payload.end());
    } else {
      continue;  // not a chunk of this version
    }
    if (Listeners != nullptr) Listeners->ChunkLoaded(chunk.ID);
  }
  if (Listeners != nullptr) Listeners->LoadFinished();
}

bool TQelgSaveData::LoadGame(int slot) {
  const std::string path = SavePath(slot);
  if (!DataFileExists(path)) return false;
  LoadDataFile(path, [this](std::span<const uint8_t> bytes) { LoadBytes(bytes); });
  return true;
}

void TQelgSaveData::ReadHeaderBytes(std::span<const uint8_t> bytes, TQelgSaveHeader& header) {
  header.Reset();
  TStreamReader stream(bytes);
  CheckFileHeader(stream, kSaveFileHeader);
  while (!stream.AtEnd()) {
    const uint32_t id = ReadBer(stream);
    // Takes the payload off the stream even when the chunk is not the header, so the loop lands on
    // the next ID.
    TStreamReader payload = stream.SubReader(ReadBer(stream));
    if (id == kSaveHeaderChunk) {
      header.Read(payload);
      // Stops at the first header, so later chunks are not looked at and required records are not
      // checked. A file without chunk 100 leaves the header reset and raises nothing.
      return;
    }
  }
}

bool TQelgSaveData::ReadHeader(int slot, TQelgSaveHeader& header) const {
  header.Reset();
  try {
    const std::string path = SavePath(slot);
    // Listing the slots tidies what writers killed mid-save left.
    PlatformRemoveStaleTemporaries(path);
    if (!DataFileExists(path)) return false;
    // The temporary vector lives until the call returns, and header keeps what was read from it.
    ReadHeaderBytes(ReadDataFile(path), header);
    return true;
  } catch (const std::exception&) {
    // The read may have failed halfway, so fields already filled are cleared again.
    header.Reset();
    return false;
  }
}

// Overwrites the container's own header, the one Header() returns.
bool TQelgSaveData::ReadHeader(int slot) { return ReadHeader(slot, SaveHeader); }

void TQelgSaveData::NewGame() {
  ResetWorld();
  const TQelMapStartPosition& start = MapTree.StartPositions();
  // Map ID 0 means that no start was set. The world has already been reset when this raises.
  if (start.PartyMapID == 0) throw EKestrelError(kNoStartMessage);
  if (World != nullptr) World->StartNewGame(start);
}
