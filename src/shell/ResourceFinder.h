// Turns the bare resource names of the data files into full paths: the game
// folder first, then the run-time package folder, with a list of extensions
// per kind of resource. Names match regardless of letter case; a name in the
// game's code page finds a file named on disk in that code page or in UTF-8.
#pragma once

#include <string>
#include <vector>

using TExtensionList = std::vector<std::string>;

inline const TExtensionList PictureExtensions = {"bmp", "png", "xyz"};
inline const TExtensionList MusicExtensions = {"mid", "wav", "mp3"};
inline const TExtensionList SoundExtensions = {"wav"};
inline const TExtensionList MovieExtensions = {"avi", "mpg"};

// Full path of the first existing candidate; the name unchanged when none
// exists or when the name could reach outside its folder (a path separator,
// "." or ".."); "" for an empty name. Each folder is listed once and the
// listing kept, so later look-ups do not touch the disk.
std::string FindResourceFile(const std::string& name, const std::string& folder,
                             const TExtensionList& extensions);

// Looks up one entry of a folder regardless of letter case: the full path of
// the file (or folder) on disk, or "" when there is none. Folder paths end
// in '/'.
std::string FindFolderEntry(const std::string& folder, const std::string& utf8Name, bool wantFolder);

// Forgets every folder listing (after files were added or removed).
void ClearResourceIndex();

// True when the file starts with the four bytes "RIFF".
bool IsRiffFile(const std::string& path);
