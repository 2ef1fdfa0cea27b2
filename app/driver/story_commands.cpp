/*
 * Reports the story manager's chapters, queue and current screen as JSON, and runs the story
 * command on top of that report. The command picks its subcommand, checks the words after it and,
 * for play, finds the chapter and starts it. Both subcommands then build the same answer, so after
 * play it shows the state that the start left behind. Wrong input ends early with a FailAnswer,
 * before anything is started.
 */
#include "app/driver/story_commands.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/command_line.h"
#include "engine/time.h"
#include "presentation/localization_manager.h"
#include "story/story_manager.h"
#include "story/story_screen.h"

namespace Tillwright::Driver {

using engine::Json;
using Story::StoryManager;

namespace {
}  // namespace

Json StoryState() {
  Json j;
  StoryManager* story = StoryManager::Instance();
  // The members get their empty values first, so the early returns for no manager and for no
  // screen still give an object with all of them.
  j["loaded"] = story && story->ChapterLoadingFinished();
  j["chapters"] = Json::array();
  j["queued"] = Json::array();
  j["showing"] = nullptr;
  if (!story) return j;
  for (const auto& c : story->Chapters()) {
    Json chapter;
    chapter["id"] = c->ChapterID;
    chapter["script"] = c->ChapterTextAsset ? Json(c->ChapterTextAsset->name) : Json(nullptr);
    chapter["trigger"] = Story::DescribeTrigger(c->BaseChapterTrigger.get());
    chapter["triggered"] = c->IsTriggered;
    j["chapters"].push_back(chapter);
  }
  for (int id : story->Queue()) j["queued"].push_back(id);
  Story::StoryScreen* screen = story->CurrentScreen();
  const Story::ChapterData* chapter = story->CurrentChapter();
  if (!screen) return j;
  Json showing;
  showing["chapter"] = chapter ? Json(chapter->ChapterID) : Json(nullptr);
  // The screen's message ID runs one ahead of the list index: ID 1 is message 0. An ID of 0 gives
  // -1, which is reported as it is but kept from indexing the list by the range check below.
  int index = screen->CurrentMessageID() - 1;
  showing["message"] = index;
  showing["messages"] = screen->Messages().size();
  showing["speaker"] = nullptr;
  showing["text"] = "";
  if (index >= 0 && index < static_cast<int>(screen->Messages().size())) {
    const Story::BaseMessageData* m = screen->Messages()[index].get();
    if (auto* text = dynamic_cast<const Story::TextMessageData*>(m)) {
      if (text->Character()) showing["speaker"] = text->Character()->CharacterName;
      showing["text"] = text->Text();
    } else if (auto* image = dynamic_cast<const Story::ImageMessageData*>(m)) {
      showing["image"] = image->BoxImage().name;
      showing["text"] = Manager::LocalizationManager::Get(Manager::LocalizationTableNames::Story, image->SubTitle());
    }
  }
  showing["scrolling"] = screen->IsAnyBoxScrolling();
  showing["closing"] = screen->IsClosing();
  j["showing"] = showing;
  return j;
}

std::string StoryCommand(const std::vector<std::string>& args) {
  // The words may come with or without "story" in front: for "story play 3" at is 1, for "play 3"
  // it is 0, and args[at] is "play" in both.
  size_t at = !args.empty() && args[0] == "story" ? 1 : 0;
  std::string sub = at < args.size() ? args[at] : "state";
  StoryManager* story = StoryManager::Instance();
  if (sub == "play") {
    if (at + 2 != args.size()) return FailAnswer("usage: story play ID");
    if (!story) return FailAnswer("story: there is no story manager");
    int id = 0;
    try {
      size_t used = 0;
      id = std::stoi(args[at + 1], &used);
      // stoi stops at the first character that is no digit, so "3x" gives 3 with used = 1;
      // comparing that with the length 2 turns it down. The throw shares the handler that catches
      // stoi's own errors for text without a number and for overflow.
      if (used != args[at + 1].size()) throw std::invalid_argument("");
    } catch (const std::exception&) {
      return FailAnswer("story play: \"" + args[at + 1] + "\" is no chapter ID");
    }
    Story::ChapterData* chapter = nullptr;
    // The search runs to the end, so if two chapters shared an ID the later one would be taken.
    for (const auto& c : story->Chapters())
      if (c->ChapterID == id) chapter = c.get();
    if (!chapter) return FailAnswer("story play: no chapter " + std::to_string(id));
    if (chapter->IsTriggered) return FailAnswer("story play: chapter " + std::to_string(id) + " has been told");
    story->StartChapter(*chapter);
  } else if (sub != "state" || at + 1 != args.size()) {
    return FailAnswer("usage: story play ID | story state");
  }
  Json j;
  j["ok"] = true;
  j["frame"] = engine::Time::frameCount;
  j["story"] = StoryState();
  return j.dump();
}

}  // namespace Tillwright::Driver
