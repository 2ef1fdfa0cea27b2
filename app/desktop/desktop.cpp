#include "app/desktop/desktop.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "app/desktop/app_icon.h"
#include "app/desktop/colour_vision.h"
#include "app/desktop/audio_output.h"
#include "app/desktop/frame_renderer.h"
#include "app/desktop/png_writer.h"
#include "app/desktop/icon_cache.h"
#include "app/desktop/text_renderer.h"
#include "app/desktop/window_canvas.h"
#include "app/driver/game_session.h"
#include "app/driver/recorder.h"
#include "app/driver/screenshot_hook.h"
#include "app/driver/text_fit_hook.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/keyboard.h"
#include "engine/log.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/tween.h"
#include "presentation/sound_bank.h"
#include "ui/popup_manager.h"

namespace Tillwright::Desktop {

namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr float kMaxFrame = 0.3f;  // a stall (a dragged window, a breakpoint) is not a leap
constexpr float kMaxStep = 0.1f;    // a longer frame is played as several steps of the game
constexpr double kActiveFrameSeconds = 1.0 / 60.0;
// Left alone, the window needs fewer frames: motion that ends (a tween: a popup opening,
// flying coins, a transition; an effect burst) gets 30 a second, ambient motion (swaying crops,
// a timer's sweep, a bobbing pointer, endless sparkles) 30 down to 4 as frames cost more, so
// that it keeps to about 2% of a core, and a picture that did not change is looked at 5 times
// a second. The slowest frame stays below kMaxFrame, so game time keeps pace with the clock.
constexpr double kIdleAfterSeconds = 3.0;
constexpr double kIdleCpuShare = 0.02;
constexpr double kIdleFastestFrame = 1.0 / 30.0;
constexpr double kIdleSlowestFrame = 1.0 / 4.0;
constexpr double kStillFrame = 1.0 / 5.0;

App::GameOptions GameOptionsOf(const Driver::DriverOptions& o) {
  App::GameOptions g;
  g.dataDir = o.dataDir;
  g.contentDir = o.contentDir;
  g.language = o.language;
  g.seed = o.seed;
  return g;
}

engine::UtcTime StartTime(const Driver::DriverOptions& o) {
  if (!o.startTime.empty()) {
    auto parsed = engine::ParseIso8601(o.startTime);
    if (!parsed) throw std::invalid_argument("--start-time: not an ISO 8601 time: " + o.startTime);
    return *parsed;
  }
  return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

// The largest 9:16 rectangle centred in the output.
SDL_Rect Letterbox(int w, int h) {
  const double aspect = engine::Screen::kReferenceWidth / engine::Screen::kReferenceHeight;
  int vw = w, vh = static_cast<int>(std::lround(w / aspect));
  if (vh > h) {
    vh = h;
    vw = static_cast<int>(std::lround(h * aspect));
  }
  vw = std::max(vw, 1);
  vh = std::max(vh, 1);
  return {(w - vw) / 2, (h - vh) / 2, vw, vh};
}

// The software renderer's target, written as an RGB PNG.
bool SaveSurface(SDL_Surface* surface, const std::string& file, ColourVision vision, std::string* error) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) {
    if (error) *error = std::string("cannot read the picture: ") + SDL_GetError();
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(rgba->w) * rgba->h * 3);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * rgba->w + x) * 3 + k] = row[x * 4 + k];
  }
  SDL_UnlockSurface(rgba);
  SimulateColourVision(vision, rgb.data(), static_cast<size_t>(rgba->w) * rgba->h);
  bool ok = WritePng(file, rgba->w, rgba->h, 3, rgb.data(), rgba->w * 3, error);
  SDL_FreeSurface(rgba);
  return ok;
}

