#pragma once
// Recording a played session as headless driver commands, so a bug seen in the window can be
// replayed with `tillwright-farm --headless --script FILE` and kept as a test.
//
// SessionRecorder turns a stream of (frame, input) into command lines: "frames N" for the
// frames run between inputs, "press X Y" / "move X Y" / "release" in reference-screen pixels,
// "key NAME", "pause", "clock S" (the real seconds spent in the background) and "resume", then "quit".
//
// RecordedPlay is the game as a front end plays it while recording: fixed frames of 1/60 s on
// a virtual clock (as the headless driver runs them), instant videos, a known seed, and every
// input fed to the game and written down at once, so the game in the window and its replay
// see exactly the same thing.
#include <iosfwd>
#include <memory>
#include <string>

#include "app/driver/game_session.h"
#include "engine/clock.h"
#include "engine/math.h"

namespace Tillwright::Driver {

class SessionRecorder {
 public:
  explicit SessionRecorder(std::ostream& out) : out_(out) {}

  // A "# ..." line (the driver skips them).
  void Comment(const std::string& text);
  // `frame`: frames run so far when the input arrives (it takes effect on the next frame).
  void Press(long long frame, engine::Vec2 reference);
  void Move(long long frame, engine::Vec2 reference);
  void Release(long long frame);
  // A key pressed at `frame` whose playing ran until `settled` (the replay's `key` runs them).
  void Key(long long frame, const std::string& name, long long settled);
  void Pause(long long frame);
  // Back from the background after `secondsAway` seconds of real time.
  void Resume(long long frame, double secondsAway);
  void Quit(long long frame);

 private:
  void At(long long frame);
  void Line(const std::string& line);

  std::ostream& out_;
  long long written_ = 0;  // frames covered by "frames" lines so far
};

class RecordedPlay {
 public:
  // Boots the game; writes a header saying how to replay. A seed of 0 is replaced by a
  // random one (the replay needs it).
  RecordedPlay(App::GameOptions options, engine::UtcTime start, std::ostream& out);
  ~RecordedPlay();
  RecordedPlay(const RecordedPlay&) = delete;
  RecordedPlay& operator=(const RecordedPlay&) = delete;

  App::GameSession& Session() { return *session_; }
  engine::VirtualClock& Clock() { return *clock_; }
  unsigned long long Seed() const { return options_.seed; }
  long long Frame() const { return frame_; }

  // The size of the screen the front end's pointer positions are in (the game's screen).
  void SetScreenSize(engine::Vec2 size);
  void Press(engine::Vec2 screen);
  void Move(engine::Vec2 screen);
  // Lets go at `screen` (moving there first if the pointer isn't there).
  void Release(engine::Vec2 screen);
  // Lets go where the pointer is.
  void Release();
  // Presses a key and plays on until the game has acted on it, as the replay will.
  void Key(const std::string& name);

  // One frame of 1/60 s.
  void Step();
  void Pause();
  void Resume(double secondsAway);
  // The app quits: the save store saves; nothing runs afterwards.
  void Quit();

  // A "# ..." line in the recording.
  void Comment(const std::string& text) { recorder_.Comment(text); }
  // The command line that replays the recording written to `file`.
  std::string ReplayCommand(const std::string& file) const;

 private:
  engine::Vec2 ToReference(engine::Vec2 screen) const;

  App::GameOptions options_;
  engine::UtcTime start_;
  std::shared_ptr<engine::VirtualClock> clock_;
  std::unique_ptr<App::GameSession> session_;
  SessionRecorder recorder_;
  engine::Vec2 screen_;
  engine::Vec2 lastQueued_{};
  bool held_ = false;
  bool paused_ = false;
  bool quit_ = false;
  long long frame_ = 0;
};

}  // namespace Tillwright::Driver
