#pragma once
// The tutorial as authored in content/tutorial/: the tutorials and their steps
// (tutorials.json), and which scene objects carry step triggers and step blockers
// (bindings.json). The format is described in content/README.md.
#include <memory>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "tutorial/tutorial_template.h"
#include "tutorial/tutorial_types.h"

namespace Tillwright::Tutorial {

// A step trigger to put on every object of that name (or its "(Clone)" copy).
struct TriggerBinding {
  std::string object;
  int tutorialId = 0;
  int tutorialStepId = 0;
  TutorialStepTriggerType triggerType = TutorialStepTriggerType::All;
  std::string description;
};

// A step blocker to put on every object of that name (or its "(Clone)" copy).
struct BlockerBinding {
  std::string object;
  int startBlockTutorialId = 0;
  int startBlockStepId = 0;
  int endBlockTutorialId = 0;
  int endBlockStepId = 0;
  TutorialStepBlockType blockType = TutorialStepBlockType::BoxCollider;
  std::string description;
};

struct TutorialContent {
  std::vector<std::unique_ptr<TutorialTemplate>> tutorials;
  std::vector<TriggerBinding> triggers;
  std::vector<BlockerBinding> blockers;
  // Every problem found, each naming the file and the entry; entries with problems are left out.
  std::vector<std::string> errors;
  // The same problems, each with its file and the JSON pointer of its entry.
  std::vector<engine::ContentError> faults;
  void Report(engine::ContentError fault);
};

inline constexpr const char* kTutorialsFile = "tutorial/tutorials.json";
inline constexpr const char* kBindingsFile = "tutorial/bindings.json";

// Reads the two texts; `source` names are used in the messages.
void ParseTutorials(const std::string& text, const std::string& source, TutorialContent& into);
void ParseBindings(const std::string& text, const std::string& source, TutorialContent& into);
// Reads both files below the content folder (engine::Content). A missing file is an error.
TutorialContent LoadTutorialContent();

// Checks that hold across the content: tutorial IDs increase, step IDs are unique in their
// tutorial, every binding names an existing step. Appends to content.errors.
void ValidateTutorialContent(TutorialContent& content);

}  // namespace Tillwright::Tutorial
