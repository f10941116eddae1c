// The program as an XScreenSaver hack drawing into windows this test makes (run under Xvfb):
// --window-id following the window's size, $XSCREENSAVER_WINDOW with --root, and several screens
// with one music player.
// GoogleTest before Xlib, whose None and Bool macros would rename GoogleTest's own names.
#include <gtest/gtest.h>
#include <signal.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "host/linux/tests/program_process.h"
#include "tests/pictures/picture_check.h"

namespace skv {

namespace {

using namespace test;

constexpr double kGuardSeconds = 180.0;  // against a hang only

struct WindowPixels {
  double meanBrightness = 0.0;
  int distinctColours = 0;
};

class XWindowTest : public ::testing::Test {
 protected:
  // One connection for every test: the virtual display resets when its last client leaves.
  static void SetUpTestSuite() { display_ = XOpenDisplay(nullptr); }
  static void TearDownTestSuite() {
    if (display_) XCloseDisplay(display_);
    display_ = nullptr;
  }
  void SetUp() override {
    if (!display_) GTEST_SKIP() << "no X display (the test runs under xvfb-run)";
  }

  Window MakeWindow(int width, int height) {
    const int screen = DefaultScreen(display_);
    const Window w = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, width, height, 0, 0,
                                         BlackPixel(display_, screen));
    XMapWindow(display_, w);
    XSync(display_, False);
    return w;
  }

  // Brightness and colour variety of a rectangle of the window.
  WindowPixels Read(Window w, int x, int y, int width, int height) {
    WindowPixels result;
    XImage* image = XGetImage(display_, w, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return result;
    std::vector<bool> seen(4096, false);
    double sum = 0.0;
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        const unsigned long p = XGetPixel(image, i, j);
        const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        sum += r + g + b;
        const int key = (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4);
        if (!seen[key]) ++result.distinctColours;
        seen[key] = true;
      }
    }
    result.meanBrightness = sum / (3.0 * width * height);
    XDestroyImage(image);
    return result;
  }

  // Waits (up to the guard) until the rectangle shows a picture: bright enough and varied.
  bool WaitForPicture(Window w, int x, int y, int width, int height, int minColours) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      const WindowPixels p = Read(w, x, y, width, height);
      if (p.meanBrightness > 10.0 && p.distinctColours > minColours) return true;
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kGuardSeconds)) {
        std::printf("last reading: brightness %.1f, %d colours\n", p.meanBrightness, p.distinctColours);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  static bool WaitForLogLine(const std::string& log, const std::string& line) {
    const auto start = std::chrono::steady_clock::now();
    while (ReadText(log).find(line) == std::string::npos) {
      if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(kGuardSeconds)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }

  // A top-level window by its title.
  static Window FindWindowNamed(const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      if (XFetchName(display_, children[i], &name) && name) {
        if (std::string(name) == title) found = children[i];
        XFree(name);
      }
    }
    if (children) XFree(children);
    return found;
  }

  static void EndCleanly(ProgramProcess& program, const std::string& log) {
    program.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(program.Wait(kGuardSeconds, &code));
    EXPECT_EQ(code, 0);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("Sound closed."), std::string::npos) << text;
    EXPECT_NE(text.find("Log finished"), std::string::npos) << text;
  }

  static inline Display* display_ = nullptr;
};

std::vector<std::string> SilentAudio() { return {"SDL_AUDIODRIVER=dummy"}; }

