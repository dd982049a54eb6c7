/*
 * Spells numbers and solved problems as lists of clip names in speaking order. SentenceClips joins
 * SayNumber and OperatorClip, and SayNumber leaves everything under a hundred to
 * AppendBelowHundred. The names are views of string literals, so the lists can outlive the state
 * they were built from.
 */
#include "speech/ClipNames.h"

namespace brimbel {
namespace {

// Indexed by the number itself, so the empty entry keeps 1 at index 1.
constexpr std::array<std::string_view, 14> kBelowTwenty = {
    "",      "1.wav", "2.wav", "3.wav",  "4.wav",  "5.wav",  "6.wav",
    "7.wav", "8.wav", "9.wav", "10.wav", "11.wav", "12.wav", "13.wav",
};
constexpr std::array<std::string_view, 10> kTens = {
    "", "", "20.wav", "30.wav", "40.wav", "50.wav", "60.wav", "70.wav", "80.wav", "90.wav",
};

// Expects m from 0 to 99; 0 adds nothing, so 200 is just "2.wav", "hundred.wav".
void AppendBelowHundred(int m, std::vector<std::string_view>& clips) {
  if (m == 0) return;
  if (m <= 13) {
    clips.push_back(kBelowTwenty[m]);
  } else if (m == 15) {
    clips.push_back("15.wav");
  } else if (m < 20) {
    // 17 becomes "7.wav", "teen.wav"; 15 must be caught earlier, having its own recording.
    clips.push_back(kBelowTwenty[m - 10]);
    clips.push_back("teen.wav");
  } else {
    // 42 gives index 4, "40.wav", then "2.wav"; 40 stops after the tens.
    clips.push_back(kTens[m / 10]);
    if (m % 10 != 0) clips.push_back(kBelowTwenty[m % 10]);
  }
}

}  // namespace

std::vector<std::string_view> SayNumber(int n) {
  std::vector<std::string_view> clips;
  if (n < 1 || n > 299) return clips;
  if (n >= 100) {
    clips.push_back(kBelowTwenty[n / 100]);
    clips.push_back("hundred.wav");
  }
  AppendBelowHundred(n % 100, clips);
  return clips;
}

std::string_view OperatorClip(int kind) {
  switch (kind) {
    case kAddition:
      return "plus.wav";
    case kSubtraction:
      return "minus.wav";
    case kMultiplication:
      return "multiplied by.wav";
    case kDivision:
      return "divided by.wav";
    default:
      return "";
  }
}

std::vector<std::string_view> SentenceClips(const DrillState& state) {
  std::vector<std::string_view> clips = SayNumber(ShownFirstNumber(state));
  if (const std::string_view op = OperatorClip(state.mathkind); !op.empty()) clips.push_back(op);
  for (std::string_view clip : SayNumber(state.bottomnumber)) clips.push_back(clip);
  clips.push_back("is.wav");
  // A number SayNumber cannot say adds no clips, so an answer of 0 leaves the sentence ending at
  // "is.wav".
  for (std::string_view clip : SayNumber(state.rightanswer)) clips.push_back(clip);
  return clips;
}

}  // namespace brimbel
