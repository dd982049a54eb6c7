#include "speech/ClipDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "speech/WavLayout.h"

namespace brimbel {
namespace {

struct Encoding {
  int subtype;
  std::string_view name;
  // Read as float rather than 16-bit, so that nothing of the recording is lost.
  bool wide;
  // Coded in blocks: the last block is padded, and the fact chunk tells where the sound ends.
  bool blocks = false;
};

constexpr std::array<Encoding, 11> kEncodings = {{
    {SF_FORMAT_PCM_U8, "PCM 8-bit", false},
    {SF_FORMAT_PCM_16, "PCM 16-bit", false},
    {SF_FORMAT_PCM_24, "PCM 24-bit", true},
    {SF_FORMAT_PCM_32, "PCM 32-bit", true},
    {SF_FORMAT_FLOAT, "float 32-bit", true},
    {SF_FORMAT_DOUBLE, "float 64-bit", true},
    {SF_FORMAT_ULAW, "µ-law", false},
    {SF_FORMAT_ALAW, "A-law", false},
    {SF_FORMAT_IMA_ADPCM, "IMA ADPCM", false, true},
    {SF_FORMAT_MS_ADPCM, "MS ADPCM", false, true},
    {SF_FORMAT_GSM610, "GSM 6.10", false, true},
}};

// The file as libsndfile is given it: a RIFF header of its own followed by the format, fact and
// data chunks alone, each read from the file only when libsndfile asks for it. No other chunk
// (lists, cues, metadata) reaches libsndfile's parsers, one of which loops for ever on a damaged
// list.
class PlainWav {
 public:
  PlainWav(ClipBytes& file, const WavChunks& chunks)
      : pieces_{{{&header_, 0, riffHeader_.size()},
                 {&file, chunks.formatChunk.offset, chunks.formatChunk.size},
                 {&file, chunks.factChunk.offset, chunks.factChunk.size},
                 {&file, chunks.dataChunk.offset, chunks.dataChunk.size}}} {
    const std::uint64_t riffSize =
        4 + chunks.formatChunk.size + chunks.factChunk.size + chunks.dataChunk.size;
    for (std::size_t i = 0; i < 4; ++i) {
      riffHeader_[4 + i] = static_cast<std::uint8_t>(riffSize >> (8 * i));
    }
  }
  PlainWav(const PlainWav&) = delete;
  PlainWav& operator=(const PlainWav&) = delete;

  static sf_count_t Length(void* file) { return Of(file).Size(); }
  static sf_count_t Tell(void* file) { return Of(file).position_; }
  static sf_count_t Seek(sf_count_t offset, int whence, void* file) {
    PlainWav& wav = Of(file);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? wav.position_
                                                 : wav.Size();
    // Out-of-range offsets from a broken header go no further than the ends of the file.
    if (offset < -base) offset = -base;
    wav.position_ = std::min(base + std::min(offset, wav.Size()), wav.Size());
    return wav.position_;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* file) {
    PlainWav& wav = Of(file);
    auto* target = static_cast<std::uint8_t*>(out);
    sf_count_t done = 0;
    sf_count_t pieceStart = 0;
    for (const Piece& piece : wav.pieces_) {
      const sf_count_t pieceEnd = pieceStart + static_cast<sf_count_t>(piece.size);
      if (done < count && wav.position_ < pieceEnd) {
        const sf_count_t wanted = std::min(count - done, pieceEnd - wav.position_);
        const std::size_t got = piece.source->ReadAt(
            piece.offset + static_cast<std::uint64_t>(wav.position_ - pieceStart),
            std::span(target + done, static_cast<std::size_t>(wanted)));
        done += static_cast<sf_count_t>(got);
        wav.position_ += static_cast<sf_count_t>(got);
        if (static_cast<sf_count_t>(got) < wanted) break;
      }
      pieceStart = pieceEnd;
    }
    return done;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

 private:
  struct Piece {
    ClipBytes* source;
    std::uint64_t offset;
    std::uint64_t size;
  };

  static PlainWav& Of(void* file) { return *static_cast<PlainWav*>(file); }
  sf_count_t Size() const {
    sf_count_t size = 0;
    for (const Piece& piece : pieces_) size += static_cast<sf_count_t>(piece.size);
    return size;
  }

  std::array<std::uint8_t, 12> riffHeader_ = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  MemoryClipBytes header_{riffHeader_};
  std::array<Piece, 4> pieces_;
  sf_count_t position_ = 0;
};

struct SoundFileClose {
  void operator()(SNDFILE* sound) const { sf_close(sound); }
};

constexpr std::size_t kChunkSamples = 4096;

// Reads up to frames whole frames a block at a time, handing take each block as convert makes
// its samples; returns the frames read.
template <typename Sample, typename Stored, typename ReadFunction, typename Convert, typename Take>
sf_count_t ReadBlocks(SNDFILE* sound, int channels, sf_count_t frames, ReadFunction read,
                      Convert convert, Take& take) {
  std::array<Sample, kChunkSamples> chunk;
  std::array<Stored, kChunkSamples> block;
  const sf_count_t chunkFrames = static_cast<sf_count_t>(kChunkSamples) / channels;
  sf_count_t done = 0;
  while (done < frames) {
    const sf_count_t wanted = std::min(chunkFrames, frames - done);
    const sf_count_t got = std::min(read(sound, chunk.data(), wanted), wanted);
    if (got <= 0) break;
    const auto samples = static_cast<std::size_t>(got * channels);
    std::transform(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(samples),
                   block.begin(), convert);
    take(std::span<const Stored>(block.data(), samples));
    done += got;
  }
  return done;
}

// A float clip may hold NaN or samples far beyond full scale. The resampler would spread NaN and
// infinities over their neighbours and NaN has no 16-bit value, so such samples become silence and
// the rest is clipped to full scale, as a device would. They are read as double, since narrowing
// a double beyond float's range is itself undefined.
float ClampedSample(double sample) {
  return std::isnan(sample) ? 0.0f : static_cast<float>(std::clamp(sample, -1.0, 1.0));
}

// A clip opened with libsndfile and judged by its header alone: its format, length, rate and
// channels are known and checked before any sample is read.
class OpenedClip {
 public:
  explicit OpenedClip(ClipBytes& file);
  OpenedClip(const OpenedClip&) = delete;
  OpenedClip& operator=(const OpenedClip&) = delete;

