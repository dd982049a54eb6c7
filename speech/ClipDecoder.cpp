#include "speech/ClipDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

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

// libsndfile reads the file through these, from the bytes already in memory.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  sf_count_t position = 0;

  static MemoryFile& Of(void* file) { return *static_cast<MemoryFile*>(file); }
  sf_count_t Size() const { return static_cast<sf_count_t>(bytes.size()); }

  static sf_count_t Length(void* file) { return Of(file).Size(); }
  static sf_count_t Tell(void* file) { return Of(file).position; }
  static sf_count_t Seek(sf_count_t offset, int whence, void* file) {
    MemoryFile& memory = Of(file);
    const sf_count_t base = whence == SEEK_SET   ? 0
                            : whence == SEEK_CUR ? memory.position
                                                 : memory.Size();
    // Out-of-range offsets from a broken header go no further than the ends of the file.
    if (offset < -base) offset = -base;
    memory.position = std::min(base + std::min(offset, memory.Size()), memory.Size());
    return memory.position;
  }
  static sf_count_t Read(void* out, sf_count_t count, void* file) {
    MemoryFile& memory = Of(file);
    const sf_count_t got = std::clamp<sf_count_t>(count, 0, memory.Size() - memory.position);
    std::memcpy(out, memory.bytes.data() + memory.position, static_cast<std::size_t>(got));
    memory.position += got;
    return got;
  }
  static sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
};

struct SoundFileClose {
  void operator()(SNDFILE* sound) const { sf_close(sound); }
};

constexpr std::size_t kChunkSamples = 4096;

// Reads whole frames in chunks into out until it is full or the file ends, storing each sample
// as convert makes it; returns the frames read.
template <typename Sample, typename Stored, typename ReadFunction, typename Convert>
sf_count_t ReadFrames(SNDFILE* sound, int channels, std::vector<std::uint8_t>& out,
                      ReadFunction read, Convert convert) {
  std::array<Sample, kChunkSamples> chunk;
  const std::size_t frameBytes = sizeof(Stored) * static_cast<std::size_t>(channels);
  const sf_count_t total = static_cast<sf_count_t>(out.size() / frameBytes);
  const sf_count_t chunkFrames = static_cast<sf_count_t>(kChunkSamples) / channels;
  sf_count_t done = 0;
  while (done < total) {
    const sf_count_t wanted = std::min(chunkFrames, total - done);
    const sf_count_t got = std::min(read(sound, chunk.data(), wanted), wanted);
    if (got <= 0) break;
    std::uint8_t* target = out.data() + static_cast<std::size_t>(done) * frameBytes;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got * channels); ++i) {
      const Stored sample = convert(chunk[i]);
      std::memcpy(target + i * sizeof sample, &sample, sizeof sample);
    }
    done += got;
  }
  return done;
}

// A float clip may hold NaN or samples far beyond full scale. SDL's converters turn NaN into an
// integer sample undefinedly, and its resampler spreads NaN and infinities over their neighbours,
// so such samples become silence and the rest is clipped to full scale, as a device would. They
// are read as double, since narrowing a double beyond float's range is itself undefined.
float ClampedSample(double sample) {
  return std::isnan(sample) ? 0.0f : static_cast<float>(std::clamp(sample, -1.0, 1.0));
}

ClipReading Refused(ClipReading clip, ClipFault fault) {
  clip.fault = fault;
  clip.samples = {};
  return clip;
}

template <typename Sample>
void AddLevels(std::span<const std::uint8_t> bytes, double fullScale, double& peak,
               double& sumOfSquares) {
  for (std::size_t offset = 0; offset + sizeof(Sample) <= bytes.size(); offset += sizeof(Sample)) {
    Sample sample{};
    std::memcpy(&sample, bytes.data() + offset, sizeof sample);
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

  MemoryFile memory{file};
  SF_VIRTUAL_IO io{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                   &MemoryFile::Tell};
  SF_INFO info{};
  const std::unique_ptr<SNDFILE, SoundFileClose> sound(
      sf_open_virtual(&io, SFM_READ, &info, &memory));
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
    clip.sampleFormat = AUDIO_F32SYS;
    clip.samples.resize(samples * sizeof(float));
    read = ReadFrames<double, float>(sound.get(), info.channels, clip.samples, &sf_readf_double,
                                     &ClampedSample);
  } else {
    clip.sampleFormat = AUDIO_S16SYS;
    clip.samples.resize(samples * sizeof(std::int16_t));
    read =
        ReadFrames<short, std::int16_t>(sound.get(), info.channels, clip.samples, &sf_readf_short,
                                        [](short sample) -> std::int16_t { return sample; });
  }
  if (read != info.frames) return Refused(std::move(clip), ClipFault::kCutShort);
  return clip;
}

DecodedClip ConvertClip(ClipReading clip, const SDL_AudioSpec& device) {
  if (clip.fault != ClipFault::kNone) return DecodedClip{clip.fault, {}};
  const std::size_t deviceFrameBytes = SDL_AUDIO_BITSIZE(device.format) / 8 * device.channels;
  SDL_AudioCVT converter;
  if (deviceFrameBytes == 0 ||
      SDL_BuildAudioCVT(&converter, clip.sampleFormat, static_cast<Uint8>(clip.format.channels),
                        clip.format.rate, device.format, device.channels, device.freq) < 0) {
    return DecodedClip{ClipFault::kUnconvertible, {}};
  }
  std::vector<std::uint8_t> samples = std::move(clip.samples);
  const std::size_t length = samples.size();
  if (converter.needed) {
    samples.resize(length * static_cast<std::size_t>(converter.len_mult));
    converter.buf = samples.data();
    converter.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&converter) < 0) return DecodedClip{ClipFault::kUnconvertible, {}};
    samples.resize(static_cast<std::size_t>(converter.len_cvt));
  }
  samples.resize(samples.size() - samples.size() % deviceFrameBytes);
  if (samples.empty()) return DecodedClip{ClipFault::kNoSound, {}};
  samples.shrink_to_fit();
  return DecodedClip{ClipFault::kNone, std::move(samples)};
}

std::vector<std::uint8_t> DecodeClip(std::span<const std::uint8_t> file,
                                     const SDL_AudioSpec& device) {
  return ConvertClip(ReadClip(file), device).samples;
}

std::vector<SentenceSample> DecodeSentenceClip(std::span<const std::uint8_t> file) {
  SDL_AudioSpec format{};
  format.freq = kSentenceRate;
  format.format = AUDIO_S16SYS;
  format.channels = kSentenceChannels;
  const std::vector<std::uint8_t> decoded = DecodeClip(file, format);
  std::vector<SentenceSample> samples(decoded.size() / sizeof(SentenceSample));
  if (!samples.empty()) {
    std::memcpy(samples.data(), decoded.data(), samples.size() * sizeof(SentenceSample));
  }
  return samples;
}

ClipLevels MeasureLevels(const ClipReading& clip) {
  double peak = 0;
  double sumOfSquares = 0;
  std::size_t count = 0;
  if (clip.sampleFormat == AUDIO_F32SYS) {
    AddLevels<float>(clip.samples, 1.0, peak, sumOfSquares);
    count = clip.samples.size() / sizeof(float);
  } else {
    AddLevels<std::int16_t>(clip.samples, 32768.0, peak, sumOfSquares);
    count = clip.samples.size() / sizeof(std::int16_t);
  }
  if (count == 0) return {Decibels(0), Decibels(0)};
  return {Decibels(peak), Decibels(std::sqrt(sumOfSquares / static_cast<double>(count)))};
}

}  // namespace brimbel
