/*
 * Writes a played session as a script of driver commands that can be replayed frame by frame.
 * RecordedPlay passes each input to the game and to SessionRecorder with the current frame number,
 * and SessionRecorder turns the gaps between those numbers into `frames` lines. The replay depends
 * on the same start time, seed and frame length. Input has to come through RecordedPlay, or the
 * script misses it; while paused or after Quit, input and steps are dropped.
 */
#include "app/driver/recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>

#include "app/driver/keyboard_commands.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/pointer.h"
#include "engine/runtime.h"

namespace Tillwright::Driver {

namespace {

constexpr float kRecordedFrame = 1.0f / 60.0f;  // the frame the driver replays with

// Short and exact enough to land on the same pixel: "540", "812.25".
std::string Number(double v) {
  char text[32];
  // Three decimals are written, then trailing zeros and a bare point are cut: 812.250 becomes
  // "812.25" and 540.000 becomes "540".
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.0001 prints as "-0.000" and is cut down to "-0".
  return s == "-0" ? "0" : s;
}

std::string Quoted(const std::string& s) {
  std::string out = "'";
  // A single quote can't stand inside single quotes in a shell, so the text is closed, an escaped
  // quote added and the text opened again: it's becomes 'it'\''s'.
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

}  // namespace

// ---- SessionRecorder ---------------------------------------------------------------------------

void SessionRecorder::Line(const std::string& line) {
  // Flushed at once: a session that ends in a crash is the one worth replaying.
  out_ << line << '\n' << std::flush;
}

void SessionRecorder::Comment(const std::string& text) { Line("# " + text); }

// `written_` is the frame the script has reached. With it at 10, an event at frame 25 first writes
// "frames 15"; a second event at 25 writes no `frames` line.
void SessionRecorder::At(long long frame) {
  if (frame > written_) Line("frames " + std::to_string(frame - written_));
  if (frame > written_) written_ = frame;
}

// The replayed `key` runs its own frames, so the script has then reached `settled`. For a key at
// 100 that settles at 112, an event at 120 needs "frames 8", not 20.
void SessionRecorder::Key(long long frame, const std::string& name, long long settled) {
  At(frame);
  Line("key " + name);
  written_ = settled;
}

void SessionRecorder::Press(long long frame, engine::Vec2 p) {
  At(frame);
  Line("press " + Number(p.x) + " " + Number(p.y));
}

void SessionRecorder::Move(long long frame, engine::Vec2 p) {
  At(frame);
  Line("move " + Number(p.x) + " " + Number(p.y));
}

void SessionRecorder::Release(long long frame) {
  At(frame);
  Line("release");
}

void SessionRecorder::Pause(long long frame) {
  At(frame);
  Line("pause");
}

void SessionRecorder::Resume(long long frame, double secondsAway) {
  At(frame);
  // The time away comes before `resume`, in the order in which RecordedPlay::Resume applies it to
  // the running game.
  if (secondsAway > 0) Line("clock " + Number(secondsAway));
  Line("resume");
}

void SessionRecorder::Quit(long long frame) {
  At(frame);
  Line("quit");
}

// ---- RecordedPlay ------------------------------------------------------------------------------

RecordedPlay::RecordedPlay(App::GameOptions options, engine::UtcTime start, std::ostream& out)
    : options_(std::move(options)), start_(start), recorder_(out) {
  // A seed of 0 asks for a random one. The result lies between 1 and 1000000000, so it is never 0
  // itself, and it is kept in the options for ReplayCommand to print.
  if (options_.seed == 0) {
    std::random_device device;
    options_.seed = (static_cast<unsigned long long>(device()) << 20 | device()) % 1000000000ULL + 1;
  }
  // Videos finish at once, as in headless runs: a replay can't wait for a countdown.
  options_.headless = true;
  clock_ = std::make_shared<engine::VirtualClock>(start_);
  session_ = std::make_unique<App::GameSession>(options_, clock_);
  screen_ = {engine::Screen::width(), engine::Screen::height()};
  recorder_.Comment("Tillwright Farm session, recorded from the window; started " + engine::FormatIso8601(start_) +
                    " with seed " + std::to_string(options_.seed) + ".");
  const std::string dataPath = session_->Runtime().GetStorage().DataPath();
  if (std::filesystem::exists(std::filesystem::path(dataPath) / "saveData.game"))
    recorder_.Comment("It began on the save file in " + dataPath +
                      ": replay it on a copy of that file (saveData.game in an otherwise empty folder).");
  else
    recorder_.Comment("It began as a new game: replay it in an empty data folder.");
}

RecordedPlay::~RecordedPlay() = default;

std::string RecordedPlay::ReplayCommand(const std::string& file) const {
  std::string command = "tillwright-farm --headless --script " + Quoted(file) + " --start-time " +
                        engine::FormatIso8601(start_) + " --seed " + std::to_string(options_.seed);
  if (!options_.language.empty()) command += " --lang " + options_.language;
  if (!options_.contentDir.empty()) command += " --content " + Quoted(options_.contentDir);
  return command + " --data-dir NEW_FOLDER";
}

void RecordedPlay::SetScreenSize(engine::Vec2 size) {
  // At least 1 each way, because ToReference divides by these.
  screen_ = {std::max(size.x, 1.0f), std::max(size.y, 1.0f)};
  engine::Screen::SetSize(screen_.x, screen_.y);
}

// The script holds reference coordinates, so it doesn't depend on the window's size: in a window
// half the reference width, x = 100 is recorded as 200.
engine::Vec2 RecordedPlay::ToReference(engine::Vec2 p) const {
  return {p.x * engine::Screen::kReferenceWidth / screen_.x, p.y * engine::Screen::kReferenceHeight / screen_.y};
}

void RecordedPlay::Press(engine::Vec2 screen) {
  if (quit_ || paused_) return;
  engine::Pointer::Current().QueuePress(screen);
  recorder_.Press(frame_, ToReference(screen));
  lastQueued_ = screen;
  held_ = true;
}

void RecordedPlay::Move(engine::Vec2 screen) {
  if (quit_ || paused_) return;
  engine::Pointer::Current().QueueMove(screen);
  recorder_.Move(frame_, ToReference(screen));
  lastQueued_ = screen;
}

void RecordedPlay::Release(engine::Vec2 screen) {
  if (quit_ || paused_) return;
  // The replay can only let go where the pointer is: the game here gets the same.
  if (!(screen == lastQueued_)) Move(screen);
  Release();
}

void RecordedPlay::Release() {
  if (quit_ || paused_) return;
  engine::Pointer::Current().QueueRelease();
  recorder_.Release(frame_);
  held_ = false;
}

void RecordedPlay::Key(const std::string& name) {
  if (quit_ || paused_) return;
  auto key = engine::Keyboard::FromName(name);
  if (!key) return;
  // Taken before the key is played, since Step moves `frame_` on. The recorder needs both the
  // frame the key came in and the frame it settled in.
  long long at = frame_;
  PressKeyAndSettle(*key, [this](int n) {
    for (int i = 0; i < n; ++i) Step();
  });
  recorder_.Key(at, name, frame_);
}

// Clock first, then tick, by the same amount as in the headless driver's RunFrames, so that a
// replayed frame matches this one.
void RecordedPlay::Step() {
  if (quit_ || paused_) return;
  clock_->Advance(kRecordedFrame);
  session_->Tick(kRecordedFrame);
  ++frame_;
}

void RecordedPlay::Pause() {
  if (quit_ || paused_) return;
  // A held pointer is let go before `paused_` is set: after that Release returns early, and the
  // press would stay down in both the game and the script.
  if (held_) Release();
  recorder_.Pause(frame_);
  session_->Runtime().SetPaused(true);
  paused_ = true;
}

void RecordedPlay::Resume(double secondsAway) {
  if (quit_ || !paused_) return;
  // Whole milliseconds, as the clock keeps them: the replay moves it by the same amount.
  secondsAway = std::max(0.0, std::round(secondsAway * 1000.0) / 1000.0);
  if (secondsAway > 0) clock_->Advance(secondsAway);
  recorder_.Resume(frame_, secondsAway);
  session_->Runtime().SetPaused(false);
  paused_ = false;
}

void RecordedPlay::Quit() {
  if (quit_) return;
  // Written before the session quits, so the script has its last line even if saving fails.
  recorder_.Quit(frame_);
  session_->Quit();
  quit_ = true;
}

}  // namespace Tillwright::Driver