TEST_F(XWindowTest, WindowIdFollowsTheWindowsSize) {
  const Window w = MakeWindow(320, 240);
  const std::string folder = FreshFolder("skv_window_id");
  const std::string log = folder + "/run.txt";
  ProgramProcess program({"-window-id", std::to_string(w), "--step", "40", "--seed", "1", "--log", log, "--capture",
                          folder + "/frames", "--capture-every", "4"},
                         SilentAudio());
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitForLogLine(log, "All Data Was Loaded."));
  EXPECT_TRUE(WaitForPicture(w, 0, 0, 320, 240, 50));
  XResizeWindow(display_, w, 480, 200);
  XSync(display_, False);
  // The part the window gained is drawn too: the picture fills the new size.
  EXPECT_TRUE(WaitForPicture(w, 320, 0, 160, 200, 20));
  // The back buffer takes the window's new size (and shape): the frames drawn after it are
  // 480 x 200, not the first size scaled.
  ASSERT_TRUE(WaitForLogLine(log, "Back buffer resized to 480x200."));
  int resizedFrames = 0;
  for (int frame = 4; frame < 400 && resizedFrames < 2; frame += 4) {
    char name[32], next[32];
    std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
    std::snprintf(next, sizeof next, "/frame_%06d.png", frame + 4);
    // Once the next capture exists, this one is written whole.
    ASSERT_TRUE(WaitForFile(folder + "/frames" + next, kGuardSeconds)) << next;
    Picture picture;
    ASSERT_TRUE(LoadPicture(folder + "/frames" + name, picture)) << name;
    if (picture.width == 320 && picture.height == 240) continue;  // before the resize
    EXPECT_EQ(picture.width, 480) << name;
    EXPECT_EQ(picture.height, 200) << name;
    ++resizedFrames;
  }
  EXPECT_EQ(resizedFrames, 2);
  EndCleanly(program, log);
}

TEST_F(XWindowTest, RootModeDrawsIntoXScreenSaverWindow) {
  const Window w = MakeWindow(320, 240);
  const std::string folder = FreshFolder("skv_root");
  const std::string log = folder + "/run.txt";
  std::vector<std::string> environment = SilentAudio();
  environment.push_back("XSCREENSAVER_WINDOW=" + std::to_string(w));
  ProgramProcess program({"-root", "--seed", "2", "--log", log}, environment);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitForLogLine(log, "All Data Was Loaded."));
  EXPECT_TRUE(WaitForPicture(w, 0, 0, 320, 240, 50));
  EndCleanly(program, log);
}

// A --window-id window that does not exist: a message and exit code 1. XScreenSaver's own window
// ($XSCREENSAVER_WINDOW) is only ever gone because the daemon took it away: a quiet end, code 0.
TEST_F(XWindowTest, MissingWindowIsReported) {
  const Window gone = MakeWindow(64, 64);
  XDestroyWindow(display_, gone);
  XSync(display_, False);
  const std::string folder = FreshFolder("skv_missing_window");
  for (const bool byRoot : {false, true}) {
    SCOPED_TRACE(byRoot ? "$XSCREENSAVER_WINDOW" : "--window-id");
    std::vector<std::string> environment = SilentAudio();
    std::vector<std::string> args = {"--root"};
    if (byRoot) {
      environment.push_back("XSCREENSAVER_WINDOW=" + std::to_string(gone));
    } else {
      args = {"--window-id", std::to_string(gone)};
    }
    ProgramProcess program(args, environment, folder + "/errors.txt");
    int code = -1;
    ASSERT_TRUE(program.Wait(kGuardSeconds, &code));
    EXPECT_EQ(code, byRoot ? 0 : 1);
    const std::string errors = ReadText(folder + "/errors.txt");
    EXPECT_EQ(errors.find("does not exist") != std::string::npos, !byRoot) << errors;
  }
}

