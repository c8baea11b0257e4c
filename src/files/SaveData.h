// The save-data container: writes the world state to a save slot and reads
// it back.
//
// File layout: the BER string "QelSaveData", then the top-level chunks 100
// to 114 in increasing order (ID, BER length, the object's record or list),
// with no end mark. Chunk 100 is the header record, which this container
// owns; chunks 101 to 114 belong to world-state objects of higher floors
// (system state, screen, pictures, hero, vehicles, hero records, party,
// teleport destinations, map, panorama, interpreters), which the composition
// root registers here by chunk ID. A chunk whose object is not registered is
// kept as raw bytes: a reset world writes it as the empty record or list
// (the single byte 00), and a loaded file's bytes are written back unchanged.
//
// Loading never leaves the world half loaded: the whole file is read and
// every registered chunk is first read into a scratch instance of its class.
// Only when all of that succeeded is the world reset and every chunk read
// into the live objects; otherwise LoadGame raises (EReadError) and the
// running game is exactly as it was. Registered classes must therefore read
// a scratch instance without touching anything else.
//
// Saving writes an unnamed temporary file in the slot's folder, flushes it to
// disk, names it and renames it over the slot, so a failed save leaves the
// old file intact and a killed one leaves nothing behind (a writer killed
// between naming and renaming leaves a temporary file that the next write
// or listing of the slot removes).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "files/SaveHeader.h"
#include "format/Catalog.h"

class TQelMapTree;
class TQelMapStartPosition;

inline constexpr uint32_t kSaveHeaderChunk = 100;
inline constexpr uint32_t kSaveFirstWorldChunk = 101;
inline constexpr uint32_t kSaveLastChunk = 114;
inline constexpr uint32_t kSavePicturesChunk = 103;

// One top-level chunk of a save file.
struct TTopChunk {
  uint32_t ID;
  std::span<const uint8_t> Payload;
};

// One world-state object behind a top-level chunk.
class TSaveSection {
 public:
  virtual ~TSaveSection() = default;
  virtual void Reset() = 0;
  virtual void Write(TStreamWriter& stream) const = 0;
  // Reads the payload into a fresh instance of the object's class; raises
  // on a broken payload and leaves the live object alone.
  virtual void Check(TStreamReader& payload) const = 0;
  // Reads the payload into the live object.
  virtual void Read(TStreamReader& payload) = 0;
};

// A section over a record (TCatalogBaseItem) or a list (TCatalogBase or a
// class with Reset, Read and Write). A list without Reset is reset by Clear.
template <class T>
class TSaveObjectSection final : public TSaveSection {
 public:
  // Makes the scratch instance a check reads into; a callback because the
  // owner knows how its class is built (a vehicle needs its kind).
  using TFactory = std::function<std::unique_ptr<T>()>;
  TSaveObjectSection(T& live, TFactory makeScratch) : Live(live), MakeScratch(std::move(makeScratch)) {}

  void Reset() override { ResetObject(Live); }
  void Write(TStreamWriter& stream) const override { Live.Write(stream); }
  void Check(TStreamReader& payload) const override {
    const std::unique_ptr<T> scratch = MakeScratch();
    ResetObject(*scratch);
    scratch->Read(payload);
  }
  void Read(TStreamReader& payload) override { Live.Read(payload); }

 private:
  static void ResetObject(T& object) {
    if constexpr (requires { object.Reset(); }) {
      object.Reset();
    } else {
      object.Clear();
    }
  }

  T& Live;
  TFactory MakeScratch;
};

// What the save file needs from the floors above: the party for the header
// and the field for a new game's start.
class TQelgSaveWorld {
 public:
  virtual ~TQelgSaveWorld() = default;
  // Fills the header from the party members (after it has been reset and
  // stamped with the time of saving).
  virtual void FillHeader(TQelgSaveHeader& header) = 0;
  // Transfers the hero to the start position of a new game and starts the
  // field scene.
  virtual void StartNewGame(const TQelMapStartPosition& start) = 0;
};

// What follows the saved objects' resets and reads: the world state that is
// not saved (battle monsters, battle interpreter) and what is rebuilt from
// a load (the screen's pictures after chunk 103).
class TQelgSaveListeners {
 public:
  virtual ~TQelgSaveListeners() = default;
  // After the registered objects' resets.
  virtual void ResetExtra() = 0;
  // After each top-level chunk has been read into the live world.
  virtual void ChunkLoaded(uint32_t chunkId) = 0;
  // Once the whole file has been read into the live world.
  virtual void LoadFinished() = 0;
};

// The time of saving.
class TQelgSaveClock {
 public:
  virtual ~TQelgSaveClock() = default;
  // The current local date and time in days since 30 December 1899.
  virtual double Now() = 0;
};

// The computer's local time.
class TQelgLocalClock final : public TQelgSaveClock {
 public:
  double Now() override;
};

