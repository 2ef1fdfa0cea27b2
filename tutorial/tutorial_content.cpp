/*
 * Reads the tutorials and the bindings of triggers and blockers from two JSON files into one
 * TutorialContent. Faults in the content are gathered there as reports instead of ending the load,
 * so a single run shows as many as possible. An entry with a fault is left out while its
 * neighbours are kept, and a fault in a step drops the whole tutorial. Once both files are parsed,
 * a last pass compares IDs across them; it reports but removes nothing, so what it objects to
 * stays in the lists.
 */
#include "tutorial/tutorial_content.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/enum_names.h"
#include "engine/content.h"

namespace Tillwright::Tutorial {

using engine::Json;
using Core::EnumFromString;

namespace {

// Reads the fields of one JSON entry and reports each fault with the place of that entry. After a
// fault the output keeps the value it had and reading goes on; ok turns false and stays so, so the
// caller can read every field first and test it once at the end. It holds references to the source
// name and the content, which must outlive it.
struct Reader {
  const std::string& source;
  std::string where;
  std::string pointer;  // of the entry `where` names
  TutorialContent& into;
  bool ok = true;

  void Fail(const std::string& what) {
    into.Report(engine::ContentError(source, 0, pointer, where + ": " + what));
    ok = false;
  }
  template <typename T>
  void Get(const Json& j, const char* key, T& out, bool required) {
    auto it = j.find(key);
    // A key set to null counts as present, so for a number, a string or a bool it ends as a wrong
    // type, even where the key is optional.
    if (it == j.end()) {
      if (required) Fail(std::string("'") + key + "' is missing");
      return;
    }
    try {
      // The library's conversion decides what fits: 2.7 read into an int gives 2, while a string
      // there throws and leaves out unchanged.
      out = it->get<T>();
    } catch (const Json::exception&) {
      Fail(std::string("'") + key + "' has the wrong type");
    }
  }
  template <typename E>
  void GetEnum(const Json& j, const char* key, E& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) Fail(std::string("'") + key + "' is missing");
      return;
    }
    if (!it->is_string()) {
      Fail(std::string("'") + key + "' must be a name");
      return;
    }
    // The name is looked up in the enum's own table, whose type name also goes into the message.
    if (auto v = EnumFromString<E>(it->get<std::string>())) out = *v;
    else Fail(std::string("'") + key + "' names no " + Core::EnumNameTable<E>::typeName + ": " + it->get<std::string>());
  }
  void GetState(const Json& j, const char* key, GameState& out) {
    std::string name;
    // Get reports its own faults, so a longer list afterwards means no name was read. The ok flag
    // cannot tell this, as an earlier field of the same entry may have cleared it already.
    size_t before = into.errors.size();
    Get(j, key, name, true);
    if (into.errors.size() != before) return;
    // Just these four states are accepted; the name must equal the one GameStateName gives.
    for (GameState s : {GameState::Field, GameState::Farm, GameState::Story, GameState::FarmStory})
      if (name == GameStateName(s)) {
        out = s;
        return;
      }
    Fail(std::string("'") + key + "' names no game state: " + name);
  }
  SceneObjectRef Object(const Json& j, const char* key) {
    if (j.is_string() && !j.get<std::string>().empty()) return SceneObjectRef::Named(j.get<std::string>());
    if (j.is_object() && j.contains("name") && j["name"].is_string()) {
      int index = 0;
      // An index that is absent or not an integer leaves 0, the first object of that name, without
      // a report.
      if (j.contains("index") && j["index"].is_number_integer()) index = j["index"].get<int>();
      return SceneObjectRef::Named(j["name"].get<std::string>(), index);
    }
    Fail(std::string("'") + key + "' must name an object (a name, or {\"name\", \"index\"})");
    // The empty reference marks the failure for Objects, which leaves it out of its list.
    return {};
  }
  std::vector<SceneObjectRef> Objects(const Json& j, const char* key) {
    std::vector<SceneObjectRef> out;
    auto it = j.find(key);
    // A missing list and a null one both mean no objects and are not faults.
    if (it == j.end() || it->is_null()) return out;
    if (!it->is_array()) {
      Fail(std::string("'") + key + "' must be a list");
      return out;
    }
    for (const auto& e : *it) {
      SceneObjectRef r = Object(e, key);
      if (!r.Empty()) out.push_back(std::move(r));
    }
    return out;
  }
};

