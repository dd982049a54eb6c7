// Writes the sentences a learner would hear, for measuring how well the voice is understood:
// problems drawn by the drill's own rules from a fixed seed, an equal share of each operation,
// each sentence made of its clips decoded to the player's format and joined as the player joins
// them, from the first word on. Writes 0001.wav, 0002.wav, ... and sentences.tsv, one line per
// sentence: the file name, then the clip names, separated by tabs.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/AnsweringView.h"
#include "engine/Drill.h"
#include "speech/ClipDecoder.h"
#include "speech/ClipFile.h"
#include "speech/ClipNames.h"
#include "speech/SentenceSamples.h"

namespace {

using Samples = std::vector<brimbel::SentenceSample>;

void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

void WriteWav(const std::filesystem::path& path, const Samples& samples, int rate, int channels) {
  constexpr int kBytesPerSample = sizeof(brimbel::SentenceSample);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBytesPerSample);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, static_cast<std::uint32_t>(channels), 2);
  PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(rate * channels * kBytesPerSample), 4);
  PutLittleEndian(out, static_cast<std::uint32_t>(channels * kBytesPerSample), 2);
  PutLittleEndian(out, 8 * kBytesPerSample, 2);
  out.write("data", 4);
  PutLittleEndian(out, dataBytes, 4);
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(dataBytes));
}

std::map<std::string_view, Samples> DecodeClipSet(const std::filesystem::path& clipFolder) {
  std::map<std::string_view, Samples> clips;
  for (std::string_view name : brimbel::kClipSet) {
    if (auto file = brimbel::ReadClipFile(clipFolder / name)) {
      clips[name] = brimbel::DecodeClip(*file);
    }
  }
  return clips;
}

std::string SentenceFileName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "%04d.wav", index);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s CLIP_FOLDER OUTPUT_FOLDER PROBLEMS SEED\n", argv[0]);
    return 2;
  }
  const std::filesystem::path clipFolder = argv[1];
  const std::filesystem::path outputFolder = argv[2];
  const int problems = std::atoi(argv[3]);
  const std::uint64_t seed = std::strtoull(argv[4], nullptr, 10);

  if constexpr (std::endian::native != std::endian::little) {
    std::fprintf(stderr, "the player's samples are not little-endian as WAV files are\n");
    return 1;
  }
  const std::map<std::string_view, Samples> clips = DecodeClipSet(clipFolder);

  brimbel::bench::AnsweringView view;
  brimbel::Drill drill(
      view, [](const brimbel::DrillState&, std::function<void()> spoken) { spoken(); },
      brimbel::ProblemRandom([seed] { return seed; }));
  std::filesystem::create_directories(outputFolder);
  std::ofstream sentences(outputFolder / "sentences.tsv");
  for (int i = 0; i < problems; ++i) {
    drill.ChooseKind(static_cast<std::int16_t>(i % 4));
    const std::string fileName = SentenceFileName(i + 1);
    std::vector<std::span<const brimbel::SentenceSample>> parts;
    sentences << fileName;
    for (std::string_view clip : brimbel::SentenceClips(drill.state())) {
      sentences << '\t' << clip;
      if (auto found = clips.find(clip); found != clips.end() && !found->second.empty()) {
        parts.emplace_back(found->second);
      }
    }
    sentences << '\n';
    WriteWav(outputFolder / fileName, brimbel::JoinSentence(parts), brimbel::kSentenceRate,
             brimbel::kSentenceChannels);
  }
  return sentences ? 0 : 1;
}
