#include "speech/WasapiOutput.h"

// clang-format off: the Windows headers must come first.
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <array>
#include <cstring>
#include <ratio>

#include "speech/Deadline.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// A sentence is heard by its own length plus this, or given up.
constexpr auto kPlayMargin = 1s;
// The most of a sentence the engine is asked to hold at once: nearly every sentence fits whole,
// and the rare longer one is written on as the engine plays it, this far ahead.
constexpr auto kMostBuffered = 20s;
// Silence played after each sentence before its stream is released. Releasing drops whatever
// is still queued, and a clock that reads a little ahead of the sound would cut the sentence's
// last samples: under Wine, now and then, the last 1 to 3 ms of a sentence were lost.
constexpr std::size_t kTailFrames = kSentenceRate / 50;
// The engine converts the sentence's format to its own, as a sound server does.
constexpr DWORD kStreamFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK |
                               AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                               AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;

using ReferenceTime = std::chrono::duration<REFERENCE_TIME, std::ratio<1, 10'000'000>>;

// Holds what a COM call hands back through its out-parameter, and releases it.
template <typename Interface>
class ComObject {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  ~ComObject() {
    if (object_ != nullptr) object_->Release();
  }
  Interface** Out() { return &object_; }
  void** OutVoid() { return reinterpret_cast<void**>(&object_); }
  Interface* operator->() const { return object_; }
  Interface& operator*() const { return *object_; }

 private:
  Interface* object_ = nullptr;
};

WAVEFORMATEX SentenceFormat() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = kSentenceChannels;
  format.nSamplesPerSec = kSentenceRate;
  format.wBitsPerSample = sizeof(SentenceSample) * 8;
  format.nBlockAlign = sizeof(SentenceSample) * kSentenceChannels;
  format.nAvgBytesPerSec = format.nBlockAlign * kSentenceRate;
  return format;
}

DWORD MillisecondsUntil(SoundClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SoundClock::now());
  return static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

// One sentence's stream on a device, in the sentence's format. Released, it ends, and with it
// any sound still queued in it.
class WasapiOutput::SentenceStream {
 public:
  // Makes the stream, its buffer in the engine holding `buffered` of the sentence; false if the
  // device refuses it.
  bool Open(IMMDevice& device, SoundClock::duration buffered) {
    const WAVEFORMATEX format = SentenceFormat();
    return bufferReady_ &&
           SUCCEEDED(device.Activate(__uuidof(IAudioClient), CLSCTX_INPROC_SERVER, nullptr,
                                     client_.OutVoid())) &&
           SUCCEEDED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags,
                                         std::chrono::ceil<ReferenceTime>(buffered).count(), 0,
                                         &format, nullptr)) &&
           SUCCEEDED(client_->SetEventHandle(bufferReady_.get())) &&
           SUCCEEDED(client_->GetBufferSize(&bufferFrames_)) &&
           SUCCEEDED(client_->GetService(IID_PPV_ARGS(render_.Out()))) &&
           SUCCEEDED(client_->GetService(IID_PPV_ARGS(clock_.Out()))) &&
           SUCCEEDED(clock_->GetFrequency(&clockRate_));
  }

  bool Start() { return SUCCEEDED(client_->Start()); }

  // Set by the engine once each of its periods while the stream runs.
  HANDLE BufferReady() const { return bufferReady_.get(); }

  // Writes as much of the sentence and the silence after it, from `written` on to `total`, as
  // the buffer has room for, and counts it; false once the device has failed or gone away.
  bool Feed(std::span<const SentenceSample> sentence, std::size_t total, std::size_t& written) {
    UINT32 queued = 0;
    if (FAILED(client_->GetCurrentPadding(&queued))) return false;
    const auto frames =
        static_cast<UINT32>(std::min<std::size_t>(bufferFrames_ - queued, total - written));
    if (frames == 0) return true;
    BYTE* buffer = nullptr;
    if (FAILED(render_->GetBuffer(frames, &buffer))) return false;
    const std::size_t from = std::min(written, sentence.size());
    const std::size_t spoken = std::min<std::size_t>(frames, sentence.size() - from);
    std::memcpy(buffer, sentence.data() + from, spoken * sizeof(SentenceSample));
    std::memset(buffer + spoken * sizeof(SentenceSample), 0,
                (frames - spoken) * sizeof(SentenceSample));
    if (FAILED(render_->ReleaseBuffer(frames, 0))) return false;
    written += frames;
    return true;
  }

  // The device's clock has passed the frame: it has been heard.
  bool HasPlayed(std::size_t frames) const {
    UINT64 position = 0;
    return SUCCEEDED(clock_->GetPosition(&position, nullptr)) &&
           position * kSentenceRate >= frames * clockRate_;
  }

 private:
  // Declared first, so closed last: the engine sets it until the client is released.
  const Event bufferReady_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  ComObject<IAudioClient> client_;
  ComObject<IAudioRenderClient> render_;
  ComObject<IAudioClock> clock_;
  UINT32 bufferFrames_ = 0;
  UINT64 clockRate_ = 0;
};

void WasapiOutput::EventClose::operator()(void* event) const { CloseHandle(event); }

WasapiOutput::WasapiOutput()
    : joinedCom_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))),
      stopped_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WasapiOutput::~WasapiOutput() {
  if (joinedCom_) CoUninitialize();
}

void WasapiOutput::Stop() {
  if (stopped_) SetEvent(stopped_.get());
}

PlayOutcome WasapiOutput::Play(std::span<const SentenceSample> sentence,
                               const std::function<void()>& handedOver) {
  if (!joinedCom_ || !stopped_) return PlayOutcome::kNoOutput;
  if (WaitForSingleObject(stopped_.get(), 0) == WAIT_OBJECT_0) return PlayOutcome::kStopped;

  // Without an output device, or without Windows' audio service, there is nothing to play
  // through.
  ComObject<IMMDeviceEnumerator> devices;
  ComObject<IMMDevice> device;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(devices.Out()))) ||
      FAILED(devices->GetDefaultAudioEndpoint(eRender, eConsole, device.Out()))) {
    return PlayOutcome::kNoOutput;
  }

  const std::size_t total = sentence.size() + kTailFrames;
  const SoundClock::duration length = PlayingTime(total, kSentenceRate);
  SentenceStream stream;
  if (!stream.Open(*device, std::min<SoundClock::duration>(length, kMostBuffered))) {
    return PlayOutcome::kFailed;
  }
  // All of the sentence at once, unless it is longer than the buffer.
  std::size_t written = 0;
  const auto feed = [&] {
    const bool wasWhole = written >= sentence.size();
    if (!stream.Feed(sentence, total, written)) return false;
    if (!wasWhole && written >= sentence.size()) handedOver();
    return true;
  };
  if (!feed() || !stream.Start()) return PlayOutcome::kFailed;

  // A device that went away fails the next call, and one that stalls lets the deadline pass.
  const SoundClock::time_point deadline = DeadlineIn(length + kPlayMargin);
  const std::array<HANDLE, 2> events{stopped_.get(), stream.BufferReady()};
  while (true) {
    const DWORD woken =
        WaitForMultipleObjects(events.size(), events.data(), FALSE, MillisecondsUntil(deadline));
    if (woken == WAIT_OBJECT_0) return PlayOutcome::kStopped;
    if (woken != WAIT_OBJECT_0 + 1 || !feed()) return PlayOutcome::kFailed;
    if (written == total && stream.HasPlayed(total)) {
      return PlayOutcome::kHeard;
    }
  }
}

}  // namespace brimbel
