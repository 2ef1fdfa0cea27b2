/*
 * Checks the two parsers behind the story: the reader that turns a comma-separated chapter script
 * into messages, and the one that turns a single line into a chapter with its trigger. The script
 * tests go through Read, which flattens the messages into strings, so a case needs only its input
 * and the list it should give. The trigger test runs a table of good and bad lines.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "story/chapter_data.h"
#include "story/story_reader.h"

namespace {

using namespace Tillwright::Story;

CharacterList Cast() {
  CharacterList cast;
  for (const char* name : {"Ada", "Finn"}) {
    auto c = std::make_shared<StoryCharacter>();
    c->CharacterName = name;
    cast.push_back(c);
  }
  return cast;
}

// What a message reads as: "Speaker: text", ": text" for the narrator, "[icon|key]" for a picture.
std::vector<std::string> Read(const std::string& script, std::vector<ScriptProblem>* problems = nullptr) {
  // Kept in a named local declared before the reader, so the cast outlives it even if the reader
  // holds a reference.
  CharacterList cast = Cast();
  StoryReader reader(cast);
  std::vector<std::string> out;
  for (const auto& m : reader.LoadChapter(script, "test.csv", problems)) {
    // A message of neither type adds nothing, so another kind would show up only as a missing
    // entry.
    if (auto* t = dynamic_cast<const TextMessageData*>(m.get()))
      out.push_back((t->Character() ? t->Character()->CharacterName : "") + ": " + t->Text());
    else if (auto* i = dynamic_cast<const ImageMessageData*>(m.get()))
      out.push_back("[" + i->BoxImage().name + "|" + i->SubTitle() + "]");
  }
  return out;
}

TEST(StoryReader, ReadsEveryKindOfLineAsAScriptMeansIt) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> messages;
  };
  // The first line is dropped whatever it holds, hence the bare "h". Speaker names are matched
  // untrimmed: "Ada " with its trailing space falls back to the narrator.
  const Case cases[] = {
      {"header only", "Type,Text,Character,Emotion", {}},
      {"lines in order, the header skipped",
       "Message,not me,Ada,Happy\nMessage,Hello.,Ada,Happy\nMessage,Hi!,Finn,Angry\n",
       {"Ada: Hello.", "Finn: Hi!"}},
      {"a comma cuts the text; what follows is the speaker", "h\nMessage,Well,Finn,I never,Happy", {"Finn: Well"}},
      {"carriage returns land in the emotion", "h\r\nMessage,Hello.,Ada,Happy\r\nMessage,Bye.,Finn,Happy\r\n",
       {"Ada: Hello.", "Finn: Bye."}},
      {"kinds are case-sensitive", "h\nmessage,Hello.,Ada,Happy\nMESSAGE,Hello.,Ada,Happy", {}},
      {"a speaker nobody plays is the narrator", "h\nMessage,Dawn.,,Happy\nMessage,Hm.,Ada ,Happy", {": Dawn.", ": Hm."}},
      {"a picture with its caption key", "h\nImage,icon_crop,caption_wheat\r\n", {"[icon_crop|caption_wheat]"}},
      {"unknown kinds and empty lines give nothing", "h\n\nNote,x,y,z\n\r\nMessage,Yes.,Ada,Happy", {"Ada: Yes."}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.script), c.messages) << c.name;
}

TEST(StoryReader, SkipsShortLinesAndNamesTheirLine) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  std::vector<ScriptProblem> problems;
  // Lines count from 1 with the header included: "h" is 1, the message without a speaker 3, the
  // picture without a caption 4. Reading goes on after them, so Finn's line still arrives.
  auto messages = Read("h\nMessage,Hello.,Ada,Happy\nMessage,Where is my speaker\nImage,icon_crop\nMessage,Bye.,Finn,Happy",
                       &problems);
  EXPECT_EQ(messages, (std::vector<std::string>{"Ada: Hello.", "Finn: Bye."}));
  // Asserted, because the checks below index into the list.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 3);
  EXPECT_EQ(problems[1].line, 4);
}

TEST(ChapterTriggerList, ReadsEachLineIntoAChapterAndATrigger) {
  struct Case {
    const char* line;
    bool parses;
    int id;
    const char* trigger;  // DescribeTrigger of the result
  };
  // The id must fit a signed 16-bit number: -32768 parses, 32768 does not. An unknown kind still
  // gives a chapter, with trigger "none", but a known kind with a missing or non-numeric level
  // rejects the whole line.
  const Case cases[] = {
      {"1,story/a,LevelTrigger,0", true, 1, "LevelTrigger 0"},
      {" 12 ,story/a,LevelTrigger, 7 \r", true, 12, "LevelTrigger 7"},
      {"-32768,story/a,BuildingFirstSelectTrigger,building_barn\r", true, -32768, "BuildingFirstSelectTrigger building_barn"},
      {"3,story/a,BuildingSkinSelectedTrigger\r,building_mill,extra", true, 3, "BuildingSkinSelectedTrigger building_mill"},
      {"4,story/a,LevelTrigger\r,2", true, 4, "none"},  // this kind is compared as written
      {"5,story/a,BossTrigger,2", true, 5, "none"},
      {"32768,story/a,LevelTrigger,0", false, 0, ""},
      {"1,story/a,LevelTrigger,two", false, 0, ""},
      {"1,story/a,LevelTrigger", false, 0, ""},
      {"x,story/a,LevelTrigger,0", false, 0, ""},
  };
  for (const auto& c : cases) {
    std::string error;
    auto line = ParseChapterTriggerLine(c.line, &error);
    ASSERT_EQ(line != nullptr, c.parses) << c.line << ": " << error;
    if (!line) {
      // A rejected line has to say why.
      EXPECT_FALSE(error.empty()) << c.line;
      continue;
    }
    EXPECT_EQ(line->chapterID, c.id) << c.line;
    EXPECT_EQ(line->scriptAddress, "story/a") << c.line;
    EXPECT_EQ(DescribeTrigger(line->trigger.get()), c.trigger) << c.line;
  }
}

}  // namespace
