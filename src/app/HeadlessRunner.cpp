/*
 * Acts on finished display frames and then on the end of the run, driven by the settings the
 * constructor copies from the command line. FrameCompleted moves NextScreenshot through the
 * requests sorted by frame, and EndOfRun treats whatever that cursor has not passed as missed. The
 * save, the state dump and the scene counts follow, each only when it was asked for.
 */
#include "app/HeadlessRunner.h"

#include <algorithm>

#include "app/DataFiles.h"
#include "files/FilesAccess.h"
#include "files/SaveData.h"
#include "graphics/PngWriter.h"
#include "format/DataFile.h"
#include "platform/Errors.h"
#include "shell/Singletons.h"
#include "world/QelgSystem.h"

namespace {

// {"0": 1200, "6": 64}: the frames of each scene number, in ascending order;
// "none" for frames with no game state.
std::string SceneFramesJson(const std::map<int, uint64_t>& frames) {
  std::string text = "{";
  for (const auto& [scene, count] : frames) {
    // A text longer than the opening brace already holds an entry, so no comma leads the list; an
    // empty map gives "{}".
    if (text.size() > 1) text += ", ";
    text += "\"" + (scene == THeadlessRunner::kNoScene ? std::string("none") : std::to_string(scene)) +
            "\": " + std::to_string(count);
  }
  return text + "}\n";
}

void WriteText(const std::string& path, const std::string& text) {
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  WriteDataFileAtomically(path, std::span<const uint8_t>(data, text.size()));
}

}  // namespace

THeadlessRunner::THeadlessRunner(const TCommandLine& commandLine)
    : Screenshots(commandLine.Screenshots),
      Frames(commandLine.Frames),
      SaveOnExit(commandLine.SaveOnExit),
      DumpState(commandLine.DumpState),
      SceneFramesFile(commandLine.SceneFrames) {
  // One forward cursor is enough only because the requests are in frame order; the stable sort
  // keeps command-line order among requests for the same frame.
  std::stable_sort(Screenshots.begin(), Screenshots.end(),
                   [](const TScreenshotRequest& a, const TScreenshotRequest& b) { return a.Frame < b.Frame; });
}

bool THeadlessRunner::FrameCompleted(uint64_t index, const TVesperBoard& board) {
  ++FramesByScene[HasQelgSystem() ? QelgSystem().SceneNumber : kNoScene];
  // Several requests can share a frame: with frames 3, 3 and 7, index 3 writes two pictures and
  // leaves the cursor at 2.
  while (NextScreenshot < Screenshots.size() && Screenshots[NextScreenshot].Frame <= index) {
    if (Screenshots[NextScreenshot].Frame == index) WritePng(Screenshots[NextScreenshot].File, board);
    ++NextScreenshot;
  }
  // The index counts from 0, so a limit of 10 ends the run at index 9; with no limit this never
  // ends it.
  return !Frames || index + 1 < *Frames;
}

std::vector<std::string> THeadlessRunner::EndOfRun() {
  std::vector<std::string> warnings;
  for (size_t i = NextScreenshot; i < Screenshots.size(); ++i)
    warnings.push_back("screenshot " + Screenshots[i].File + " not written: the run ended before frame " +
                       std::to_string(Screenshots[i].Frame));
  NextScreenshot = Screenshots.size();
  // The same file the save command writes, where SavePath puts it.
  if (SaveOnExit > 0) QelgSaveData().SaveGame(SaveOnExit);
  // The world state as the data tool shows a save file.
  if (!DumpState.empty()) {
    std::vector<uint8_t> bytes;
    QelgSaveData().SaveBytesInto(bytes);
    std::string warning;
    const std::string text = TChunkJson::Pretty(TDataFiles::Dump(bytes, warning));
    if (!warning.empty()) warnings.push_back("state dump: " + warning);
    WriteText(DumpState, text);
  }
  if (!SceneFramesFile.empty()) WriteText(SceneFramesFile, SceneFramesJson(FramesByScene));
  return warnings;
}
