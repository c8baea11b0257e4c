// The check of a whole game folder: every data file loads, every map of the
// tree has its map unit, every table entry a script, page or table names
// exists, and every picture, music and sound file named is found in the game
// folder or the run-time package.
#pragma once

#include <ostream>
#include <string>

class TGameCheck {
 public:
  // Lists each problem on out, one a line, with its place (file, table,
  // record ID, page, command line). runtimePackage may be empty (then the
  // stored run-time package setting is not consulted and only the game
  // folder counts). The first line names the game's encoding and why it was
  // chosen (encodingOption, when not empty, names it). True when there were
  // no problems.
  static bool Run(const std::string& gameFolder, const std::string& runtimePackage, std::ostream& out,
                  const std::string& encodingOption = "");
};