// An off-screen software canvas of one size, with the renderer's caches.
class OffscreenCanvas {
 public:
  OffscreenCanvas(int w, int h) : width_(w), height_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_) frame_ = std::make_unique<FrameRenderer>(renderer_);
    if (frame_) frame_->DrawsInto(surface_);
  }
  ~OffscreenCanvas() {
    frame_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  OffscreenCanvas(const OffscreenCanvas&) = delete;
  OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

  bool Ok() const { return frame_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  bool Shoot(engine::Runtime& runtime, const std::string& file, ColourVision vision, std::string* error) {
    frame_->Draw(runtime, {0, 0, width_, height_});
    SDL_RenderFlush(renderer_);
    return SaveSurface(surface_, file, vision, error);
  }

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameRenderer> frame_;
};

// Screenshots need no display: the dummy video driver and the software renderer.
bool StartOffscreenSdl(std::string* error) {
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  if (!TTF_WasInit() && TTF_Init() != 0) engine::Log::Error(std::string("SDL2_ttf: ") + TTF_GetError());
  return true;
}

void StopSdl() {
  if (TTF_WasInit()) TTF_Quit();
  SDL_Quit();
}

// What the headless `screenshot FILE` command draws with; made on first use.
struct HookState {
  bool started = false;
  std::unique_ptr<OffscreenCanvas> canvas;

  ~HookState() {
    canvas.reset();
    if (started) StopSdl();
  }

  bool Shoot(const std::string& file, const std::string& filter, std::string* error) {
    ColourVision vision = ColourVision::Normal;
    if (!filter.empty()) {
      auto v = ColourVisionFromName(filter);
      if (!v) {
        if (error) *error = "unknown colour filter " + filter + " (" + ColourVisionNames() + ")";
        return false;
      }
      vision = *v;
    }
    engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
    if (!runtime) {
      if (error) *error = "no game is running";
      return false;
    }
    if (!started) {
      if (!StartOffscreenSdl(error)) return false;
      started = true;
    }
    int w = static_cast<int>(std::lround(engine::Screen::width()));
    int h = static_cast<int>(std::lround(engine::Screen::height()));
    if (!canvas || canvas->width() != w || canvas->height() != h) {
      canvas.reset();
      canvas = std::make_unique<OffscreenCanvas>(w, h);
    }
    if (!canvas->Ok()) {
      if (error) *error = std::string("cannot make an off-screen picture: ") + SDL_GetError();
      canvas.reset();
      return false;
    }
    return canvas->Shoot(*runtime, file, vision, error);
  }
};

// An OpenGL renderer whose "GPU" is Mesa's CPU rasteriser (no graphics card, a virtual display).
bool IsEmulatedGpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (!name) return false;
  std::string s(reinterpret_cast<const char*>(name));
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
    if (s.find(soft) != std::string::npos) return true;
  return false;
}

// The keys of keyboard play; others do nothing.
const char* KeyName(const SDL_KeyboardEvent& k) {
  switch (k.keysym.sym) {
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "enter";
    case SDLK_SPACE: return k.repeat ? nullptr : "space";  // held down, it would pick up and drop
    case SDLK_TAB: return (k.keysym.mod & KMOD_SHIFT) ? "shift-tab" : "tab";
    case SDLK_ESCAPE: return "escape";
    default: return nullptr;
  }
}

// The window's pointer: the left mouse button, or the first finger down.
class PointerInput {
 public:
  // While recording, input goes to the game through the recording.
  void SetRecording(Driver::RecordedPlay* recording) { recording_ = recording; }
  void SetView(SDL_Rect view, float pixelsPerPoint) {
    view_ = view;
    scale_ = pixelsPerPoint;
  }
  // Window points to view pixels.
  engine::Vec2 ToView(float x, float y) const {
    return {x * scale_ - static_cast<float>(view_.x), y * scale_ - static_cast<float>(view_.y)};
  }
  bool Inside(engine::Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x < view_.w && p.y < view_.h; }
  engine::Vec2 Clamp(engine::Vec2 p) const {
    return {std::clamp(p.x, 0.0f, static_cast<float>(view_.w - 1)), std::clamp(p.y, 0.0f, static_cast<float>(view_.h - 1))};
  }

