// Process-wide settings fixed during start-up, and the path helpers built on
// them: the game folder, the run-time package folder, the ini file values.
// Paths use '/' and folders carry a trailing '/'.
#pragma once

#include <string>

class TPlatformSettings;
struct TPlatformFolders;

struct TShellSettings {
  std::string GameFolder;       // absolute, trailing '/'
  std::string GameFolderName;   // last component of GameFolder
  bool BattleTestMode = false;  // first argument exactly "BattleTest"
  bool TestPlayMode = false;    // BattleTestMode or first argument exactly "TestPlay"
  bool ExeReadOnly = false;     // the game folder cannot be written
  std::string GameTitle = "Untitled";  // in the game's code page, as in the ini file
  // Command-line arguments 4 to 7: the battle test's monster group,
  // backdrop mode, battle condition and terrain, as given.
  std::string BattleTestArguments[4];
};

// The settings, writable during start-up only.
TShellSettings& ShellSettings();

inline const std::string& GameFolder() { return ShellSettings().GameFolder; }
inline const std::string& GameFolderName() { return ShellSettings().GameFolderName; }
inline bool BattleTestMode() { return ShellSettings().BattleTestMode; }
inline bool TestPlayMode() { return ShellSettings().TestPlayMode; }
inline bool ExeReadOnly() { return ShellSettings().ExeReadOnly; }
inline const std::string& GameTitle() { return ShellSettings().GameTitle; }

// Connects the helpers to the platform's settings store and folders. The
// settings store must outlive every later call.
void InitShellEnvironment(TPlatformSettings* settings, const TPlatformFolders& folders);
// Fixes the game folder (and its name) for the run.
void SetGameFolder(const std::string& folder);
// The --rtp folder: replaces the stored run-time package for this run only.
void SetRuntimePackageOverride(const std::string& folder);

// Path helpers.
std::string IncludeTrailingDelimiter(const std::string& path);
std::string ExeFolder();
std::string TempFolder();
std::string DocumentsFolder();
// The last component of a folder path, without delimiters.
std::string LastPathComponent(const std::string& path);

// The settings-store location of the run-time package path.
inline constexpr const char* kPackageSettingsSection = "Software\\Norvane\\Brightmoor";
inline constexpr const char* kPackageSettingsKey = "RuntimePackagePath";

// The run-time package folder with a trailing '/', or "" when none is known.
// A stored value is used as it is (even when the folder has gone); only an
// empty value starts the search beside the executable, whose find is stored.
std::string RuntimePackageFolder();
void SetRuntimePackageFolder(const std::string& path);

// The game folder's "Kestrel.ini", section "Kestrel".
bool IsFullPackage();
std::string ReadGameTitle();
// The "Encoding" key of a game folder's "Kestrel.ini": a code page number or
// name, "" when the key is absent.
std::string ReadGameEncodingSetting(const std::string& gameFolder);

// The game folder: the --game-folder option when given, else the current
// folder when it holds "Kestrel.qdb", else the executable's folder. The
// result is absolute with a trailing '/'.
std::string ResolveGameFolder(const std::string& option, const std::string& currentFolder,
                              const std::string& exeFolder);
// True when files cannot be created in the folder.
bool IsFolderReadOnly(const std::string& folder);