  ClipFault fault() const { return fault_; }
  const ClipFileFormat& format() const { return format_; }
  bool wide() const { return wide_; }
  // Hands take every block of samples, 16-bit or float as wide() says, until the clip ends;
  // kCutShort when it ends before its header said.
  template <typename Take>
  ClipFault ReadSamples(Take take) {
    const int channels = format_.channels;
    const sf_count_t read = wide_
                                ? ReadBlocks<double, float>(sound_.get(), channels, format_.frames,
                                                            &sf_readf_double, &ClampedSample, take)
                                : ReadBlocks<short, std::int16_t>(
                                      sound_.get(), channels, format_.frames, &sf_readf_short,
                                      [](short sample) -> std::int16_t { return sample; }, take);
    if (file_.fault() != ClipFault::kNone) return file_.fault();
    return read == format_.frames ? ClipFault::kNone : ClipFault::kCutShort;
  }

 private:
  ClipFault Open();

  ClipBytes& file_;
  const WavChunks chunks_;
  PlainWav wav_;
  std::unique_ptr<SNDFILE, SoundFileClose> sound_;
  ClipFault fault_ = ClipFault::kNone;
  ClipFileFormat format_;
  bool wide_ = false;
};

OpenedClip::OpenedClip(ClipBytes& file)
    : file_(file), chunks_(FindWavChunks(file)), wav_(file, chunks_) {
  fault_ = Open();
}

ClipFault OpenedClip::Open() {
  if (chunks_.fault != ClipFault::kNone) return chunks_.fault;
  SF_VIRTUAL_IO io{&PlainWav::Length, &PlainWav::Seek, &PlainWav::Read, &PlainWav::Write,
                   &PlainWav::Tell};
  SF_INFO info{};
  sound_.reset(sf_open_virtual(&io, SFM_READ, &info, &wav_));
  if (file_.fault() != ClipFault::kNone) return file_.fault();
  if (sound_ == nullptr) return ClipFault::kDamagedHeader;
  const int container = info.format & SF_FORMAT_TYPEMASK;
  if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) return ClipFault::kNotWav;
  const auto encoding =
      std::ranges::find(kEncodings, info.format & SF_FORMAT_SUBMASK, &Encoding::subtype);
  if (encoding == kEncodings.end()) return ClipFault::kUnsupportedEncoding;
  if (encoding->blocks && chunks_.factFrames) {
    info.frames = std::min<sf_count_t>(info.frames, *chunks_.factFrames);
  }
  wide_ = encoding->wide;
  format_ = {std::string(encoding->name), info.samplerate, info.channels, info.frames};
  if (info.channels < 1 || info.channels > kMaxClipChannels) {
    return ClipFault::kUnsupportedChannels;
  }
  if (info.samplerate < kMinClipRate || info.samplerate > kMaxClipRate) {
    return ClipFault::kUnsupportedRate;
  }
  // Less than a millisecond says no word, and could convert to nothing at a lower device rate.
  if (info.frames < info.samplerate / 1000) return ClipFault::kNoSound;
  if (info.frames > static_cast<sf_count_t>(kMaxClipSeconds) * info.samplerate) {
    return ClipFault::kTooLong;
  }
  return ClipFault::kNone;
}

template <typename Sample>
void AddLevels(const std::vector<Sample>& samples, double fullScale, double& peak,
               double& sumOfSquares) {
  for (const Sample sample : samples) {
    const double value = std::abs(static_cast<double>(sample)) / fullScale;
    peak = std::max(peak, value);
    sumOfSquares += value * value;
  }
}

double Decibels(double level) { return 20 * std::log10(level); }

}  // namespace

ClipReading ReadClip(ClipBytes& file) {
  OpenedClip opened(file);
  ClipReading clip;
  clip.fault = opened.fault();
  clip.format = opened.format();
  if (clip.fault != ClipFault::kNone) return clip;
  const auto samples = static_cast<std::size_t>(clip.format.frames * clip.format.channels);
  std::size_t done = 0;
  const auto store = [&done](auto& stored) {
    return [&done, &stored](auto block) {
      std::ranges::copy(block, stored.begin() + static_cast<std::ptrdiff_t>(done));
      done += block.size();
    };
  };
  if (opened.wide()) {
    auto& wide = clip.samples.emplace<std::vector<float>>(samples);
    clip.fault = opened.ReadSamples(store(wide));
  } else {
    auto& narrow = clip.samples.emplace<std::vector<std::int16_t>>(samples);
    clip.fault = opened.ReadSamples(store(narrow));
  }
  if (clip.fault != ClipFault::kNone) clip.samples = ClipSamples{};
  return clip;
}

ClipReading ReadClip(std::span<const std::uint8_t> file) {
  MemoryClipBytes bytes(file);
  return ReadClip(bytes);
}

DecodedClip ConvertClip(ClipReading clip) {
  if (clip.fault != ClipFault::kNone) return DecodedClip{clip.fault, {}};
  std::vector<SentenceSample> samples =
      ToSentenceFormat(std::move(clip.samples), clip.format.rate, clip.format.channels);
  if (samples.empty()) return DecodedClip{ClipFault::kUnconvertible, {}};
  return DecodedClip{ClipFault::kNone, std::move(samples)};
}

DecodedClip DecodeClipFrom(ClipBytes& file) {
  OpenedClip opened(file);
  if (opened.fault() != ClipFault::kNone) return DecodedClip{opened.fault(), {}};
  SentenceConverter converter(opened.format().rate, opened.format().channels);
  converter.Expect(opened.format().frames);
  const ClipFault fault = opened.ReadSamples([&converter](auto block) { converter.Add(block); });
  if (fault != ClipFault::kNone) return DecodedClip{fault, {}};
  std::vector<SentenceSample> samples = converter.Finish();
  if (samples.empty()) return DecodedClip{ClipFault::kUnconvertible, {}};
  return DecodedClip{ClipFault::kNone, std::move(samples)};
}

std::vector<SentenceSample> DecodeClip(std::span<const std::uint8_t> file) {
  MemoryClipBytes bytes(file);
  return DecodeClipFrom(bytes).samples;
}

ClipLevels MeasureLevels(const ClipReading& clip) {
  double peak = 0;
  double sumOfSquares = 0;
  const std::size_t count =
      std::visit([](const auto& samples) { return samples.size(); }, clip.samples);
  if (const auto* wide = std::get_if<std::vector<float>>(&clip.samples)) {
    AddLevels(*wide, 1.0, peak, sumOfSquares);
  } else {
    AddLevels(std::get<std::vector<std::int16_t>>(clip.samples), 32768.0, peak, sumOfSquares);
  }
  if (count == 0) return {Decibels(0), Decibels(0)};
  return {Decibels(peak), Decibels(std::sqrt(sumOfSquares / static_cast<double>(count)))};
}

}  // namespace brimbel
