/*
 * Checks the words made from a drill state: one case for each of four operations, one whose answer
 * is zero, and one with kind 9, which must give an empty string. For division the number said
 * first is worked out, not stored: 12 times 12 gives the 144.
 */
#include <gtest/gtest.h>

#include <string>

#include "speech/ProblemWords.h"

namespace brimbel {
namespace {

struct WordsCase {
  const char* name;
  DrillState state;
  std::string words;

  // GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
  friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
};

class ProblemWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ProblemWordsTest, SaysTheProblemAsTheSentenceDoes) {
  EXPECT_EQ(ProblemWords(GetParam().state), GetParam().words);
}

// Division shows the dividend on top, so that is the number said first.
INSTANTIATE_TEST_SUITE_P(
    Problems, ProblemWordsTest,
    ::testing::Values(WordsCase{"Addition", {13, 100, 99, 199, kAddition}, "100 plus 99"},
                      WordsCase{"Subtraction", {13, 57, 54, 3, kSubtraction}, "57 minus 54"},
                      WordsCase{
                          "Multiplication", {13, 7, 8, 56, kMultiplication}, "7 multiplied by 8"},
                      WordsCase{"Division", {13, 12, 12, 12, kDivision}, "144 divided by 12"},
                      WordsCase{"ZeroAnswer", {13, 9, 9, 0, kSubtraction}, "9 minus 9"},
                      WordsCase{"UnknownKind", {13, 9, 9, 0, 9}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brimbel
