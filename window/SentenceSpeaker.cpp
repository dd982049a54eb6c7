#include "window/SentenceSpeaker.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <mutex>
#include <utility>

#include "speech/Sentence.h"

namespace brimbel {

// The way from the player's thread to the event thread. The speaker cuts it when it goes, so a
// report that comes later finds nobody to deliver to.
struct SentenceSpeaker::Delivery {
  std::mutex mutex;
  SentenceSpeaker* speaker = nullptr;

  void Post(void (SentenceSpeaker::*step)()) {
    std::lock_guard lock(mutex);
    if (speaker == nullptr) return;
    QMetaObject::invokeMethod(
        &speaker->context_, [speaker = speaker, step] { (speaker->*step)(); },
        Qt::QueuedConnection);
  }
};

SentenceSpeaker::SentenceSpeaker(ClipPlayer& player)
    : player_(player), delivery_(std::make_shared<Delivery>()) {
  delivery_->speaker = this;
}

SentenceSpeaker::~SentenceSpeaker() {
  std::lock_guard lock(delivery_->mutex);
  delivery_->speaker = nullptr;
}

void SentenceSpeaker::Speak(const DrillState& state, std::function<void()> spoken) {
  if (speaking_ || stopped_) return;
  speaking_ = true;
  spoken_ = std::move(spoken);
  QCoreApplication::instance()->installEventFilter(&dropInput_);
  StartSentence(state, player_,
                {{}, [delivery = delivery_] { delivery->Post(&SentenceSpeaker::Heard); }});
}

void SentenceSpeaker::Heard() {
  // One more turn of the event loop before the input filter goes: input that was already
  // waiting when the end arrived is delivered in that turn, after this call, and dropped too.
  delivery_->Post(&SentenceSpeaker::Finish);
}

void SentenceSpeaker::Finish() {
  QCoreApplication::instance()->removeEventFilter(&dropInput_);
  speaking_ = false;
  if (stopped_) return;
  std::function<void()> spoken = std::move(spoken_);
  spoken_ = nullptr;
  if (spoken) spoken();
}

void SentenceSpeaker::GetReady() {
  if (!stopped_) player_.GetReady();
}

void SentenceSpeaker::Stop() {
  stopped_ = true;
  player_.Stop();
}

}  // namespace brimbel