// Returns null after a failed parse, with the fault already reported, so callers just stop on it.
Json ParseText(const std::string& text, const std::string& source, TutorialContent& into) {
  try {
    // parse_error derives from the library's general exception, so it is caught first; the other
    // handler has no byte position to turn into a line.
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string reason = std::string("not valid JSON (") + e.what() + ")";
    // The parser counts bytes from 1, so byte 5 becomes offset 4. A 0 is kept as it is, because
    // subtracting from it would wrap round to a huge unsigned value.
    into.Report(engine::ContentError(source, engine::LineAt(text, e.byte > 0 ? e.byte - 1 : 0), "", reason,
                                     source + ": " + reason));
    return Json();
  } catch (const Json::exception& e) {
    // A number too large for a double, for one.
    into.Report(engine::ContentError(source, 0, "", std::string("not valid JSON (") + e.what() + ")"));
    return Json();
  }
}

bool ReadFile(const std::string& path, std::string& out) {
  // Binary mode keeps line ends as they are in the file, so byte positions in the text match the
  // file. An empty file still counts as read; the parser then reports it.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

void TutorialContent::Report(engine::ContentError fault) {
  // The text is copied out before the fault is moved away. Both lists grow together here, so they
  // stay in step.
  errors.push_back(fault.what());
  faults.push_back(std::move(fault));
}

void ParseTutorials(const std::string& text, const std::string& source, TutorialContent& into) {
  Json root = ParseText(text, source, into);
  if (root.is_discarded() || root.is_null()) return;
  if (!root.is_object() || !root.contains("tutorials") || !root["tutorials"].is_array()) {
    into.Report(engine::ContentError(source, 0, "", "expected an object with a list 'tutorials'"));
    return;
  }
  int n = 0;
  for (const Json& jt : root["tutorials"]) {
    // Counts dropped entries too, so the number matches the place in the file: the third entry is
    // "tutorials[2]" with the pointer "/tutorials/2", even if the first was rejected.
    std::string index = std::to_string(n++);
    Reader r{source, "tutorials[" + index + "]", "/tutorials/" + index, into};
    if (!jt.is_object()) {
      r.Fail("must be an object");
      continue;
    }
    auto t = std::make_unique<TutorialTemplate>();
    r.Get(jt, "TutorialId", t->TutorialId, true);
    r.Get(jt, "TutorialDescription", t->TutorialDescription, false);
    r.GetState(jt, "TutorialState", t->TutorialState);
    r.Get(jt, "AllowSave", t->AllowSave, true);
    // Added after the tutorial's own fields are read, so messages from here on carry the ID, as in
    // "tutorials[0] (tutorial 7) step[2]". If the ID could not be read, the template's default
    // appears.
    r.where += " (tutorial " + std::to_string(t->TutorialId) + ")";
    auto steps = jt.find("TutorialSteps");
    // A tutorial without this key is accepted and has no steps.
    if (steps != jt.end() && !steps->is_array()) r.Fail("'TutorialSteps' must be a list");
    if (steps != jt.end() && steps->is_array()) {
      int m = 0;
      for (const Json& js : *steps) {
        std::string stepIndex = std::to_string(m++);
        Reader rs{source, r.where + " step[" + stepIndex + "]", r.pointer + "/TutorialSteps/" + stepIndex, into};
        if (!js.is_object()) {
          rs.Fail("must be an object");
          // The step's reader has its own flag, so its failure is carried over to the tutorial by
          // hand.
          r.ok = false;
          continue;
        }
        auto step = std::make_unique<TutorialStepTemplate>();
        step->TutorialTemplateId = t->TutorialId;
        rs.Get(js, "StepId", step->StepId, true);
        rs.Get(js, "StepDescription", step->StepDescription, false);
        rs.Get(js, "DisplayText", step->DisplayText, true);
        rs.Get(js, "DisplayPointer", step->DisplayPointer, true);
        rs.GetEnum(js, "SpeechBubblePosition", step->SpeechBubblePosition, false);
        step->AdditionalPointerPositions = rs.Objects(js, "AdditionalPointerPositions");
        step->DisabledGameObjects = rs.Objects(js, "DisabledGameObjects");
        step->SkipWhenPresent = rs.Objects(js, "SkipWhenPresent");
        // Null means the same as leaving the key out: the step has no clickable object.
        if (auto c = js.find("ClickableGameObject"); c != js.end() && !c->is_null())
          step->ClickableGameObject = rs.Object(*c, "ClickableGameObject");
        // Even a faulty step is added and the loop goes on, so the remaining steps are checked as
        // well; the tutorial as a whole is then dropped below.
        if (!rs.ok) r.ok = false;
        t->TutorialSteps.push_back(std::move(step));
      }
    }
    if (r.ok) into.tutorials.push_back(std::move(t));
  }
}

void ParseBindings(const std::string& text, const std::string& source, TutorialContent& into) {
  Json root = ParseText(text, source, into);
  if (root.is_discarded() || root.is_null()) return;
  if (!root.is_object()) {
    into.Report(engine::ContentError(source, 0, "", "expected an object with the lists 'triggers' and 'blockers'"));
    return;
  }
  // Either list may be absent; the other is still read.
  if (auto it = root.find("triggers"); it != root.end()) {
    if (!it->is_array()) into.Report(engine::ContentError(source, 0, "/triggers", "'triggers' must be a list"));
    int n = 0;
    // For something that is not a list, reported just above, an empty array takes its place and
    // the loop runs zero times. The conditional makes a copy of the list, which lives until the
    // loop ends.
    for (const Json& j : it->is_array() ? *it : Json::array()) {
      std::string index = std::to_string(n++);
      Reader r{source, "triggers[" + index + "]", "/triggers/" + index, into};
      TriggerBinding b;
      // An entry that is not an object needs no test of its own: find yields nothing on it, so the
      // required fields are reported as missing and the entry is dropped.
      r.Get(j, "object", b.object, true);
      r.Get(j, "tutorialId", b.tutorialId, true);
      r.Get(j, "tutorialStepId", b.tutorialStepId, true);
      r.GetEnum(j, "triggerType", b.triggerType, true);
      r.Get(j, "description", b.description, false);
      // Tested only while ok holds, since a missing 'object' also leaves the string empty and
      // would be reported twice.
      if (r.ok && b.object.empty()) r.Fail("'object' is empty");
      if (r.ok) into.triggers.push_back(std::move(b));
    }
  }
  if (auto it = root.find("blockers"); it != root.end()) {
    if (!it->is_array()) into.Report(engine::ContentError(source, 0, "/blockers", "'blockers' must be a list"));
    int n = 0;
    for (const Json& j : it->is_array() ? *it : Json::array()) {
      std::string index = std::to_string(n++);
      Reader r{source, "blockers[" + index + "]", "/blockers/" + index, into};
      // A blocker covers a window between two steps, so both ends are required, each as a tutorial
      // and step pair.
      BlockerBinding b;
      r.Get(j, "object", b.object, true);
      r.Get(j, "startBlockTutorialId", b.startBlockTutorialId, true);
      r.Get(j, "startBlockStepId", b.startBlockStepId, true);
      r.Get(j, "endBlockTutorialId", b.endBlockTutorialId, true);
      r.Get(j, "endBlockStepId", b.endBlockStepId, true);
      r.GetEnum(j, "blockType", b.blockType, true);
      r.Get(j, "description", b.description, false);
      if (r.ok && b.object.empty()) r.Fail("'object' is empty");
      if (r.ok) into.blockers.push_back(std::move(b));
    }
  }
}

TutorialContent LoadTutorialContent() {
  TutorialContent content;
  // Neither parser looks at the other's results, so this order affects just the order of the
  // reports.
  for (auto [file, parse] : {std::pair{kTutorialsFile, &ParseTutorials}, std::pair{kBindingsFile, &ParseBindings}}) {
    std::string path = engine::Content::Path(file), text;
    if (!ReadFile(path, text)) {
      content.Report(engine::ContentError(path, 0, "", "cannot be read"));
      // The other file is still loaded. If the tutorials are the ones that cannot be read,
      // validation then reports each binding as pointing to a step that does not exist.
      continue;
    }
    parse(text, path, content);
  }
  ValidateTutorialContent(content);
  return content;
}

void ValidateTutorialContent(TutorialContent& content) {
  const std::string where = kTutorialsFile;
  int previous = -1;
  // Needed because no value of previous can mark the start: with -1 alone, a first tutorial with
  // the ID -1 or lower would be reported.
  bool first = true;
  // Keyed by tutorial and step together, as step 1 may occur in several tutorials.
  std::set<std::pair<int, int>> steps;
  for (auto& t : content.tutorials) {
    if (!first && t->TutorialId <= previous)
      content.Report(engine::ContentError(where, 0, "",
                                          "tutorial " + std::to_string(t->TutorialId) + " follows tutorial " +
                                              std::to_string(previous) + " (IDs must increase)"));
    first = false;
    // Moves on even after a report, so each ID is compared with its direct neighbour: for 1, 5, 3,
    // 4 just the 3 is reported.
    previous = t->TutorialId;
    // Begins anew for each tutorial, as step IDs must differ only within one.
    std::set<int> ids;
    for (auto& s : t->TutorialSteps) {
      if (!ids.insert(s->StepId).second)
        content.Report(engine::ContentError(where, 0, "",
                                            "tutorial " + std::to_string(t->TutorialId) + " has step " +
                                                std::to_string(s->StepId) + " twice"));
      steps.insert({t->TutorialId, s->StepId});
    }
  }
  // Tutorials dropped while parsing are not in the set, so bindings to their steps are reported
  // here too, on top of the fault that caused the drop.
  const std::string bindings = kBindingsFile;
  for (auto& b : content.triggers)
    if (!steps.count({b.tutorialId, b.tutorialStepId}))
      content.Report(engine::ContentError(bindings, 0, "",
                                          "the trigger on '" + b.object + "' names tutorial " +
                                              std::to_string(b.tutorialId) + " step " +
                                              std::to_string(b.tutorialStepId) + ", which does not exist"));
  // The two ends are checked separately, so one blocker can give two reports.
  for (auto& b : content.blockers) {
    if (!steps.count({b.startBlockTutorialId, b.startBlockStepId}))
      content.Report(engine::ContentError(bindings, 0, "",
                                          "the blocker on '" + b.object + "' starts at tutorial " +
                                              std::to_string(b.startBlockTutorialId) + " step " +
                                              std::to_string(b.startBlockStepId) + ", which does not exist"));
    // A window only ends at a step that is started: one past the last step blocks for good.
    if (!steps.count({b.endBlockTutorialId, b.endBlockStepId}))
      content.Report(engine::ContentError(bindings, 0, "",
                                          "the blocker on '" + b.object + "' ends at tutorial " +
                                              std::to_string(b.endBlockTutorialId) + " step " +
                                              std::to_string(b.endBlockStepId) + ", which does not exist"));
  }
}

}  // namespace Tillwright::Tutorial
