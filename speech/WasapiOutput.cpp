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

  // Closed last: the engine sets it until the client is released, which also ends the stream
  // and any sound still queued in it.
  const Event bufferReady(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ComObject<IAudioClient> client;
  ComObject<IAudioRenderClient> render;
  ComObject<IAudioClock> clock;
  const WAVEFORMATEX format = SentenceFormat();
  const auto buffered = std::chrono::ceil<ReferenceTime>(
      std::min<SoundClock::duration>(PlayingTime(sentence.size(), kSentenceRate), kMostBuffered));
  UINT32 bufferFrames = 0;
  UINT64 clockRate = 0;
  if (!bufferReady ||
      FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_INPROC_SERVER, nullptr,
                              client.OutVoid())) ||
      FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags, buffered.count(), 0,
                                &format, nullptr)) ||
      FAILED(client->SetEventHandle(bufferReady.get())) ||
      FAILED(client->GetBufferSize(&bufferFrames)) ||
      FAILED(client->GetService(IID_PPV_ARGS(render.Out()))) ||
      FAILED(client->GetService(IID_PPV_ARGS(clock.Out()))) ||
      FAILED(clock->GetFrequency(&clockRate))) {
    return PlayOutcome::kFailed;
  }

  // Writes as much of the rest of the sentence as the buffer has room for: all of it at once,
  // unless it is longer than the buffer.
  std::size_t written = 0;
  const auto feed = [&] {
    UINT32 queued = 0;
    if (FAILED(client->GetCurrentPadding(&queued))) return false;
    const auto frames = static_cast<UINT32>(
        std::min<std::size_t>(bufferFrames - queued, sentence.size() - written));
    if (frames == 0) return true;
    BYTE* buffer = nullptr;
    if (FAILED(render->GetBuffer(frames, &buffer))) return false;
    std::memcpy(buffer, sentence.data() + written, frames * sizeof(SentenceSample));
    if (FAILED(render->ReleaseBuffer(frames, 0))) return false;
    written += frames;
    if (written == sentence.size()) handedOver();
    return true;
  };
  // The device's clock has passed the last frame: it has been heard.
  const auto playedOut = [&] {
    UINT64 position = 0;
    return SUCCEEDED(clock->GetPosition(&position, nullptr)) && written == sentence.size() &&
           position * kSentenceRate >= sentence.size() * clockRate;
  };
  if (!feed() || FAILED(client->Start())) return PlayOutcome::kFailed;

  // The engine sets bufferReady once each of its periods while the stream runs; a device that
  // went away fails the next call, and one that stalls lets the deadline pass.
  const SoundClock::time_point deadline =
      DeadlineIn(PlayingTime(sentence.size(), kSentenceRate) + kPlayMargin);
  const std::array<HANDLE, 2> events{stopped_.get(), bufferReady.get()};
  while (true) {
    const DWORD woken =
        WaitForMultipleObjects(events.size(), events.data(), FALSE, MillisecondsUntil(deadline));
    if (woken == WAIT_OBJECT_0) return PlayOutcome::kStopped;
    if (woken != WAIT_OBJECT_0 + 1 || !feed()) return PlayOutcome::kFailed;
    if (playedOut()) return PlayOutcome::kHeard;
  }
}

}  // namespace brimbel
