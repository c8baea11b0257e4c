/*
 * Keeps the process-wide settings and the platform's folders and store in two function-local
 * statics, and answers path and ini questions from them. InitShellEnvironment comes first, since
 * the folder getters and the package lookup read what it stores; SetGameFolder must precede
 * IsFullPackage and ReadGameTitle, which open the ini file there. ReadGameEncodingSetting and
 * ResolveGameFolder take their folders as arguments and need neither call. The package folder is
 * looked up once, then served from a cache until a setter or a new InitShellEnvironment drops it.
 */
#include "shell/GameConfig.h"


#include <filesystem>
#include <system_error>

#include "platform/Platform.h"
#include "platform/FileSystem.h"
#include "shell/GameFiles.h"
#include "shell/IniFile.h"

namespace fs = std::filesystem;

namespace {

struct TEnvironment {
  TPlatformSettings* Settings = nullptr;  // not owned
  TPlatformFolders Folders;
  std::string PackageOverride;
  bool PackageKnown = false;  // the package folder has been looked up
  // Valid only while PackageKnown is set; an empty string then records that the lookup found
  // nothing.
  std::string Package;
};

TEnvironment& Env() {
  static TEnvironment env;
  return env;
}

// The error_code overload makes a missing or unreadable path count as false instead of throwing.
bool IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Works on the text alone, so "/opt/bin/../share" becomes "/opt/share" without the disk being read
// or links followed.
std::string Normalised(const std::string& path) {
  return fs::path(path).lexically_normal().generic_string();
}

std::string GameIni() { return GameFolder() + kGameIniFileName; }

}  // namespace

TShellSettings& ShellSettings() {
  static TShellSettings settings;
  return settings;
}

void InitShellEnvironment(TPlatformSettings* settings, const TPlatformFolders& folders) {
  TEnvironment& env = Env();
  env.Settings = settings;
  env.Folders = folders;
  // Dropped here, so SetRuntimePackageOverride takes effect only when called after this function.
  env.PackageOverride.clear();
  env.PackageKnown = false;
  env.Package.clear();
}

void SetGameFolder(const std::string& folder) {
  ShellSettings().GameFolder = IncludeTrailingDelimiter(folder);
  ShellSettings().GameFolderName = LastPathComponent(folder);
}

void SetRuntimePackageOverride(const std::string& folder) {
  Env().PackageOverride = folder;
  Env().PackageKnown = false;
}

std::string IncludeTrailingDelimiter(const std::string& path) {
  if (!path.empty() && path.back() == '/') return path;
  return path + '/';
}

std::string ExeFolder() { return Env().Folders.ExeFolder; }
std::string TempFolder() { return Env().Folders.Temp; }
std::string DocumentsFolder() { return Env().Folders.Data; }

// Trailing slashes are skipped first: "/games/Foo//" gives "Foo", while "/" or "" gives an empty
// string.
std::string LastPathComponent(const std::string& path) {
  size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return {};
  size_t begin = path.find_last_of('/', end);
  begin = begin == std::string::npos ? 0 : begin + 1;
  return path.substr(begin, end - begin + 1);
}

std::string RuntimePackageFolder() {
  TEnvironment& env = Env();
  if (env.PackageKnown) return env.Package;
  std::string result;
  if (!env.PackageOverride.empty()) {
    result = env.PackageOverride;
  } else {
    if (env.Settings) result = env.Settings->Read(kPackageSettingsSection, kPackageSettingsKey, "");
    if (result.empty() && !env.Folders.ExeFolder.empty()) {
      // The package of the original kit beside the executable, then the
      // program's own free package beside it or in the installed share folder.
      const std::string exe = IncludeTrailingDelimiter(env.Folders.ExeFolder);
      for (const char* candidate : {"RTP", "rtp", "../share/kestrel/rtp"}) {
        std::string path = Normalised(exe + candidate);
        if (IsDirectory(path)) {
          result = path;
          SetRuntimePackageFolder(result);
          break;
        }
      }
    }
  }
  // An empty result stays empty, because IncludeTrailingDelimiter would turn it into "/", the root
  // folder.
  if (!result.empty()) result = IncludeTrailingDelimiter(result);
  env.Package = result;
  // Set only after the search, because SetRuntimePackageFolder clears the flag when it stores a
  // find.
  env.PackageKnown = true;
  return result;
}

void SetRuntimePackageFolder(const std::string& path) {
  TEnvironment& env = Env();
  if (env.Settings) env.Settings->Write(kPackageSettingsSection, kPackageSettingsKey, path);
  env.PackageKnown = false;
}

bool IsFullPackage() { return TIniFile(GameIni()).ReadBool("Kestrel", "FullPackageFlag", false); }

std::string ReadGameTitle() { return TIniFile(GameIni()).ReadString("Kestrel", "GameTitle", "Untitled"); }

std::string ReadGameEncodingSetting(const std::string& gameFolder) {
  return TIniFile(IncludeTrailingDelimiter(gameFolder) + kGameIniFileName).ReadString("Kestrel", "Encoding", "");
}

std::string ResolveGameFolder(const std::string& option, const std::string& currentFolder,
                              const std::string& exeFolder) {
  std::string folder;
  if (!option.empty()) {
    folder = option;
  } else {
    std::error_code ec;
    // An error while looking for the database counts as not found, which leads to exeFolder.
    folder = fs::is_regular_file(fs::path(currentFolder) / kDataBaseFileName, ec) ? currentFolder : exeFolder;
  }
  std::error_code ec;
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) absolute = folder;
  return IncludeTrailingDelimiter(Normalised(absolute.generic_string()));
}

bool IsFolderReadOnly(const std::string& folder) { return !PlatformIsWritableFolder(folder); }
