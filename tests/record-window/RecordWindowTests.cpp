#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/RecordWindow.h"
#include "record/SoundInput.h"
#include "record/Take.h"
#include "record/WordPrompts.h"
#include "speech/ClipNames.h"
#include "speech/SoundClipPlayer.h"
#include "support/ShippedSentences.h"
#include "support/SinkRecording.h"
#include "support/SoundFiles.h"
#include "window/AccessibleEvents.h"

// Failures show a text as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

// The recorder's window with real widgets driven by real key presses, recording through a real
// sound server, PulseAudio's or PipeWire's, started for each case by
// tests/support/with-sound-server: its null sink's monitor is made the default source, the
// virtual microphone, and a known recording played into the sink is what the window hears.

namespace brimbel {
namespace {

using namespace std::chrono_literals;
using testing::kShippedClips;
using testing::ReadWavSamples;
using testing::Samples;
using Clock = std::chrono::steady_clock;

std::vector<TakeRecorder::InputMaker> Inputs() {
  return {[] { return MakeServerInput(); }, [] { return MakeCardInput(); }};
}

// Answers the window's question as a parent does, by keys: Space on the button named, or Escape
// for none; then waits for the question to go.
void Answer(RecordWindow& window, const QString& button = {}) {
  QMessageBox* box = window.Question();
  ASSERT_NE(box, nullptr) << "nothing was asked";
  ASSERT_TRUE(QTest::qWaitForWindowActive(box));
  if (button.isEmpty()) QTest::keyClick(box, Qt::Key_Escape);
  for (QAbstractButton* b : box->buttons()) {
    if (!button.isEmpty() && b->text() == button) QTest::keyClick(b, Qt::Key_Space);
  }
  EXPECT_TRUE(QTest::qWaitFor([&window] { return window.Question() == nullptr; }));
}

std::size_t ClipIndex(std::string_view clip) {
  return static_cast<std::size_t>(std::ranges::find(kClipSet, clip) - kClipSet.begin());
}

// The best normalised cross-correlation of two recordings over shifts of up to a quarter of a
// second: 1 for the same sound at any loudness.
double Likeness(const Samples& a, const Samples& b) {
  const long shiftMost = kSentenceRate / 4;
  double aa = 0;
  double bb = 0;
  for (const std::int16_t s : a) aa += double(s) * s;
  for (const std::int16_t s : b) bb += double(s) * s;
  if (aa == 0 || bb == 0) return 0;
  double best = 0;
  for (long shift = -shiftMost; shift <= shiftMost; shift += 1) {
    double ab = 0;
    for (long i = std::max(0L, -shift); i < long(a.size()) && i + shift < long(b.size()); ++i) {
      ab += double(a[static_cast<std::size_t>(i)]) * b[static_cast<std::size_t>(i + shift)];
    }
    best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

// Plays a file into the server's default sink, as a parent speaking into the microphone.
class Speaking {
 public:
  explicit Speaking(const std::filesystem::path& file) {
    player_ = ::fork();
    if (player_ == 0) {
      ::execlp("paplay", "paplay", file.c_str(), nullptr);
      ::_exit(127);
    }
  }
  Speaking(const Speaking&) = delete;
  Speaking& operator=(const Speaking&) = delete;
  ~Speaking() {
    ::kill(player_, SIGTERM);
    ::waitpid(player_, nullptr, 0);
  }

 private:
  pid_t player_ = -1;
};

class RecordWindowServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = testing::SoundServer::FromEnvironment();
    if (!server_) GTEST_SKIP() << "runs under tests/support/with-sound-server";
    ASSERT_EQ(std::system(("pactl set-default-source " + server_->monitor).c_str()), 0);
  }
  void TearDown() override { window_.reset(); }

  void Open() {
    window_ = std::make_unique<RecordWindow>(kShippedClips, own_, Inputs());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }
  template <typename Widget = QPushButton>
  Widget* Find(const QString& name) {
    auto* widget = window_->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  void Press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  QString Message() { return Find<QLabel>("Message")->text(); }
  QString ItemText(std::size_t word) {
    return Find<QListWidget>("Words")->item(static_cast<int>(word))->text();
  }
  bool Recording() { return Find("Record")->text().startsWith("Stop"); }
  // Lets the window run until the take has ended.
  bool WaitForTake(int milliseconds = 15000) {
    return QTest::qWaitFor([this] { return !Recording(); }, milliseconds);
  }
  // A file of the shipped word with silence around it, as a parent would say it.
  std::filesystem::path Said(std::string_view clip) {
    const std::filesystem::path file = folder_.path() / ("said " + std::string(clip));
    testing::RunSox("'" + (kShippedClips / clip).string() + "' '" + file.string() +
                    "' pad 0.8 1.6");
    return file;
  }
  // Records the chosen word while `file` plays, by key presses, and waits for the take.
  void RecordWhilePlaying(const std::filesystem::path& file) {
    Press(Qt::Key_R);
    ASSERT_TRUE(Recording());
    Speaking speaking(file);
    ASSERT_TRUE(WaitForTake()) << "the take did not end by the silence after the word";
  }
  std::vector<std::string> Listing() {
    std::vector<std::string> files;
    if (!std::filesystem::exists(own_)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(own_)) {
      files.push_back(entry.path().filename().string() + " " +
                      std::to_string(std::filesystem::file_size(entry.path())));
    }
    std::ranges::sort(files);
    return files;
  }

  std::optional<testing::SoundServer> server_;
  testing::TempFolder folder_;
  // Not made yet: the window makes it at the first Keep.
  const std::filesystem::path own_ = folder_.path() / "my-clips";
  std::unique_ptr<RecordWindow> window_;
};

// A parent records all 29 words by key presses alone, R then K for each, the window moving on
// by itself; each kept file is the word that was said, cut and levelled, and the drill's player
// then says a sentence in the kept words, sample for sample. Prints how long the 29 took.
TEST_F(RecordWindowServerTest, AllTwentyNineWordsAreRecordedByKeysAndTheDrillSaysThem) {
  std::vector<std::filesystem::path> said;
  for (const std::string_view clip : kClipSet) said.push_back(Said(clip));
  Open();
  testing::AccessibleEvents events;
  const Clock::time_point start = Clock::now();
  for (std::size_t word = 0; word < kClipSet.size(); ++word) {
    ASSERT_EQ(Find<QListWidget>("Words")->currentRow(), int(word));
    RecordWhilePlaying(said[word]);
    ASSERT_TRUE(Find("Keep")->isEnabled()) << kClipSet[word] << ": " << Message().toStdString();
    EXPECT_TRUE(ItemText(word).endsWith("take not yet kept"));
    Press(Qt::Key_K);
    EXPECT_TRUE(ItemText(word).endsWith(" - own")) << ItemText(word).toStdString();
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::cout << "all 29 words recorded and kept by key presses in " << seconds << " s\n";
  EXPECT_EQ(Find<QLabel>("Progress")->text(), "29 of 29");
  const std::vector<QString> told = events.Announcements();
  EXPECT_NE(std::ranges::find(told, "seven: take ready"), told.end());
  EXPECT_NE(std::ranges::find(told, "seven kept: 7 of 29."), told.end());

  const TakeTarget target = MeasureTakeTarget(kShippedClips);
  for (const std::string_view clip : kClipSet) {
    const Samples kept = ReadWavSamples(own_ / clip);
    const Samples shipped = ReadWavSamples(kShippedClips / clip);
    ASSERT_FALSE(kept.empty()) << clip;
    const double likeness = Likeness(kept, shipped);
    std::cout << clip << ": " << kept.size() << " frames kept of " << shipped.size()
              << " shipped, likeness " << likeness << "\n";
    EXPECT_GT(likeness, 0.95) << clip;
    // Not the word said before or after it: each take is kept under its own word's name.
    const std::size_t word = ClipIndex(clip);
    const std::string_view other = kClipSet[word == 0 ? 1 : word - 1];
    EXPECT_LT(Likeness(kept, ReadWavSamples(kShippedClips / other)), 0.9)
        << clip << " vs " << other;
    // The word starts where the shipped ones start, measured as the clip checker measures it.
    const int peak = std::abs(int(*std::ranges::max_element(
        kept, [](std::int16_t a, std::int16_t b) { return std::abs(int(a)) < std::abs(int(b)); })));
    const auto onset =
        std::ranges::find_if(kept, [peak](std::int16_t s) { return std::abs(s) * 32 >= peak; });
    EXPECT_NEAR(double(onset - kept.begin()), double(target.leadFrames), kSentenceRate / 50.0)
        << clip;
  }

  window_.reset();
  std::vector<Samples> clips;
  for (const std::string_view name : SentenceClips(testing::kShortSentence)) {
    clips.push_back(ReadWavSamples(own_ / name));
  }
  const Samples expected =
      JoinSentence(std::vector<std::span<const SentenceSample>>(clips.begin(), clips.end()));
  testing::SinkRecording recording(*server_, folder_.path() / "sink.raw");
  {
    SoundClipPlayer player(kShippedClips, own_);
    player.PlaySentenceAndWait(SentenceClips(testing::kShortSentence));
  }
  const Samples played = recording.Stop();
  EXPECT_TRUE(testing::FindSamples(played, expected).has_value())
      << testing::DescribeBreak(played, expected);
}

// A take that is no word to keep is said plainly, with what to do, and nothing is written.
TEST_F(RecordWindowServerTest, ABadTakeIsRefusedWithWhatToDoAndNothingIsKept) {
  struct Case {
    const char* name;
    std::string input;  // sox's; empty: nothing is said
    std::string effects;
    TakeFault fault;
  };
  const std::vector<Case> cases{
      {"silence", "", "", TakeFault::kNothingHeard},
      {"clipped", "'" + (kShippedClips / "7.wav").string() + "'", "gain 30", TakeFault::kClipped},
      {"too long", "-n -r 22050 -c 1 -b 16", "synth 2.5 sine 300 vol 0.3", TakeFault::kTooLong},
  };
  Open();
  Find<QListWidget>("Words")->setCurrentRow(int(ClipIndex("7.wav")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.input.empty()) {
      // Stopped by the key, after a second and a half of silence.
      Press(Qt::Key_R);
      QTest::qWait(1500);
      Press(Qt::Key_R);
      ASSERT_TRUE(WaitForTake(3000));
    } else {
      const std::filesystem::path file = folder_.path() / "said.wav";
      testing::RunSox(c.input + " '" + file.string() + "' " + c.effects + " pad 0.8 1.6");
      RecordWhilePlaying(file);
    }
    EXPECT_EQ(Message().toStdString(), "seven was not kept: " + std::string(TakeAdvice(c.fault)));
    EXPECT_FALSE(Find("Keep")->isEnabled());
    Press(Qt::Key_K);
    EXPECT_FALSE(std::filesystem::exists(own_));
    EXPECT_TRUE(ItemText(ClipIndex("7.wav")).endsWith(" - shipped"));
  }
}

// A file a parent put in the folder by hand shows as own and is replaced only once the parent
// says so; removing one word or all asks first, and a question answered no changes nothing.
TEST_F(RecordWindowServerTest, AByHandFileIsReplacedAndWordsRemovedOnlyAfterAsking) {
  std::filesystem::create_directory(own_);
  std::filesystem::copy_file(kShippedClips / "8.wav", own_ / "7.wav");
  const std::vector<std::string> before = Listing();
  const std::size_t seven = ClipIndex("7.wav");
  Open();
  EXPECT_TRUE(ItemText(seven).endsWith(" - own, put there by hand"));
  EXPECT_EQ(Find<QLabel>("Progress")->text(), "1 of 29");
  Find<QListWidget>("Words")->setCurrentRow(int(seven));
  RecordWhilePlaying(Said("7.wav"));

  Press(Qt::Key_K);
  Answer(*window_);
  EXPECT_EQ(Listing(), before);
  EXPECT_TRUE(ItemText(seven).endsWith("take not yet kept"));

  Press(Qt::Key_Return);
  Answer(*window_, "Replace");
  EXPECT_GT(Likeness(ReadWavSamples(own_ / "7.wav"), ReadWavSamples(kShippedClips / "7.wav")),
            0.95);
  EXPECT_TRUE(ItemText(seven).endsWith(" - own"));

  Find<QListWidget>("Words")->setCurrentRow(int(seven));
  Press(Qt::Key_Delete);
  Answer(*window_);
  EXPECT_TRUE(std::filesystem::exists(own_ / "7.wav"));
  Press(Qt::Key_Delete);
  Answer(*window_, "Remove");
  EXPECT_FALSE(std::filesystem::exists(own_ / "7.wav"));
  EXPECT_TRUE(ItemText(seven).endsWith(" - shipped"));
  EXPECT_EQ(Find<QLabel>("Progress")->text(), "0 of 29");
}

// A folder that cannot be written: keeping and removing say so, and the folder is as it was.
TEST_F(RecordWindowServerTest, AFolderThatCannotBeWrittenIsSaidSoAndStaysAsItWas) {
  std::filesystem::create_directory(own_);
  std::filesystem::copy_file(kShippedClips / "9.wav", own_ / "8.wav");
  // Root writes into a folder whatever its mode says; an immutable one it cannot.
  const std::string lock = ::geteuid() == 0 ? "chattr +i '" : "chmod 555 '";
  const std::string unlock = ::geteuid() == 0 ? "chattr -i '" : "chmod 755 '";
  ASSERT_EQ(std::system((lock + own_.string() + "'").c_str()), 0);
  struct Unlock {
    std::string command;
    ~Unlock() { [[maybe_unused]] const int status = std::system(command.c_str()); }
  } unlockAtEnd{unlock + own_.string() + "'"};
  const std::vector<std::string> before = Listing();
  Open();
  Find<QListWidget>("Words")->setCurrentRow(int(ClipIndex("7.wav")));
  RecordWhilePlaying(Said("7.wav"));
  Press(Qt::Key_K);
  EXPECT_TRUE(Message().contains("cannot be written")) << Message().toStdString();
  EXPECT_EQ(Listing(), before);
  EXPECT_TRUE(Find("Keep")->isEnabled()) << "the take is still there to keep once it can be";

  Find<QListWidget>("Words")->setCurrentRow(int(ClipIndex("8.wav")));
  Press(Qt::Key_Delete);
  Answer(*window_, "Remove");
  EXPECT_TRUE(Message().contains("cannot be written")) << Message().toStdString();
  EXPECT_EQ(Listing(), before);
}

// The sound server dies during a take: the take is dropped with a message, promptly, and the
// window works on; closing the window during a take, by Ctrl+Q, ends it at once.
TEST_F(RecordWindowServerTest, ATakeCutByTheServerDyingIsDroppedAndClosingEndsATakeAtOnce) {
  Open();
  Press(Qt::Key_R);
  {
    Speaking speaking(Said("7.wav"));
    QTest::qWait(500);
    server_->Signal(SIGKILL);
    const Clock::time_point gone = Clock::now();
    ASSERT_TRUE(WaitForTake(int(std::chrono::milliseconds(testing::kPromptly).count())));
    std::cout << "server gone to the take dropped: " << testing::Seconds(Clock::now() - gone)
              << " s\n";
  }
  EXPECT_TRUE(Message().startsWith("The microphone stopped")) << Message().toStdString();
  EXPECT_FALSE(Find("Keep")->isEnabled());
  server_->Restart();
  ASSERT_EQ(std::system(("pactl set-default-source " + server_->monitor).c_str()), 0);

  Press(Qt::Key_R);
  ASSERT_TRUE(Recording());
  QTest::qWait(300);
  const Clock::time_point closing = Clock::now();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(window_->isVisible());
  window_.reset();
  const double seconds = testing::Seconds(Clock::now() - closing);
  std::cout << "closed during a take in " << seconds << " s\n";
  EXPECT_LT(seconds, testing::Seconds(testing::kPromptly));
}

// No sound server and a card with no capture device: Record says there is no microphone, and
// the shipped word still plays, to the card, and an own word is still removed.
TEST(RecordWindowNoInputTest, NoMicrophoneIsSaidAndPlayingAndRemovingStillWork) {
  const testing::TempFolder folder;
  const std::filesystem::path played = folder.path() / "card.raw";
  const std::filesystem::path config = folder.path() / "alsa.conf";
  const std::string text =
      "</usr/share/alsa/alsa.conf>\npcm.!default { type asym playback.pcm { type file slave.pcm "
      "\"null\" file \"" +
      played.string() + "\" format \"raw\" } capture.pcm { type hw card 99 } }\n";
  testing::WriteBytes(config, {text.begin(), text.end()});
  ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
  ::setenv("PULSE_SERVER", ("unix:" + (folder.path() / "no-server").string()).c_str(), 1);
  const std::filesystem::path own = folder.path() / "my-clips";
  std::filesystem::create_directory(own);
  std::filesystem::copy_file(kShippedClips / "9.wav", own / "8.wav");

  RecordWindow window(kShippedClips, own, Inputs());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* words = window.findChild<QListWidget*>("Words");
  words->setCurrentRow(int(ClipIndex("8.wav")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !window.findChild<QPushButton*>("Record")->text().startsWith("Stop"); }, 5000));
  EXPECT_TRUE(window.findChild<QLabel*>("Message")->text().startsWith("No microphone was found"));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S);
  const Samples shipped = ReadWavSamples(kShippedClips / "8.wav");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return std::filesystem::exists(played) && std::filesystem::file_size(played) > 0 &&
               testing::FindSamples(testing::ReadRawSamples(played), shipped).has_value();
      },
      5000))
      << "the shipped word did not reach the card";

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  Answer(window, "Remove");
  EXPECT_FALSE(std::filesystem::exists(own / "8.wav"));
}

// Every control is reached by Tab alone and named for a screen reader.
TEST(RecordWindowKeyboardTest, EveryControlIsReachedByTabAndNamed) {
  const testing::TempFolder folder;
  RecordWindow window(kShippedClips, folder.path() / "my-clips", {});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  std::set<QWidget*> reached;
  for (int i = 0; i < 20; ++i) {
    reached.insert(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (!widget->isVisible() || !widget->isEnabled() || widget->focusPolicy() == Qt::NoFocus ||
        qobject_cast<QAbstractButton*>(widget) == nullptr) {
      continue;
    }
    EXPECT_TRUE(reached.contains(widget)) << widget->accessibleName().toStdString();
  }
  for (QWidget* widget : reached) EXPECT_FALSE(widget->accessibleName().isEmpty());
  EXPECT_TRUE(reached.contains(window.findChild<QListWidget*>("Words")));
}

}  // namespace
}  // namespace brimbel