// XScreenSaver destroys the window it handed over when the user ends the saver, at any moment of
// the hack's start-up, with or without its SIGTERM first. The program never crashes: it ends
// quietly (code 0) once it had the window, or says the window does not exist (code 1) when it was
// gone before the program looked. A SIGTERM alone, before the display is open, ends it with 0.
TEST_F(XWindowTest, WindowTakenAwayWhileStartingOrDrawing) {
  struct Case {
    int delayMs;  // after the program is up (its log started); -1: once frames are drawn
    bool terminate;
    bool destroy;
  };
  const Case cases[] = {{0, false, true},   {50, false, true},   {100, false, true},  {200, false, true},
                        {400, false, true}, {1000, false, true}, {2000, false, true}, {-1, false, true},
                        {0, true, true},    {50, true, true},    {100, true, true},   {200, true, true},
                        {400, true, true},  {1000, true, true},  {-1, true, true},    {0, true, false},
                        {30, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.delayMs) + " ms" + (c.terminate ? ", SIGTERM" : "") +
                 (c.destroy ? ", window destroyed" : ""));
    const Window w = MakeWindow(160, 120);
    const std::string folder = FreshFolder("skv_window_gone");
    const std::string log = folder + "/run.txt";
    ProgramProcess program({"--window-id", std::to_string(w), "--log", log}, SilentAudio(), folder + "/errors.txt");
    ASSERT_TRUE(program.Started());
    if (c.delayMs < 0) {
      ASSERT_TRUE(WaitForLogLine(log, "All Data Was Loaded."));
      ASSERT_TRUE(WaitForPicture(w, 0, 0, 160, 120, 20));
    } else {
      ASSERT_TRUE(WaitForLogLine(log, "Log started"));
      std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
    }
    if (c.terminate) program.Signal(SIGTERM);
    if (c.destroy) XDestroyWindow(display_, w);
    XSync(display_, False);
    int code = -1;
    ASSERT_TRUE(program.Wait(kGuardSeconds, &code));
    const std::string errors = ReadText(folder + "/errors.txt");
    if (code == 1 && !c.terminate) {
      EXPECT_NE(errors.find("does not exist"), std::string::npos) << errors;
    } else {
      EXPECT_EQ(code, 0) << errors;
    }
    EXPECT_NE(ReadText(log).find("Log finished"), std::string::npos);
    if (!c.destroy) XDestroyWindow(display_, w);
  }
}

// XScreenSaver runs one process per screen: all draw, exactly one plays the music.
TEST_F(XWindowTest, OnlyOneScreenPlaysTheMusic) {
  const std::string folder = FreshFolder("skv_screens");
  const Window windows[] = {MakeWindow(160, 120), MakeWindow(160, 120), MakeWindow(160, 120)};
  std::vector<std::unique_ptr<ProgramProcess>> programs;
  std::vector<std::string> logs;
  for (std::size_t i = 0; i < std::size(windows); ++i) {
    logs.push_back(folder + "/run" + std::to_string(i) + ".txt");
    programs.push_back(std::make_unique<ProgramProcess>(
        std::vector<std::string>{"--window-id", std::to_string(windows[i]), "--log", logs.back()}, SilentAudio()));
  }
  for (const std::string& log : logs) ASSERT_TRUE(WaitForLogLine(log, "All Data Was Loaded."));
  int players = 0;
  for (const std::string& log : logs) players += ReadText(log).find("Music plays on this screen.") != std::string::npos;
  EXPECT_EQ(players, 1);
  for (std::size_t i = 0; i < programs.size(); ++i) EndCleanly(*programs[i], logs[i]);
}

// The program's own window: Escape ends it, and so does closing the window (the window manager's
// WM_DELETE_WINDOW message, which the test sends itself: the virtual display has no manager).
TEST_F(XWindowTest, OwnWindowEndsOnEscapeAndOnClose) {
  for (const bool byEscape : {true, false}) {
    SCOPED_TRACE(byEscape ? "Escape" : "closing the window");
    const std::string folder = FreshFolder("skv_own_window");
    const std::string log = folder + "/run.txt";
    ProgramProcess program({"--window", "--size", "320x240", "--log", log}, SilentAudio());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(WaitForLogLine(log, "All Data Was Loaded."));
    const Window w = FindWindowNamed("Skarnvale 3D");
    ASSERT_NE(w, 0u);
    if (byEscape) {
      XSetInputFocus(display_, w, RevertToParent, CurrentTime);
      XSync(display_, False);
      ASSERT_EQ(std::system("xdotool key Escape"), 0);
    } else {
      XEvent close = {};
      close.xclient.type = ClientMessage;
      close.xclient.window = w;
      close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
      close.xclient.format = 32;
      close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
      close.xclient.data.l[1] = CurrentTime;
      XSendEvent(display_, w, False, NoEventMask, &close);
      XSync(display_, False);
    }
    int code = -1;
    ASSERT_TRUE(program.Wait(kGuardSeconds, &code));
    EXPECT_EQ(code, 0);
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("Sound closed."), std::string::npos) << text;
    EXPECT_NE(text.find("Log finished"), std::string::npos) << text;
  }
}

}  // namespace

}  // namespace skv
