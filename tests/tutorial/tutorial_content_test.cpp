/*
 * Checks the reading of tutorial and binding text, first with faulty samples and then with the
 * content the game ships. Problems are collected in content.errors instead of ending the read, so
 * one TutorialContent passes through ParseTutorials, ParseBindings and ValidateTutorialContent and
 * gathers the messages of all three. The shipped content is also held against the string tables of
 * both languages.
 */
#include "tutorial/tutorial_content.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/csv.h"
#include "engine/string_tables.h"

namespace Tillwright::Tutorial {
namespace {

// The errors come in the order of the calls. "Up" is no bubble position, so tutorial 0 is dropped
// while parsing; "Sneeze" is no trigger type, so triggers[1] is reported next. The trigger for
// step 9 stands first in its list but is reported last, because only the validation compares
// triggers with steps.
TEST(TutorialContentFormat, ProblemsNameTheFileAndTheEntryAndLeaveThatEntryOut) {
  TutorialContent content;
  ParseTutorials(R"({"tutorials": [
      {"TutorialId": 0, "TutorialState": "Field", "AllowSave": false, "TutorialSteps": [
        {"StepId": 1, "DisplayText": true, "DisplayPointer": false, "SpeechBubblePosition": "Up"}]},
      {"TutorialId": 1, "TutorialState": "Field", "AllowSave": true, "TutorialSteps": [
        {"StepId": 1, "DisplayText": true, "DisplayPointer": true, "ClickableGameObject": {"name": "Worker", "index": 1}}]}]})",
                 "t.json", content);
  ParseBindings(R"({"triggers": [{"object": "Rock", "tutorialId": 1, "tutorialStepId": 9, "triggerType": "Harvest"},
                                 {"object": "Rock", "tutorialId": 1, "tutorialStepId": 1, "triggerType": "Sneeze"}]})",
                "b.json", content);
  ValidateTutorialContent(content);
  ASSERT_EQ(content.tutorials.size(), 1u);
  EXPECT_EQ(content.tutorials[0]->TutorialId, 1);
  EXPECT_EQ(content.tutorials[0]->TutorialSteps[0]->ClickableGameObject.Index(), 1);
  ASSERT_EQ(content.errors.size(), 3u);
  EXPECT_NE(content.errors[0].find("t.json: tutorials[0]"), std::string::npos) << content.errors[0];
  EXPECT_NE(content.errors[0].find("Up"), std::string::npos);
  EXPECT_NE(content.errors[1].find("b.json: triggers[1]"), std::string::npos) << content.errors[1];
  EXPECT_NE(content.errors[2].find("step 9, which does not exist"), std::string::npos) << content.errors[2];

  TutorialContent broken;
  // Text that breaks off must give a single error that names the file.
  ParseTutorials("{\"tutorials\": [", "t.json", broken);
  ASSERT_EQ(broken.errors.size(), 1u);
  EXPECT_NE(broken.errors[0].find("t.json: not valid JSON"), std::string::npos);
}

TEST(ShippedTutorialContent, ReadsCleanlyAndSavesOnlyAfterTheFirstTutorial) {
  TutorialContent content = LoadTutorialContent();
  for (const auto& e : content.errors) ADD_FAILURE() << e;
  // Stops the test here if there are too few: front() needs an entry, and the loop from 1 needs
  // something to check.
  ASSERT_GE(content.tutorials.size(), 2u);
  EXPECT_FALSE(content.tutorials.front()->AllowSave) << "nothing is saved before the first tutorial is done";
  for (size_t i = 1; i < content.tutorials.size(); ++i) {
    EXPECT_TRUE(content.tutorials[i]->AllowSave) << "tutorial " << content.tutorials[i]->TutorialId;
    EXPECT_EQ(content.tutorials[i]->TutorialId, content.tutorials[i - 1]->TutorialId + 1) << "IDs run on";
    EXPECT_EQ(content.tutorials[i]->TutorialSteps.front()->StepId, 1) << "a save at its start names step 1";
  }
}

TEST(ShippedTutorialContent, EveryBubbleHasItsTextsInEveryLanguage) {
  TutorialContent content = LoadTutorialContent();
  for (const char* lang : {"en", "de"}) {
    std::shared_ptr<engine::StringTable> table;
    try {
      table = engine::StringTables::ReadTable(engine::StringTables::TablePath(lang, "Tutorial"), "Tutorial", lang);
    } catch (const engine::CsvError& e) {
      // FAIL leaves the test, so the loops below do not run with a null table.
      FAIL() << e.what();
    }
    for (auto& t : content.tutorials)
      for (auto& s : t->TutorialSteps) {
        // Steps without a bubble need no strings.
        if (!s->DisplayText) continue;
        for (const std::string& key : {TutorialStepTemplate::TitleKey(t->TutorialId, s->StepId),
                                       TutorialStepTemplate::DescriptionKey(t->TutorialId, s->StepId)}) {
          const auto* entry = table->GetEntry(key);
          // A key that is there with an empty text counts as missing too.
          EXPECT_TRUE(entry && !entry->LocalizedValue.empty()) << "strings/" << lang << "/Tutorial.csv lacks " << key;
        }
      }
  }
}

}  // namespace
}  // namespace Tillwright::Tutorial
