#pragma once
// The content validator behind `tillwright-farm --check-content [DIR]`. It reads every file of
// a content pack with the game's own loaders (so the check and the game can't disagree), builds
// every level the chain reaches, boots the game once, and checks every reference the game
// relies on: addresses, content keys, looks, icons, level IDs, box and addon tables, tutorial
// objects and texts, and the localization keys the code asks for. A fault that would hang the
// start screen or stop a read in the game is reported here with its file and line instead.
#include <iosfwd>
#include <string>
#include <vector>

namespace Tillwright::Driver {

struct ContentFault {
  std::string file;  // below the content folder ("scenes/field/level_03.json"); empty: the pack
  int line = 0;      // 1-based; 0 when the format gives none
  std::string message;
};

// Every fault of the pack in `contentDir`, sorted by file and line. Leaves the content root,
// the log level and the current runtime as it found them (the log sink is cleared).
std::vector<ContentFault> CheckContent(const std::string& contentDir);

// "DIR/file:line: message" (or "DIR/file: message") for one fault.
std::string FormatFault(const std::string& contentDir, const ContentFault& fault);

// Checks and prints every fault to `out`, then one summary line. Returns 0 when the pack is
// sound, 1 when it has a fault.
int RunContentCheck(const std::string& contentDir, std::ostream& out);

// What the code asks for by name; the check demands each of them. (A test scans the sources
// so these lists keep up with the code.)
const std::vector<std::string>& RequiredGeneralKeys();
const std::vector<std::string>& RequiredIcons();

}  // namespace Tillwright::Driver
