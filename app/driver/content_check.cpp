/*
 * Checks one content pack and returns what it finds as a sorted fault list. CheckContent points
 * the engine at the pack, boots a session on a hand-driven clock, runs the passes in a fixed order
 * and finally adds boot errors that no pass has already placed. The passes share one Context: they
 * append to its faults, and some leave names there that later passes read. Its methods turn paths
 * and JSON pointers into a file below the root and a line. RunContentCheck prints the result and
 * turns it into an exit code.
 */
#include "app/driver/content_check.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/driver/content_check_internal.h"
#include "app/driver/game_session.h"
#include "app/driver/state_snapshot.h"
#include "engine/clock.h"
#include "engine/content.h"
#include "engine/content_error.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace Tillwright::Driver {

namespace fs = std::filesystem;

namespace Check {

void Context::Add(const std::string& file, int line, const std::string& message) {
  faults.push_back({file, line, message});
}

void Context::AddAt(const std::string& file, const std::string& pointer, const std::string& message) {
  int line = 0;
  if (!pointer.empty()) {
    line = Lines(file).Line(pointer);
    // A member that isn't there: the nearest object that is.
    std::string p = pointer;
    while (line == 0 && !p.empty()) {
      p = p.substr(0, p.rfind('/'));
      line = p.empty() ? 0 : Lines(file).Line(p);
    }
  }
  Add(file, line, message);
}

void Context::Add(const engine::ContentError& e) { AddAtPlaceOf(e, e.Reason()); }

void Context::Add(const engine::ReportedContentError& r) {
  // What the game was doing follows the reason: "... (Field: level 3 cannot start)".
  std::string doing = r.context;
  while (!doing.empty() && (doing.back() == ' ' || doing.back() == ':')) doing.pop_back();
  // A context that ends in ": " loses those characters first, and one made of nothing else adds no
  // empty parentheses.
  AddAtPlaceOf(r.error, r.error.Reason() + r.after + (doing.empty() ? std::string() : " (" + doing + ")"));
}

// The pointer is used only when the error has no line of its own and the file is JSON, since the
// index reads nothing else. The size test comes before compare, because size() - 5 would wrap
// around for a shorter name.
void Context::AddAtPlaceOf(const engine::ContentError& e, const std::string& message) {
  std::string file = Relative(e.File());
  if (e.Line() > 0 || e.Pointer().empty() || file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0)
    Add(file, e.Line(), message);
  else
    AddAt(file, e.Pointer(), message);
}

// A negative line matches a fault on any line of the file.
bool Context::HasFaultIn(const std::string& file, int line) const {
  for (const auto& f : faults)
    if (f.file == file && (line < 0 || f.line == line)) return true;
  return false;
}

// Returns nullopt for a file that cannot be opened, which callers can tell from the empty string
// of an empty file.
std::optional<std::string> Context::Read(const std::string& relative) const {
  std::ifstream in(fs::path(root) / relative, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Context::Exists(const std::string& relative) const {
  std::error_code ec;
  return fs::is_regular_file(fs::path(root) / relative, ec);
}

// Builds the index on first use and keeps it for the life of the Context. An unreadable file is
// indexed as empty text, so lookups in it find no line. The index sits behind a pointer, so the
// returned reference survives growth of the map.
const JsonLines& Context::Lines(const std::string& relative) {
  auto& slot = lines_[relative];
  if (!slot) slot = std::make_unique<JsonLines>(Read(relative).value_or(""));
  return *slot;
}

// With root "/packs/a", "/packs/a/data/x.json" becomes "data/x.json", while "/packs/b/x.json"
// would need a leading ".." and comes back unchanged.
std::string Context::Relative(const std::string& path) const {
  std::error_code ec;
  fs::path p(path);
  if (p.is_absolute()) {
    fs::path rel = fs::relative(p, fs::path(root), ec);
    if (!ec && !rel.empty() && rel.native().rfind("..", 0) != 0) return rel.generic_string();
    return path;
  }
  // The slash belongs to the prefix, so root "pack" does not match "pack2/x.json".
  std::string prefix = root + "/";
  if (path.rfind(prefix, 0) == 0) return path.substr(prefix.size());
  return path;
}

}  // namespace Check

namespace {

// While the check runs: the content root points at the pack, the log is quiet and collected.
class Scope {
 public:
  // The old root and level are read in the initializer list, before the body replaces them. The
  // sink holds the Context by reference, so the Scope has to end before the Context does.
  explicit Scope(Check::Context& c) : root_(engine::Content::Root()), level_(engine::Log::Level()) {
    engine::Content::SetRoot(c.root);
    engine::Log::SetLevel(engine::LogLevel::Off);
    engine::Log::SetSink([&c](engine::LogLevel level, std::string_view message) {
      if (level >= engine::LogLevel::Warning) c.log.emplace_back(level, std::string(message));
    });
  }
  ~Scope() {
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(level_);
    engine::Content::SetRoot(root_);
  }

 private:
  std::string root_;
  engine::LogLevel level_;
};

// Process ID and counter keep runs apart: the first call in process 4711 gives
// "tw-content-check-4711-0". Anything left there under a reused process ID is removed first.
std::string ScratchFolder() {
  static std::atomic<int> counter{0};
  fs::path dir = fs::temp_directory_path() /
                 ("tw-content-check-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir.string();
}

// At 1/60 s a frame this allows 10 s of game time.
constexpr int kBootFrames = 600;

// An exception ends only this pass: the faults it had added stay, and the caller goes on with the
// next one.
void RunPass(Check::Context& c, const char* name, void (*pass)(Check::Context&)) {
  try {
    pass(c);
  } catch (const std::exception& e) {
    c.Add("", 0, std::string("the check of the ") + name + " stopped: " + e.what());
  }
}

}  // namespace

std::vector<ContentFault> CheckContent(const std::string& contentDir) {
  Check::Context c;
  // Trailing slashes go, so that joined paths have just one; the size test keeps a root of "/"
  // whole.
  c.root = contentDir.empty() ? std::string(".") : contentDir;
  while (c.root.size() > 1 && c.root.back() == '/') c.root.pop_back();
  std::error_code ec;
  if (!fs::is_directory(c.root, ec)) {
    c.Add("", 0, "not a content folder: there is no such directory");
    return c.faults;
  }
  std::string scratch = ScratchFolder();
  {
    Scope scope(c);
    // The game itself, booted once on the pack: its scene names what tutorials point at, and
    // whatever it logs as an error while it starts is a fault of the pack.
    auto start = engine::ParseIso8601("2026-01-01T09:00:00Z");
    auto clock = std::make_shared<engine::VirtualClock>(start.value_or(engine::UtcTime{}));
    std::unique_ptr<App::GameSession> session;
    std::unique_ptr<engine::Runtime> bare;
    bool playable = false;
    // The content errors the game reports while it starts, each with its place.
    std::optional<engine::ContentErrorRecord> record;
    // Held in an optional so it can be closed before the passes run; errors they provoke by
    // loading broken files must not count as boot reports.
    record.emplace();
    try {
      App::GameOptions o;
      o.dataDir = scratch;
      o.contentDir = c.root;
      o.language = "en";
      o.seed = 1;
      o.headless = true;
      o.silent = true;
      session = std::make_unique<App::GameSession>(o, clock);
      // Readiness is tested before each step, so a session that is playable at once is never
      // ticked.
      for (int i = 0; i < kBootFrames && !(playable = IsPlayable(*session)); ++i) {
        clock->Advance(1.0 / 60.0);
        session->Tick(1.0f / 60.0f);
      }
    } catch (const std::exception& e) {
      c.Add("", 0, std::string("the game's scene cannot be built: ") + e.what());
      session.reset();
    }
    // Taken before the passes, because several of them empty the log to drop their own noise.
    auto bootLog = c.TakeLog();
    std::vector<engine::ReportedContentError> reported = record->Take();
    record.reset();
    // The passes reach the scene through Runtime::Current(), so one has to exist even when the
    // boot failed.
    if (!session) bare = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, scratch, 1});

    // The order matters: the level pass records missing looks that the scene pass then skips, and
    // both collect object names before the tutorial pass.
    RunPass(c, "pack", Check::CheckPack);
    RunPass(c, "icons", Check::CheckIcons);
    RunPass(c, "looks", Check::CheckLooks);
    RunPass(c, "string tables", Check::CheckStrings);
    RunPass(c, "descriptions", Check::CheckDescriptions);
    RunPass(c, "levels", Check::CheckLevels);
    RunPass(c, "scene", Check::CollectSceneNames);
    RunPass(c, "tutorials", Check::CheckTutorial);
    RunPass(c, "ad rewards", Check::CheckAds);
    RunPass(c, "settings", Check::CheckSettings);
    RunPass(c, "missions", Check::CheckMissions);
    RunPass(c, "story", Check::CheckStory);
    RunPass(c, "text sizes", Check::CheckTextFit);

    if (session && !playable)
      c.Add("", 0, "the game does not become playable within " + std::to_string(kBootFrames) +
                       " frames of its start");
    // Errors the game logged while starting, unless the passes found them already: a content
    // error at its place, any other line as the pack's.
    std::vector<ContentFault> found = c.faults;
    size_t next = 0;  // the reports, in the order they were logged
    for (const auto& [level, message] : bootLog) {
      if (level < engine::LogLevel::Error) continue;
      // A throwaway Context turns the report into file and line without touching the real list.
      Check::Context one;
      one.root = c.root;
      if (next < reported.size() && reported[next].logged == message)
        one.Add(reported[next++]);
      else
        one.Add("", 0, message);
      const ContentFault& f = one.faults.front();
      bool known = std::any_of(found.begin(), found.end(), [&](const ContentFault& g) {
        return !f.file.empty() && g.file == f.file && (f.line == 0 || g.line == 0 || g.line == f.line);
      });
      if (!known) c.Add(f.file, f.line, "the game logs at start: " + f.message);
    }
    // Torn down while the Scope still holds, and before the scratch folder they were given is
    // removed.
    session.reset();
    bare.reset();
  }
  fs::remove_all(scratch, ec);

  // The empty file name sorts first, so faults of the whole pack lead; faults at one place keep
  // the order they were found in.
  std::stable_sort(c.faults.begin(), c.faults.end(), [](const ContentFault& a, const ContentFault& b) {
    return a.file != b.file ? a.file < b.file : a.line < b.line;
  });
  c.faults.erase(std::unique(c.faults.begin(), c.faults.end(),
                             [](const ContentFault& a, const ContentFault& b) {
                               return a.file == b.file && a.line == b.line && a.message == b.message;
                             }),
                 c.faults.end());
  return c.faults;
}

std::string FormatFault(const std::string& contentDir, const ContentFault& fault) {
  std::string dir = contentDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::string where = fault.file.empty() ? dir : dir + "/" + fault.file;
  if (fault.line > 0) where += ":" + std::to_string(fault.line);
  return where + ": " + fault.message;
}

int RunContentCheck(const std::string& contentDir, std::ostream& out) {
  auto faults = CheckContent(contentDir);
  for (const auto& f : faults) out << FormatFault(contentDir, f) << "\n";
  if (faults.empty()) {
    out << contentDir << ": the content pack is sound\n";
    return 0;
  }
  out << contentDir << ": " << faults.size() << (faults.size() == 1 ? " fault" : " faults") << "\n";
  return 1;
}

}  // namespace Tillwright::Driver