  void Handle(const SDL_Event& e, int windowW, int windowH) {
    Sink pointer{recording_};
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_) break;
        if (auto p = ToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y)); Inside(p)) {
          FlushMove(pointer);
          pointer.QueuePress(p);
          mouseHeld_ = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
        FlushMove(pointer);
        pointer.QueueRelease(Clamp(ToView(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
        mouseHeld_ = false;
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
        pendingMove_ = Clamp(ToView(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        hasMove_ = true;
        break;
      case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        if (recording_) {
          // The driver has no wheel: a recording keeps the zoom as it is, so it replays true.
          if (!wheelNoted_) engine::Log::Info("Recording: the mouse wheel does nothing while a session is recorded");
          wheelNoted_ = true;
          break;
        }
        engine::Pointer::Current().QueueScroll(e.wheel.preciseY);
        break;
      case SDL_FINGERDOWN:
        if (finger_ || mouseHeld_) break;
        if (auto p = ToView(e.tfinger.x * windowW, e.tfinger.y * windowH); Inside(p)) {
          finger_ = true;
          fingerId_ = e.tfinger.fingerId;
          FlushMove(pointer);
          pointer.QueuePress(p);
        }
        break;
      case SDL_FINGERMOTION:
        if (finger_ && e.tfinger.fingerId == fingerId_) {
          pendingMove_ = Clamp(ToView(e.tfinger.x * windowW, e.tfinger.y * windowH));
          hasMove_ = true;
        }
        break;
      case SDL_FINGERUP:
        if (finger_ && e.tfinger.fingerId == fingerId_) {
          FlushMove(pointer);
          pointer.QueueRelease(Clamp(ToView(e.tfinger.x * windowW, e.tfinger.y * windowH)));
          finger_ = false;
        }
        break;
      default:
        break;
    }
  }
  // Many motion events in one frame become one move.
  void EndOfEvents() {
    Sink pointer{recording_};
    FlushMove(pointer);
  }
  // Letting go when the window goes away, so nothing stays held.
  void Cancel() {
    if (mouseHeld_ || finger_) Sink{recording_}.QueueRelease();
    mouseHeld_ = finger_ = false;
    hasMove_ = false;
  }

 private:
  // The game's pointer, or the recording that feeds it.
  struct Sink {
    Driver::RecordedPlay* recording;
    void QueuePress(engine::Vec2 p) {
      if (recording) recording->Press(p);
      else engine::Pointer::Current().QueuePress(p);
    }
    void QueueMove(engine::Vec2 p) {
      if (recording) recording->Move(p);
      else engine::Pointer::Current().QueueMove(p);
    }
    void QueueRelease(engine::Vec2 p) {
      if (recording) recording->Release(p);
      else engine::Pointer::Current().QueueRelease(p);
    }
    void QueueRelease() {
      if (recording) recording->Release();
      else engine::Pointer::Current().QueueRelease();
    }
  };
  void FlushMove(Sink& pointer) {
    if (hasMove_) pointer.QueueMove(pendingMove_);
    hasMove_ = false;
  }
  Driver::RecordedPlay* recording_ = nullptr;
  bool wheelNoted_ = false;
  SDL_Rect view_{0, 0, 1, 1};
  float scale_ = 1;
  bool mouseHeld_ = false;
  bool finger_ = false;
  SDL_FingerID fingerId_ = 0;
  bool hasMove_ = false;
  engine::Vec2 pendingMove_{};
};

}  // namespace

int RunScreenshot(const DesktopOptions& options) {
  if (options.width < 16 || options.height < 16 || options.width > 8192 || options.height > 8192) {
    std::cerr << "tillwright-farm: --size must be between 16x16 and 8192x8192\n";
    return 1;
  }
  std::string error;
  if (!StartOffscreenSdl(&error)) {
    std::cerr << "tillwright-farm: " << error << "\n";
    return 1;
  }
  int code = 0;
  {
    auto clock = std::make_shared<engine::VirtualClock>(StartTime(options.game));
    App::GameOptions game = GameOptionsOf(options.game);
    game.silent = true;  // a picture has no sound
    App::GameSession session(game, clock);
    engine::Screen::SetSize(static_cast<float>(options.width), static_cast<float>(options.height));
    for (int i = 0; i < options.frames && !session.Runtime().QuitRequested(); ++i) {
      clock->Advance(kFixedFrame);
      session.Tick(kFixedFrame);
    }
    OffscreenCanvas canvas(options.width, options.height);
    if (!canvas.Ok()) {
      std::cerr << "tillwright-farm: cannot make an off-screen picture: " << SDL_GetError() << "\n";
      code = 1;
    } else if (!canvas.Shoot(session.Runtime(), options.screenshotFile,
                             ColourVisionFromName(options.colourFilter).value_or(ColourVision::Normal), &error)) {
      std::cerr << "tillwright-farm: " << error << "\n";
      code = 1;
    }
    session.Quit();
  }
  StopSdl();
  return code;
}

int RunDesktop(const DesktopOptions& options) {
  // The sounds are made while the window opens and the game boots; they join when done.
  Tillwright::Core::SoundBank::RenderInBackground();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The desktop matches the window to its menu entry (and so its icon) by this name.
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", "tillwright-farm");
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", "tillwright-farm");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "tillwright-farm: cannot open a window: " << SDL_GetError()
              << " (without a display, use --headless or --screenshot FILE)\n";
    return 1;
  }
  if (TTF_Init() != 0) engine::Log::Error(std::string("SDL2_ttf: ") + TTF_GetError());
  SDL_Window* window = SDL_CreateWindow("Tillwright Farm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::cerr << "tillwright-farm: cannot open a window: " << SDL_GetError() << "\n";
    StopSdl();
    return 1;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  SetWindowIcon(window);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer && IsEmulatedGpu(renderer) && !SDL_getenv("SDL_RENDER_DRIVER")) {
    // OpenGL drawn by the CPU costs far more than SDL's own software renderer presenting
    // straight to the window.
    SDL_DestroyRenderer(renderer);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = nullptr;
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    std::cerr << "tillwright-farm: cannot draw in the window: " << SDL_GetError() << "\n";
    SDL_DestroyWindow(window);
    StopSdl();
    return 1;
  }

  AudioOutput audio;
  audio.Open();  // before the game boots: its sounds are made for this device
  std::ofstream frameStats;
  if (!options.frameStatsFile.empty()) {
    frameStats.open(options.frameStatsFile, std::ios::binary | std::ios::trunc);
    if (!frameStats) {
      std::cerr << "tillwright-farm: --frame-stats: cannot write " << options.frameStatsFile << "\n";
      audio.Close();
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      StopSdl();
      return 1;
    }
    frameStats << "frame,tickMs,drawMs,presentMs\n";
  }
  long long drawnFrames = 0;
  std::ofstream recordOut;
  if (!options.recordFile.empty()) {
    recordOut.open(options.recordFile, std::ios::binary | std::ios::trunc);
    if (!recordOut) {
      std::cerr << "tillwright-farm: --record: cannot write " << options.recordFile << "\n";
      audio.Close();
      SDL_DestroyRenderer(renderer);
      SDL_DestroyWindow(window);
      StopSdl();
      return 1;
    }
  }
  {
    // A recorded session runs fixed frames on a virtual clock, as its headless replay will.
    std::unique_ptr<Driver::RecordedPlay> recording;
    std::unique_ptr<App::GameSession> ownSession;
    if (recordOut.is_open()) {
      recording = std::make_unique<Driver::RecordedPlay>(GameOptionsOf(options.game), StartTime(options.game), recordOut);
      std::string replay = recording->ReplayCommand(options.recordFile);
      recording->Comment("replay: " + replay);
      std::cerr << "tillwright-farm: recording to " << options.recordFile << "; replay with\n  " << replay << "\n";
    } else {
      ownSession = std::make_unique<App::GameSession>(GameOptionsOf(options.game), std::make_shared<engine::SystemClock>());
    }
    App::GameSession& session = recording ? recording->Session() : *ownSession;
    FrameRenderer frame(renderer);
    WindowCanvas canvas(renderer, frame);
    PointerInput input;
    input.SetRecording(recording.get());
    SDL_Rect view{0, 0, options.width, options.height};
    auto layout = [&] {
      int ww = 1, wh = 1, ow = 1, oh = 1;
      SDL_GetWindowSize(window, &ww, &wh);
      if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0) ow = ww, oh = wh;
      view = Letterbox(ow, oh);
      input.SetView(view, ww > 0 ? static_cast<float>(ow) / ww : 1.0f);
      engine::Screen::SetSize(static_cast<float>(view.w), static_cast<float>(view.h));
      if (recording) recording->SetScreenSize({static_cast<float>(view.w), static_cast<float>(view.h)});
    };
    layout();
    // The picture is taken in the frame's draw phase, before end-of-frame routines and the
    // destroy queue; only the frame about to be shown is drawn (a recording may catch up).
    bool drawThisFrame = true;
    session.SetDrawer([&] {
      if (!drawThisFrame) return;
      // A popup's veil covers the field: what moves by itself under it may rest.
      const PopUpManager* popups = PopUpManager::Instance();
      frame.HoldAmbient(popups && !popups->Popups().empty());
      canvas.Record(session.Runtime(), view);
    });

    bool running = true, minimized = false, focused = true, paused = false;
    bool redraw = false;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 lastInput = last;
    Uint64 frameStart = last;  // of the last frame played
    bool moving = false;       // the last frame had motion that ends
    bool stillPicture = false; // the last frame changed nothing on screen
    double frameCost = 0;      // a running average of a frame's cost, present included
    double frameDebt = 0;      // recording: real time not yet played as fixed frames
    auto seconds = [&](Uint64 a, Uint64 b) { return static_cast<double>(b - a) / frequency; };
    // How long after the last frame the next one is due.
    auto frameInterval = [&](Uint64 now) {
      if (seconds(lastInput, now) < kIdleAfterSeconds) return kActiveFrameSeconds;
      if (moving) return kIdleFastestFrame;
      if (stillPicture) return kStillFrame;
      return std::clamp(frameCost / kIdleCpuShare, kIdleFastestFrame, kIdleSlowestFrame);
    };
    Uint64 pausedAt = last;
    auto updatePause = [&] {
      bool now = minimized || !focused;
      if (now == paused) return;
      paused = now;
      engine::Log::Debug(paused ? "Window: paused (minimised or in the background)" : "Window: resumed");
      if (paused) input.Cancel();
      if (recording && paused) {
        recording->Pause();
        pausedAt = SDL_GetPerformanceCounter();
      } else if (recording) {
        recording->Resume((SDL_GetPerformanceCounter() - pausedAt) / frequency);
        frameDebt = 0;
      } else {
        session.Runtime().SetPaused(paused);
      }
      audio.SetPaused(paused);
      last = SDL_GetPerformanceCounter();
    };
    auto handle = [&](const SDL_Event& e) {
      if (e.type == SDL_QUIT) {
        running = false;
      } else if (e.type == SDL_WINDOWEVENT) {
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED: layout(); redraw = true; break;
          // Not HIDDEN/SHOWN: some window systems send them while the window first maps.
          case SDL_WINDOWEVENT_MINIMIZED: minimized = true; break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: minimized = false; redraw = true; break;
          case SDL_WINDOWEVENT_SHOWN: redraw = true; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: focused = false; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: focused = true; break;
          case SDL_WINDOWEVENT_EXPOSED: redraw = true; break;
          default: break;
        }
        updatePause();
      } else if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
        minimized = e.type == SDL_APP_WILLENTERBACKGROUND;
        updatePause();
      } else if (!paused && e.type == SDL_KEYDOWN) {
        lastInput = SDL_GetPerformanceCounter();
        if (const char* name = KeyName(e.key)) {
          if (recording) recording->Key(name);
          else engine::Keyboard::Current().QueueKey(*engine::Keyboard::FromName(name));
        }
      } else if (!paused) {
        lastInput = SDL_GetPerformanceCounter();
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        input.Handle(e, ww, wh);
      }
    };

    while (running) {
      SDL_Event e;
      if (paused) {
        // Nothing runs in the background: sleep until the window says something.
        if (SDL_WaitEventTimeout(&e, 250)) handle(e);
        while (running && SDL_PollEvent(&e)) handle(e);
        if (!running) break;
        if (paused) {
          if (redraw && !minimized) canvas.Redraw(session.Runtime(), view);
          redraw = false;
          continue;
        }
      }
      // Until the next frame is due, wait in the event queue: input wakes the loop at once (and
      // makes the next frame due sooner).
      for (;;) {
        while (running && !paused && SDL_PollEvent(&e)) handle(e);
        if (!running || paused) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double left = frameInterval(now) - seconds(frameStart, now);
        if (left < 0.001) break;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(left * 1000.0))) handle(e);
      }
      if (!running) break;
      if (paused) continue;
      if (redraw) canvas.Invalidate();
      redraw = false;
      input.EndOfEvents();
      Uint64 now = SDL_GetPerformanceCounter();
      frameStart = now;
      float dt = static_cast<float>(std::clamp(seconds(last, now), 0.0, static_cast<double>(kMaxFrame)));
      last = now;
      if (recording) {
        // As many fixed frames as the real time asks for; a stall is not made up for.
        frameDebt += dt;
        while (frameDebt >= kFixedFrame && !session.Runtime().QuitRequested()) {
          drawThisFrame = frameDebt < 2 * kFixedFrame;
          recording->Step();
          frameDebt -= kFixedFrame;
        }
        drawThisFrame = true;
      } else {
        // Only the last step is drawn: the others' pictures would never be seen.
        int steps = std::max(1, static_cast<int>(std::ceil(dt / kMaxStep - 1e-3f)));
        for (int i = 0; i < steps && !session.Runtime().QuitRequested(); ++i) {
          drawThisFrame = i + 1 == steps;
          session.Tick(dt / static_cast<float>(steps));
        }
        drawThisFrame = true;
      }
      if (session.Runtime().QuitRequested()) break;
      Uint64 ticked = SDL_GetPerformanceCounter();
      WindowCanvas::Shown shown = canvas.Show();
      Uint64 end = SDL_GetPerformanceCounter();
      stillPicture = !shown.drawn;
      moving = engine::tween::EndingCount() > 0 || frame.PassingEffects();
      if (frameStats && shown.drawn) {
        // The picture is taken inside the tick (its draw phase): that part counts as drawing.
        frameStats << ++drawnFrames << ',' << (seconds(now, ticked) - shown.drawSeconds + seconds(ticked, end) -
                                               shown.presentSeconds) * 1000.0
                   << ',' << shown.drawSeconds * 1000.0 << ',' << shown.presentSeconds * 1000.0 << '\n';
      }
      frameCost = frameCost * 0.9 + seconds(now, end) * 0.1;
    }
    session.SetDrawer(nullptr);
    if (recording) recording->Quit();  // writes "quit"; the save store saves
    else session.Quit();               // the save store saves
    audio.Close();
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  StopSdl();
  return 0;
}

