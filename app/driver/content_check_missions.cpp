// The content check's pass over the mission file: read with the game's own reader, so the
// check and the game agree on every line.
#include "app/driver/content_check_internal.h"
#include "missions/mission_file.h"

namespace Tillwright::Driver::Check {

void CheckMissions(Context& c) {
  const std::string file = MissionSystem::kMissionFile;
  auto text = c.Read(file);
  if (!text) {
    c.Add(file, 0, "missing: the first missions of the board come from this file");
    return;
  }
  auto content = MissionSystem::ParseMissionFile(*text);
  for (const auto& p : content.problems) c.Add(file, p.line, p.message);
  if (content.rows.empty() && content.problems.empty())
    c.Add(file, 1, "holds no mission: a new game's board starts with the first two");
}

}  // namespace Tillwright::Driver::Check
