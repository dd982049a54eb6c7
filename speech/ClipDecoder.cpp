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

// The file as libsndfile is given it, from the bytes already in memory: a RIFF header of its own
// followed by the format, fact and data chunks alone. No other chunk (lists, cues, metadata)
// reaches libsndfile's parsers, one of which loops for ever on a damaged list.
class PlainWav {
 public:
  explicit PlainWav(const WavLayout& layout)
      : pieces_{riffHeader_, layout.formatChunk, layout.factChunk, layout.dataChunk} {
    const std::size_t riffSize =
        4 + layout.formatChunk.size() + layout.factChunk.size() + layout.dataChunk.size();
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
    for (const std::span<const std::uint8_t> piece : wav.pieces_) {
      const sf_count_t pieceEnd = pieceStart + static_cast<sf_count_t>(piece.size());
      if (done < count && wav.position_ < pieceEnd) {
        const sf_count_t got = std::min(count - done, pieceEnd - wav.position_);
        std::memcpy(target + done, piece.data() + (wav.position_ - pieceStart),
                    static_cast<std::size_t>(got));
        done += got;
        wav.position_ += got;
      }
      pieceStart = pieceEnd;
    }
    return done;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }

 private:
  static PlainWav& Of(void* file) { return *static_cast<PlainWav*>(file); }
  sf_count_t Size() const {
    sf_count_t size = 0;
    for (const std::span<const std::uint8_t> piece : pieces_) {
      size += static_cast<sf_count_t>(piece.size());
    }
    return size;
  }

  std::array<std::uint8_t, 12> riffHeader_ = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  std::array<std::span<const std::uint8_t>, 4> pieces_;
  sf_count_t position_ = 0;
};

struct SoundFileClose {
  void operator()(SNDFILE* sound) const { sf_close(sound); }
};

constexpr std::size_t kChunkSamples = 4096;

// Reads whole frames in chunks into out until it is full or the file ends, storing each sample
// as convert makes it; returns the frames read.
template <typename Sample, typename Stored, typename ReadFunction, typename Convert>
sf_count_t ReadFrames(SNDFILE* sound, int channels, std::vector<Stored>& out, ReadFunction read,
                      Convert convert) {
  std::array<Sample, kChunkSamples> chunk;
  const auto width = static_cast<std::size_t>(channels);
  const auto total = static_cast<sf_count_t>(out.size() / width);
  const sf_count_t chunkFrames = static_cast<sf_count_t>(kChunkSamples) / channels;
  sf_count_t done = 0;
  while (done < total) {
    const sf_count_t wanted = std::min(chunkFrames, total - done);
    const sf_count_t got = std::min(read(sound, chunk.data(), wanted), wanted);
    if (got <= 0) break;
    std::transform(chunk.begin(), chunk.begin() + got * channels,
                   out.begin() + static_cast<std::ptrdiff_t>(done) * channels, convert);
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

ClipReading Refused(ClipReading clip, ClipFault fault) {
  clip.fault = fault;
  clip.samples = ClipSamples{};
  return clip;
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

ClipReading ReadClip(std::span<const std::uint8_t> file) {
  ClipReading clip;
  const WavLayout layout = CheckWavLayout(file);
  clip.fault = layout.fault;
  if (clip.fault != ClipFault::kNone) return clip;

  PlainWav wav(layout);
  SF_VIRTUAL_IO io{&PlainWav::Length, &PlainWav::Seek, &PlainWav::Read, &PlainWav::Write,
                   &PlainWav::Tell};
  SF_INFO info{};
  const std::unique_ptr<SNDFILE, SoundFileClose> sound(sf_open_virtual(&io, SFM_READ, &info, &wav));
  if (sound == nullptr) return Refused(std::move(clip), ClipFault::kDamagedHeader);
  const int container = info.format & SF_FORMAT_TYPEMASK;
  if (container != SF_FORMAT_WAV && container != SF_FORMAT_WAVEX) {
    return Refused(std::move(clip), ClipFault::kNotWav);
  }
  const auto encoding =
      std::ranges::find(kEncodings, info.format & SF_FORMAT_SUBMASK, &Encoding::subtype);
  if (encoding == kEncodings.end()) {
    return Refused(std::move(clip), ClipFault::kUnsupportedEncoding);
  }
  if (encoding->blocks && layout.factFrames) {
    info.frames = std::min<sf_count_t>(info.frames, *layout.factFrames);
  }
  clip.format = {std::string(encoding->name), info.samplerate, info.channels, info.frames};
  if (info.channels < 1 || info.channels > kMaxClipChannels) {
    return Refused(std::move(clip), ClipFault::kUnsupportedChannels);
  }
  if (info.samplerate < kMinClipRate || info.samplerate > kMaxClipRate) {
    return Refused(std::move(clip), ClipFault::kUnsupportedRate);
  }
  // Less than a millisecond says no word, and could convert to nothing at a lower device rate.
  if (info.frames < info.samplerate / 1000) return Refused(std::move(clip), ClipFault::kNoSound);
  // Checked before anything is allocated for the samples.
  if (info.frames > static_cast<sf_count_t>(kMaxClipSeconds) * info.samplerate) {
    return Refused(std::move(clip), ClipFault::kTooLong);
  }

  const auto samples = static_cast<std::size_t>(info.frames * info.channels);
  sf_count_t read = 0;
  if (encoding->wide) {
    std::vector<float>& wide = clip.samples.emplace<std::vector<float>>(samples);
    read = ReadFrames<double>(sound.get(), info.channels, wide, &sf_readf_double, &ClampedSample);
  } else {
    std::vector<std::int16_t>& narrow = clip.samples.emplace<std::vector<std::int16_t>>(samples);
    read = ReadFrames<short>(sound.get(), info.channels, narrow, &sf_readf_short,
                             [](short sample) -> std::int16_t { return sample; });
  }
  if (read != info.frames) return Refused(std::move(clip), ClipFault::kCutShort);
  return clip;
}

DecodedClip ConvertClip(ClipReading clip) {
  if (clip.fault != ClipFault::kNone) return DecodedClip{clip.fault, {}};
  std::vector<SentenceSample> samples =
      ToSentenceFormat(std::move(clip.samples), clip.format.rate, clip.format.channels);
  if (samples.empty()) return DecodedClip{ClipFault::kUnconvertible, {}};
  samples.shrink_to_fit();
  return DecodedClip{ClipFault::kNone, std::move(samples)};
}

std::vector<SentenceSample> DecodeClip(std::span<const std::uint8_t> file) {
  return ConvertClip(ReadClip(file)).samples;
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