void InstallScreenshotHook() {
  auto state = std::make_shared<HookState>();
  Driver::ScreenshotHook() = [state](const std::string& file, const std::string& filter, std::string* error) {
    return state->Shoot(file, filter, error);
  };
  // Texts are measured with the window's own layout; fonts are opened on the first question.
  struct Measurer {
    std::unique_ptr<IconCache> icons;
    std::unique_ptr<TextRenderer> text;
  };
  auto measurer = std::make_shared<Measurer>();
  Driver::TextFitHook() = [measurer](const engine::Text& text, float width,
                                     float height) -> std::optional<Driver::TextFit> {
    if (!measurer->text) {
      measurer->icons = std::make_unique<IconCache>(nullptr, nullptr, true);
      measurer->text = std::make_unique<TextRenderer>(nullptr, *measurer->icons);
    }
    if (!measurer->text->Ready()) return std::nullopt;
    TextRenderer::Measure m = measurer->text->MeasureFit(text, {width, height}, 1);
    if (!m.measured) return std::nullopt;
    return Driver::TextFit{m.fits, m.width, m.height, m.scale};
  };
}

void RemoveScreenshotHook() {
  Driver::ScreenshotHook() = nullptr;
  Driver::TextFitHook() = nullptr;
}

}  // namespace Tillwright::Desktop
