#include "window/SentenceSpeaker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "speech/Sentence.h"
#include "window/UserInputFilter.h"

namespace brimbel {
namespace {

// Short enough not to be heard as a pause before the next problem.
constexpr std::chrono::milliseconds kLookForTheEndEvery{10};

}  // namespace

void SentenceSpeaker::Speak(const DrillState& state) {
  UserInputFilter dropInput;
  QCoreApplication::instance()->installEventFilter(&dropInput);

  std::atomic<bool> spoken = false;
  std::thread worker([&, state] {
    SaySentence(state, player_);
    spoken = true;
  });
  // The loop looks for the end itself: a call queued from the worker would wait for the
  // posted-event queue, which does not run nested while the sentence began inside one of its
  // own events.
  QEventLoop loop;
  QTimer lookForTheEnd;
  QObject::connect(&lookForTheEnd, &QTimer::timeout, &loop, [&] {
    if (spoken) loop.quit();
  });
  lookForTheEnd.start(kLookForTheEndEvery);
  loop.exec();
  // The loop also ends early when the program quits; the sentence must not hold it up then.
  if (!spoken) player_.Stop();
  worker.join();

  // Input that reached the queue in the sentence's last moments is dropped too, so nothing
  // typed or clicked while it played is acted on once it is over.
  QCoreApplication::processEvents();
  QCoreApplication::instance()->removeEventFilter(&dropInput);
}

void SentenceSpeaker::Stop() { player_.Stop(); }

}  // namespace brimbel
