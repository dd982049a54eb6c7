#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "record/SentenceDraw.h"
#include "record/WordPrompts.h"
#include "speech/ClipNames.h"

namespace brimbel {
namespace {

// Each word is shown with a problem whose spoken sentence says it, so that a parent hears where
// the word goes; the sentence's first number is the word itself where one can be.
TEST(WordPromptsTest, EachWordComesWithASentenceThatSaysIt) {
  std::set<std::string_view> words;
  for (const WordPrompt& prompt : WordPrompts()) {
    const std::vector<std::string_view> clips = SentenceClips(prompt.problem);
    EXPECT_NE(std::ranges::find(clips, prompt.clip), clips.end()) << PromptText(prompt);
    EXPECT_TRUE(words.insert(prompt.word).second) << prompt.word;
  }
  EXPECT_EQ(PromptText(WordPrompts()[6]), "seven: 7 x 8 = 56");
  EXPECT_EQ(PromptText(WordPrompts()[26]), "multiplied by: 1 x 2 = 2");
  EXPECT_EQ(PromptText(WordPrompts()[27]), "divided by: 2 / 1 = 2");
}

// "Hear a sentence" draws as the drill does: every operation comes up, each problem solved right.
TEST(SentenceDrawTest, DrawsSolvedProblemsOfEveryOperation) {
  SentenceDraw draw;
  std::set<int> kinds;
  for (int i = 0; i < 200; ++i) {
    const DrillState p = draw.Next();
    kinds.insert(p.mathkind);
    const int shown = ShownFirstNumber(p);
    const int answers[] = {shown + p.bottomnumber, shown - p.bottomnumber, shown * p.bottomnumber,
                           shown / p.bottomnumber};
    ASSERT_GE(p.mathkind, kAddition);
    ASSERT_LE(p.mathkind, kDivision);
    EXPECT_EQ(p.rightanswer, answers[p.mathkind]);
    EXPECT_FALSE(SentenceClips(p).empty());
  }
  EXPECT_EQ(kinds.size(), 4u);
}

}  // namespace
}  // namespace brimbel
