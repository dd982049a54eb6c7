#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "record/RecordWindow.h"
#include "record/SoundInput.h"
#include "speech/ClipFolder.h"
#include "speech/ClipNames.h"
#include "support/ShippedSentences.h"
#include "support/SoundFiles.h"
#include "support/WineUnixSide.h"

// The Windows recorder under Wine: Wine's shared audio engine records, through WASAPI, from a
// private PulseAudio server's default source, made the monitor of its null sink by this test,
// while a shipped word is played into the sink on the Linux side; the word is kept where a
// parent's own clips go on Windows, %APPDATA%\Brimbel\my-clips.

namespace brimbel {
namespace {

using testing::kShippedClips;
using testing::ReadWavSamples;
using testing::RunOnLinux;
using testing::Samples;
using testing::UnixFolder;
using testing::WineSoundServer;

// The best normalised cross-correlation of two recordings over shifts of up to a quarter of a
// second: 1 for the same sound at any loudness.
double Likeness(const Samples& a, const Samples& b) {
  double aa = 0;
  double bb = 0;
  for (const std::int16_t s : a) aa += double(s) * s;
  for (const std::int16_t s : b) bb += double(s) * s;
  if (aa == 0 || bb == 0) return 0;
  double best = 0;
  for (long shift = -kSentenceRate / 4; shift <= kSentenceRate / 4; ++shift) {
    double ab = 0;
    for (long i = std::max(0L, -shift); i < long(a.size()) && i + shift < long(b.size()); ++i) {
      ab += double(a[static_cast<std::size_t>(i)]) * b[static_cast<std::size_t>(i + shift)];
    }
    best = std::max(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

TEST(RecordWindowWineTest, AWordIsRecordedThroughWasapiIntoTheOwnFolder) {
  const std::optional<WineSoundServer> server = WineSoundServer::FromEnvironment();
  if (!server) GTEST_SKIP() << "runs under Wine and tests/support/with-sound-server";
  ASSERT_EQ(RunOnLinux("pactl set-default-source " + server->monitor), 0);
  const std::optional<std::filesystem::path> own = OwnClipFolder();
  ASSERT_TRUE(own.has_value());
  ASSERT_FALSE(std::filesystem::exists(*own)) << *own << " is there already";
  struct RemoveOwn {
    std::filesystem::path folder;
    ~RemoveOwn() { std::filesystem::remove_all(folder); }
  } removeOwn{*own};
  const UnixFolder folder;
  const std::string said = folder.UnixPath("said.wav");
  const std::string shipped = std::string(BRIMBEL_UNIX_SHIPPED_CLIPS) + "/7.wav";
  ASSERT_EQ(RunOnLinux("sox -R -D -q '" + shipped + "' " + said + " pad 0.8 1.6"), 0);

  RecordWindow window(kShippedClips, *own, {[] { return MakeServerInput(); }});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  window.findChild<QListWidget*>("Words")->setCurrentRow(
      static_cast<int>(std::ranges::find(kClipSet, "7.wav") - kClipSet.begin()));
  auto* record = window.findChild<QPushButton*>("Record");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
  ASSERT_TRUE(record->text().startsWith("Stop"));
  ASSERT_EQ(RunOnLinux("paplay " + said + " &"), 0);
  ASSERT_TRUE(QTest::qWaitFor([record] { return record->text().startsWith("Record"); }, 20000));
  const QString message = window.findChild<QLabel*>("Message")->text();
  ASSERT_TRUE(window.findChild<QPushButton*>("Keep")->isEnabled()) << message.toStdString();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_K);

  const Samples kept = ReadWavSamples(*own / "7.wav");
  ASSERT_FALSE(kept.empty()) << "nothing kept in " << *own;
  const double likeness = Likeness(kept, ReadWavSamples(kShippedClips / "7.wav"));
  std::cout << "kept " << kept.size() << " frames in " << *own << ", likeness " << likeness << "\n";
  EXPECT_GT(likeness, 0.9);
  EXPECT_LT(Likeness(kept, ReadWavSamples(kShippedClips / "6.wav")), 0.9);
}

}  // namespace
}  // namespace brimbel