// Where the save files go. Unset fields are taken from the shell's settings.
struct TSaveLocation {
  std::string GameFolder;      // trailing '/'
  std::string GameFolderName;  // last component of GameFolder
  bool GameFolderReadOnly = false;
  std::string UserDataFolder;  // per-user data folder, trailing '/'
};

class TQelgSaveData {
 public:
  explicit TQelgSaveData(const TQelMapTree& mapTree);
  TQelgSaveData(const TQelgSaveData&) = delete;
  TQelgSaveData& operator=(const TQelgSaveData&) = delete;

  // Registers the live object of chunk id (101 to 114). Scratch instances
  // come from makeScratch, or from the default constructor.
  template <class T>
  void Register(uint32_t id, T& object, typename TSaveObjectSection<T>::TFactory makeScratch = {}) {
    if (!makeScratch) {
      if constexpr (std::is_default_constructible_v<T>) {
        makeScratch = [] { return std::make_unique<T>(); };
      } else {
        static_assert(std::is_default_constructible_v<T>, "give a factory for scratch instances");
      }
    }
    RegisterSection(id, std::make_unique<TSaveObjectSection<T>>(object, std::move(makeScratch)));
  }
  void RegisterSection(uint32_t id, std::unique_ptr<TSaveSection> section);
  bool IsRegistered(uint32_t id) const;

  // The services (not owned). Without a world the header lists no party
  // and a new game goes nowhere; without listeners nothing follows a reset
  // or a load; without a clock the local time stamps the saves.
  void AttachWorld(TQelgSaveWorld* world) { World = world; }
  void AttachListeners(TQelgSaveListeners* listeners) { Listeners = listeners; }
  void AttachClock(TQelgSaveClock* clock) { Clock = clock; }
  TQelgSaveWorld* SaveWorld() const { return World; }
  TQelgSaveListeners* SaveListeners() const { return Listeners; }
  void SetLocation(const TSaveLocation& location) { Location = location; }

  TQelgSaveHeader& Header() { return SaveHeader; }
  const TQelgSaveHeader& Header() const { return SaveHeader; }

  // Full path of a slot's file ("Save%.2d.qsd"), in the game folder or,
  // when that is read-only, in the per-user data folder under the game
  // folder's name. Creates the folder.
  std::string SavePath(int slot) const;

  // Resets the header and every world-state object in chunk order, then
  // runs ResetExtra.
  void ResetWorld();
  // The bytes of a save file of the current world (header regenerated).
  std::vector<uint8_t> SaveBytes();
  // The same into out (replacing its contents; its capacity is reused).
  void SaveBytesInto(std::vector<uint8_t>& out);
  // Writes the slot; raises EFileError "The file <path> cannot be
  // created.\r(<the system's reason>)" with the old file left as it was.
  void SaveGame(int slot);
  // False when the slot's file does not exist, true once it is loaded.
  // A broken file raises (EReadError naming the file, or EFileError when it
  // cannot be read) and leaves the world unchanged; the save/load scene
  // plays the buzzer. A file without the system state, hero, party and map
  // state records (101, 104, 109, 111) is broken.
  bool LoadGame(int slot);
  // The same from bytes in memory.
  void LoadBytes(std::span<const uint8_t> bytes);
  // Raises what LoadBytes would raise for the bytes; touches nothing.
  void CheckBytes(std::span<const uint8_t> bytes) const;
  // Resets the header and reads chunk 100 of the slot into it, skipping
  // every other chunk. False (with the header reset) when the file is
  // missing or anything fails. Removes the slot's stale temporary files.
  bool ReadHeader(int slot);
  bool ReadHeader(int slot, TQelgSaveHeader& header) const;
  // The same from bytes in memory; raises on a broken file.
  static void ReadHeaderBytes(std::span<const uint8_t> bytes, TQelgSaveHeader& header);
  // Resets the world and starts it at the map tree's start position; raises
  // EKestrelError "You must set a starting party position." when none is set.
  void NewGame();

 private:
  TSaveLocation EffectiveLocation() const;
  // The top-level chunks of a save file, each read into a scratch object.
  std::vector<TTopChunk> CheckChunks(std::span<const uint8_t> bytes) const;

  const TQelMapTree& MapTree;
  TQelgSaveHeader SaveHeader;
  // Indexed by chunk ID - kSaveFirstWorldChunk.
  std::array<std::unique_ptr<TSaveSection>, kSaveLastChunk - kSaveHeaderChunk> Sections;
  // The loaded bytes of chunks without a registered object; none after a reset.
  std::array<std::optional<std::vector<uint8_t>>, kSaveLastChunk - kSaveHeaderChunk> Placeholders;
  TQelgSaveWorld* World = nullptr;
  TQelgSaveListeners* Listeners = nullptr;
  TQelgSaveClock* Clock = nullptr;
  std::optional<TSaveLocation> Location;
  // Kept between saves so that a save does not fault in fresh pages.
  std::vector<uint8_t> FileBuffer;
  std::vector<uint8_t> ChunkBuffer;
};
