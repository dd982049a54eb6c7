#include "record/WasapiInput.h"

// clang-format off: the Windows headers must come first.
#include <audioclient.h>
#include <mmdeviceapi.h>
#include <mmreg.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <iterator>
#include <ratio>
#include <vector>

#include "speech/Deadline.h"
#include "speech/SentenceSamples.h"

namespace brimbel {
namespace {

using namespace std::chrono_literals;

// The engine's buffer for what the device hears, read as each of its periods fills.
constexpr auto kBuffered = 200ms;
// A device that hands over nothing for this long has gone away or stalled.
constexpr auto kSamplesWait = 1s;
// The engine converts its own format to the recorder's, as a sound server does.
constexpr DWORD kStreamFlags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK |
                               AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                               AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;

using ReferenceTime = std::chrono::duration<REFERENCE_TIME, std::ratio<1, 10'000'000>>;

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

// Joined for one Record, on its thread.
class ComApartment {
 public:
  ComApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (joined_) CoUninitialize();
  }
  bool Joined() const { return joined_; }

 private:
  bool joined_;
};

WAVEFORMATEX RecordingFormat() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = 1;
  format.nSamplesPerSec = kSentenceRate;
  format.wBitsPerSample = sizeof(float) * 8;
  format.nBlockAlign = sizeof(float);
  format.nAvgBytesPerSec = format.nBlockAlign * kSentenceRate;
  return format;
}

DWORD MillisecondsUntil(SoundClock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SoundClock::now());
  return static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Takes every packet the engine holds; false once the device has failed or gone away.
bool Collect(IAudioCaptureClient& capture, std::vector<float>& samples) {
  UINT32 packet = 0;
  HRESULT result = capture.GetNextPacketSize(&packet);
  while (SUCCEEDED(result) && packet > 0) {
    BYTE* data = nullptr;
    UINT32 frames = 0;
    DWORD flags = 0;
    result = capture.GetBuffer(&data, &frames, &flags, nullptr, nullptr);
    if (FAILED(result)) return false;
    if ((flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0 || data == nullptr) {
      samples.resize(samples.size() + frames, 0.0f);
    } else {
      const auto* floats = reinterpret_cast<const float*>(data);
      std::transform(floats, floats + frames, std::back_inserter(samples), [](float sample) {
        return std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
      });
    }
    result = capture.ReleaseBuffer(frames);
    if (SUCCEEDED(result)) result = capture.GetNextPacketSize(&packet);
  }
  return SUCCEEDED(result);
}

}  // namespace

void WasapiInput::EventClose::operator()(void* event) const { CloseHandle(event); }

WasapiInput::WasapiInput() : stopped_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WasapiInput::~WasapiInput() = default;

void WasapiInput::Stop() {
  if (stopped_) SetEvent(stopped_.get());
}

RecordOutcome WasapiInput::Record(const std::function<bool(std::span<const float>)>& heard) {
  if (!stopped_) return RecordOutcome::kNoInput;
  if (WaitForSingleObject(stopped_.get(), 0) == WAIT_OBJECT_0) return RecordOutcome::kStopped;
  const ComApartment apartment;
  if (!apartment.Joined()) return RecordOutcome::kNoInput;

  // Without a capture device, or without Windows' audio service, there is nothing to record.
  ComObject<IMMDeviceEnumerator> devices;
  ComObject<IMMDevice> device;
  if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(devices.Out()))) ||
      FAILED(devices->GetDefaultAudioEndpoint(eCapture, eConsole, device.Out()))) {
    return RecordOutcome::kNoInput;
  }

  const Event ready(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ComObject<IAudioClient> client;
  ComObject<IAudioCaptureClient> capture;
  const WAVEFORMATEX format = RecordingFormat();
  if (!ready ||
      FAILED(device->Activate(__uuidof(IAudioClient), CLSCTX_INPROC_SERVER, nullptr,
                              client.OutVoid())) ||
      FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags,
                                std::chrono::ceil<ReferenceTime>(kBuffered).count(), 0, &format,
                                nullptr)) ||
      FAILED(client->SetEventHandle(ready.get())) ||
      FAILED(client->GetService(IID_PPV_ARGS(capture.Out()))) || FAILED(client->Start())) {
    return RecordOutcome::kFailed;
  }

  std::vector<float> samples;
  const std::array<HANDLE, 2> events{stopped_.get(), ready.get()};
  RecordOutcome outcome = RecordOutcome::kStopped;
  SoundClock::time_point deadline = DeadlineIn(kSamplesWait);
  while (true) {
    const DWORD woken =
        WaitForMultipleObjects(events.size(), events.data(), FALSE, MillisecondsUntil(deadline));
    if (woken == WAIT_OBJECT_0) break;
    // A device that went away fails the next call, and one that stalls lets the deadline pass.
    samples.clear();
    if (woken != WAIT_OBJECT_0 + 1 || !Collect(*capture, samples)) {
      outcome = RecordOutcome::kFailed;
      break;
    }
    if (samples.empty()) continue;
    deadline = DeadlineIn(kSamplesWait);
    if (!heard(samples)) break;
  }
  client->Stop();
  return outcome;
}

}  // namespace brimbel
