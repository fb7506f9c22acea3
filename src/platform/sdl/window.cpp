/*
 * Opens the window and its renderer, then runs the main loop: show the runtime's display list,
 * wait for input or the next due time, and hand the touches and the time passed to the runtime.
 * Mouse and fingers both end up as touches in screen coordinates. The list last drawn is
 * remembered so that an unchanged one is skipped, and events that spoil the picture forget it,
 * which makes the next Show paint again.
 */
#include "platform/sdl/window.h"

#include <SDL_image.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include "platform/sdl/window_height.h"

namespace tilegrove::sdl {
namespace {

constexpr int kSmallestHeight = 360;
constexpr int kRoomForTitleBar = 64;
constexpr int kUsualRefreshRate = 60;
constexpr std::int64_t kMouseFinger = -1;

// With no display SDL falls back to drivers that show nothing, unless one was asked for by name.
bool HasDisplay(const Subsystem& video) {
  // Must come first: without a running video system the driver's name is null, which a string_view
  // cannot be made from.
  if (!video.IsRunning()) return false;
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  return SDL_getenv("SDL_VIDEODRIVER") != nullptr || (driver != "offscreen" && driver != "dummy");
}

WindowHandle OpenWindow(const Subsystem& video, const std::string& title) {
  if (!HasDisplay(video)) {
    throw StartupError("no display was found; start the game from a desktop, or set DISPLAY");
  }
  // Otherwise SDL would send mouse events for touches as well, and each tap would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Lets the click that brings the window to the front act in the game too.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // SDL holds the screen saver off by default.
  SDL_EnableScreenSaver();

  int height = PreferredWindowHeight();
  if (SDL_Rect desktop; SDL_GetDisplayUsableBounds(0, &desktop) == 0) {
    // A usable height of 1080 leaves 1016, and one of 400 would leave 336, so 360 is taken. If the
    // bounds are unknown, the preferred height stands.
    height = std::max(std::min(desktop.h - kRoomForTitleBar, height), kSmallestHeight);
  }
  // Asking for OpenGL now spares the renderer from making the window a second time.
  for (const Uint32 graphics : {Uint32{SDL_WINDOW_OPENGL}, Uint32{0}}) {
    WindowHandle window(
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, height / 2,
                         height, graphics | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    // A failure with OpenGL leads to a second try without it; the error reported below is that of
    // the last try.
    if (window) return window;
  }
  throw StartupError(std::string("no window could be opened (") + SDL_GetError() +
                     "); check the display");
}

RendererHandle OpenRenderer(SDL_Window& window) {
  RendererHandle renderer(SDL_CreateRenderer(&window, -1, SDL_RENDERER_PRESENTVSYNC));
  if (!renderer) {
    throw StartupError(std::string("the window cannot be drawn in (") + SDL_GetError() +
                       "); check the graphics driver");
  }
  return renderer;
}

}  // namespace

// The members are built in the order the class declares them, video, window, renderer, painter,
// and destroyed in reverse, as each needs those before it.
Window::Window(const std::string& title, const Image& icon, Typesetter& typesetter)
    : window_(OpenWindow(video_, title)),
      renderer_(OpenRenderer(*window_)),
      painter_(*renderer_, typesetter) {
  SDL_SetWindowMinimumSize(window_.get(), kSmallestHeight / 2, kSmallestHeight);
  // Unlike the font loader, this call leaves the stream open, so the handle keeps it and closes it
  // at the end of the statement.
  const SurfaceHandle picture(IMG_LoadSVG_RW(StreamOver(icon.svg).get()));
  SDL_SetWindowIcon(window_.get(), picture.get());
}

bool Window::Show(DisplayList list) {
  // An empty `on_screen_` equals no list, so resetting it forces a repaint.
  if (on_screen_ == list) return false;
  painter_.Paint(list);
  SDL_RenderPresent(renderer_.get());
  on_screen_ = std::move(list);
  return true;
}

void Window::Run(Runtime& runtime) {
  Clock::time_point last_frame = Clock::now();
  while (!runtime.HasQuit()) {
    const bool drew = Show(runtime.Display());
    std::optional<Duration> idle = runtime.IdleTime();
    // Not every display paces its frames, and a mouse can report a thousand moves a second.
    if (drew || idle == Duration::zero()) std::this_thread::sleep_until(last_frame + FramePeriod());
    // The idle time ran from the last frame, so what drawing and sleeping took comes off. It may
    // go below zero, which the wait treats as zero.
    if (idle) *idle -= std::chrono::duration_cast<Duration>(Clock::now() - last_frame);

    const Input input = WaitForInput(idle);
    const Clock::time_point now = Clock::now();
    runtime.Frame(std::chrono::duration_cast<Duration>(now - last_frame), input.touches);
    last_frame = now;
    if (input.close) runtime.Quit();
  }
  runtime.Frame(Duration::zero());
}

Window::Input Window::WaitForInput(std::optional<Duration> timeout) {
  // Minus one waits without limit, for when nothing is due.
  int milliseconds = -1;
  if (timeout) {
    // Rounded down, the last 0.4 ms would become 0, and the loop would spin until the time came.
    const auto rounded_up = std::chrono::ceil<std::chrono::milliseconds>(*timeout);
    milliseconds = std::max(0, static_cast<int>(rounded_up.count()));
  }
  Input input;
  SDL_Event event;
  // Waits for the first event, then drains the queue, so that a burst of moves makes one frame. On
  // a timeout the input stays empty.
  for (int more = SDL_WaitEventTimeout(&event, milliseconds); more != 0;
       more = SDL_PollEvent(&event)) {
    Handle(event, input);
  }
  return input;
}

void Window::Handle(const SDL_Event& event, Input& input) {
  using Phase = Touch::Phase;
  const auto touch = [&](Phase phase, Vec2 in_window, std::int64_t finger) {
    input.touches.push_back({phase, Letterbox::In(WindowSize()).ToScreen(in_window), finger});
  };
  const auto mouse = [&](Phase phase, int x, int y) {
    touch(phase, {static_cast<float>(x), static_cast<float>(y)}, kMouseFinger);
  };
  const auto finger = [&](Phase phase) {
    // SDL gives finger positions as fractions of the window: 0.5 across a window 540 wide is 270.
    touch(phase, Vec2{event.tfinger.x, event.tfinger.y} * WindowSize(), event.tfinger.fingerId);
  };

  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button != SDL_BUTTON_LEFT) return;
      return mouse(event.button.state == SDL_PRESSED ? Phase::Down : Phase::Up, event.button.x,
                   event.button.y);
    case SDL_MOUSEMOTION:
      // Moves come through with no button held as well, so a Move does not imply a Down before it.
      return mouse(Phase::Move, event.motion.x, event.motion.y);
    case SDL_FINGERDOWN:
      return finger(Phase::Down);
    case SDL_FINGERMOTION:
      return finger(Phase::Move);
    case SDL_FINGERUP:
      return finger(Phase::Up);
    case SDL_WINDOWEVENT:
      return HandleWindow(event.window, input);
    case SDL_RENDER_DEVICE_RESET:
      // The device's textures are lost, so the cached ones go, and the picture must be drawn anew
      // even if the list is the same.
      painter_.ForgetTextures();
      return on_screen_.reset();
    case SDL_QUIT:
      input.close = true;
      return;
    default:
      return;
  }
}

void Window::HandleWindow(const SDL_WindowEvent& event, Input& input) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return on_screen_.reset();
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED:
      // The release may never reach a window that has lost the focus, so touches under way are
      // called off.
      return input.touches.push_back({.phase = Touch::Phase::Cancel});
    default:
      return;
  }
}

Vec2 Window::WindowSize() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_.get(), &width, &height);
  // In the units of mouse events, not real pixels. At least 1 each way, so that scaling by the
  // size never meets a zero.
  return {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

// A little under the display's own, so that one which does pace its frames stays in charge.
Duration Window::FramePeriod() const {
  // Zeroed, so that a failed query leaves a rate of 0 and the usual 60 is taken.
  SDL_DisplayMode mode{};
  SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_.get()), &mode);
  // 15 ms at 60 Hz, where the display's own frame lasts 16.7 ms. Slower displays count as 60 Hz
  // too.
  return Duration(900ms) / std::max(mode.refresh_rate, kUsualRefreshRate);
}

}  // namespace tilegrove::sdl
