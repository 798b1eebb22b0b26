// plughost editor PLUGIN.so [--seconds S] [--input FILE] [--rate HZ] [--block N | --blocks PATTERN]
//                           [--idle HZ] [--shot FILE.png] [--click X,Y ...]
//                           [--drag X,Y,DX,DY ...] [--type TEXT] [--edits]
// Opens the plug-in's editor inside a top-level X11 window the way a Linux host does, feeds
// it audio from a second thread (a swelling tone, or an audio file played in a loop) at the
// given rate in blocks of one size or of a pattern of sizes, idles it (30 Hz unless --idle
// says otherwise), plays the scripted input as real X events through XTest, can save a
// screenshot of the window, and reports how often the editor could be idled, its longest idle
// call and the CPU time the idling thread spent per second of wall time. With --edits it also
// lists the begin-edit, automate and end-edit calls the host received, in order.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>

#include "tools/plughost/AudioFile.h"
#include "tools/plughost/BlockPattern.h"
#include "tools/plughost/CommandArgs.h"
#include "tools/plughost/CommandTable.h"
#include "tools/plughost/PluginLoader.h"
#include "tools/plughost/ProcessRunner.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
const char kUsage[] = "plughost editor PLUGIN.so [--seconds S] [--input FILE] [--rate HZ] [--block "
                      "N | --blocks PATTERN] [--idle HZ] "
                      "[--shot FILE.png] [--click X,Y ...] [--drag X,Y,DX,DY ...] [--type TEXT] "
                      "[--edits]";

constexpr double kSampleRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBlock = 512;
constexpr int kStandInWidth = 640, kStandInHeight = 480;
constexpr double kIdleRate = 30.0;  // hosts idle editors at 30 to 60 Hz
// The audio thread sleeps only when it is this far ahead of real time: short blocks at high
// rates come faster than a sleep returns.
constexpr auto kAudioSlack = std::chrono::milliseconds(2);

// One scripted input, in the order given on the command line.
struct Action
{
  enum class Kind
  {
    Click,
    Drag,
    Type
  } kind;
  long x = 0, y = 0, dx = 0, dy = 0;
  std::string text;
};

bool ParseNumbers(const std::string& option, const std::string& text, size_t count, long* out,
                  std::string* error)
{
  size_t start = 0;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t comma = text.find(',', start);
    const bool last = i + 1 == count;
    if ((comma == std::string::npos) != last)
    {
      *error = "option '" + option + "' expects " + std::to_string(count) +
               " comma-separated numbers, got '" + text + "'";
      return false;
    }
    const std::string part = text.substr(start, last ? std::string::npos : comma - start);
    if (!CommandArgs::ToInt(option, part, -32768, 32767, &out[i], error))
      return false;
    start = comma + 1;
  }
  return true;
}

bool ParseScript(int argc, char** argv, std::vector<Action>* script, std::string* error)
{
  for (int i = 1; i + 1 < argc; ++i)
  {
    const std::string option = argv[i];
    Action action;
    if (option == "--click" || option == "--drag")
    {
      const bool drag = option == "--drag";
      long v[4] = {};
      if (!ParseNumbers(option, argv[i + 1], drag ? 4 : 2, v, error))
        return false;
      action.kind = drag ? Action::Kind::Drag : Action::Kind::Click;
      action.x = v[0];
      action.y = v[1];
      action.dx = v[2];
      action.dy = v[3];
    }
    else if (option == "--type")
    {
      action.kind = Action::Kind::Type;
      action.text = argv[i + 1];
    }
    else
      continue;
    script->push_back(action);
    ++i;
  }
  return true;
}

// The host's side of the window: a top-level of the editor's size, and the editor's idle.
class EditorSession
{
public:
  EditorSession(Display* display, PluginLoader& plugin, double idleRate)
      : mDisplay(display),
        mPlugin(plugin),
        mIdlePeriod(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / idleRate)))
  {}

  bool MakeWindow(int width, int height, const std::string& title)
  {
    const int screen = DefaultScreen(mDisplay);
    mWindow = XCreateSimpleWindow(mDisplay, RootWindow(mDisplay, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(mDisplay, screen), BlackPixel(mDisplay, screen));
    if (!mWindow)
      return false;
    XStoreName(mDisplay, mWindow, title.c_str());
    XSelectInput(mDisplay, mWindow, StructureNotifyMask);
    XMapWindow(mDisplay, mWindow);
    // Wait until it is on screen: the editor and XTest need a viewable window.
    for (int i = 0; i < 200; ++i)
    {
      XEvent event;
      if (XCheckTypedWindowEvent(mDisplay, mWindow, MapNotify, &event))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  Window TopLevel() const { return mWindow; }

  // One host idle: the editor's idle call (timed), then the host's own events (dropped).
  void Idle()
  {
    const auto start = std::chrono::steady_clock::now();
    mPlugin.Dispatch(effEditIdle);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++mIdleCalls;
    mLongestIdleMs = std::max(mLongestIdleMs, ms);
    while (XPending(mDisplay) > 0)
    {
      XEvent event;
      XNextEvent(mDisplay, &event);
    }
    // Paced by deadline, so the rate holds whatever an idle call costs; a late host does
    // not catch up with a burst.
    mNextIdle = std::max(mNextIdle + mIdlePeriod, std::chrono::steady_clock::now());
    std::this_thread::sleep_until(mNextIdle);
  }

  // The idle calls since the last reset, and the longest of them.
  void ResetIdleCount()
  {
    mIdleCalls = 0;
    mLongestIdleMs = 0.0;
  }
  long IdleCalls() const { return mIdleCalls; }
  double LongestIdleMs() const { return mLongestIdleMs; }

  void IdleFor(int calls)
  {
    for (int i = 0; i < calls; ++i)
      Idle();
  }

  void MovePointer(long x, long y)
  {
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(mDisplay, mWindow, DefaultRootWindow(mDisplay), static_cast<int>(x),
                          static_cast<int>(y), &rootX, &rootY, &child);
    XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
    XFlush(mDisplay);
  }

  void Button(bool press)
  {
    XTestFakeButtonEvent(mDisplay, 1, press ? True : False, CurrentTime);
    XFlush(mDisplay);
  }

  void Play(const Action& action)
  {
    switch (action.kind)
    {
    case Action::Kind::Click:
      MovePointer(action.x, action.y);
      IdleFor(1);
      Button(true);
      IdleFor(2);
      Button(false);
      break;
    case Action::Kind::Drag:
    {
      MovePointer(action.x, action.y);
      IdleFor(1);
      Button(true);
      IdleFor(1);
      const int steps = 10;
      for (int i = 1; i <= steps; ++i)
      {
        MovePointer(action.x + action.dx * i / steps, action.y + action.dy * i / steps);
        IdleFor(1);
      }
      Button(false);
      break;
    }
    case Action::Kind::Type:
      for (uint32_t c : DecodeUtf8(action.text))
        TypeKeysym(KeysymFor(c), c);
      TypeKeysym(XK_Return, '\n');
      break;
    }
    // A pause longer than the double-click interval, so the next action stands alone.
    IdleFor(15);
  }

private:
  // Latin-1 keysyms equal their code points; others are 0x01000000 + the code point.
  static KeySym KeysymFor(uint32_t c)
  {
    if ((c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff))
      return static_cast<KeySym>(c);
    if (c >= 0x100 && c <= 0x10ffff)
      return static_cast<KeySym>(0x01000000 + c);
    return NoSymbol;
  }

  // Code points of a UTF-8 text; a malformed byte becomes U+FFFD (which has no key).
  static std::vector<uint32_t> DecodeUtf8(const std::string& text)
  {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();)
    {
      const unsigned char b = static_cast<unsigned char>(text[i]);
      const int extra = b < 0x80         ? 0
                        : (b >> 5) == 6  ? 1
                        : (b >> 4) == 14 ? 2
                        : (b >> 3) == 30 ? 3
                                         : -1;
      uint32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1f) : extra == 2 ? (b & 0x0f) : (b & 0x07);
      bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
      for (int k = 1; ok && k <= extra; ++k)
      {
        const unsigned char t = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        ok = (t & 0xc0) == 0x80;
        c = (c << 6) | (t & 0x3f);
      }
      if (!ok)
      {
        out.push_back(0xfffd);
        ++i;
        continue;
      }
      out.push_back(c);
      i += static_cast<size_t>(extra) + 1;
    }
    return out;
  }

  void TypeKeysym(KeySym keysym, uint32_t character)
  {
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(mDisplay, keysym);
    if (!code)
    {
      std::fprintf(stderr, "plughost editor: no key for U+%04X, skipped\n",
                   static_cast<unsigned>(character));
      return;
    }
    const bool shifted = XkbKeycodeToKeysym(mDisplay, code, 0, 0) != keysym &&
                         XkbKeycodeToKeysym(mDisplay, code, 0, 1) == keysym;
    const KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
    if (shifted && shift)
      XTestFakeKeyEvent(mDisplay, shift, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
    if (shifted && shift)
      XTestFakeKeyEvent(mDisplay, shift, False, CurrentTime);
    XFlush(mDisplay);
    IdleFor(1);
  }

  Display* mDisplay;
  PluginLoader& mPlugin;
  Window mWindow = 0;
  const std::chrono::steady_clock::duration mIdlePeriod;
  std::chrono::steady_clock::time_point mNextIdle = std::chrono::steady_clock::now();
  long mIdleCalls = 0;
  double mLongestIdleMs = 0.0;
};

// The window's pixels (the editor included) as an opaque PNG.
bool WriteScreenshot(Display* display, Window window, int width, int height,
                     const std::string& path, std::string* error)
{
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image)
  {
    *error = "could not read the window's pixels";
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  if (ok)
  {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Scale each channel by its mask so any TrueColor layout comes out as 8-bit RGB.
    auto channel = [](unsigned long pixel, unsigned long mask) -> uint32_t {
      if (!mask)
        return 0;
      int shift = 0;
      while (!((mask >> shift) & 1))
        ++shift;
      const unsigned long max = mask >> shift;
      return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
    };
    for (int y = 0; y < height; ++y)
    {
      uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x)
      {
        const unsigned long p = XGetPixel(image, x, y);
        row[x] = 0xff000000u | channel(p, image->red_mask) << 16 |
                 channel(p, image->green_mask) << 8 | channel(p, image->blue_mask);
      }
    }
    cairo_surface_mark_dirty(surface);
    ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!ok)
      *error = "could not write '" + path + "'";
  }
  else
    *error = "could not make an image surface";
  cairo_surface_destroy(surface);
  XDestroyImage(image);
  return ok;
}

double ThreadCpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// Runs call() and stores its wall-clock duration in milliseconds; answers its result.
template <class Call>
auto TimedMs(double& ms, Call&& call)
{
  const auto start = std::chrono::steady_clock::now();
  auto result = call();
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return result;
}

const char* CallName(int32_t opcode)
{
  switch (opcode)
  {
  case audioMasterAutomate: return "automate";
  case audioMasterBeginEdit: return "begin edit";
  case audioMasterEndEdit: return "end edit";
  default: return nullptr;
  }
}

// What the command line asks for.
struct EditorOptions
{
  double seconds = 2.0;
  double idleRate = kIdleRate;
  double sampleRate = kSampleRate;  // else the input file's, else --rate
  BlockPattern blocks{kBlock};
  std::vector<Action> script;
  AudioData input;
};

bool ParseOptions(int argc, char** argv, CommandArgs& args, EditorOptions* options,
                  std::string* error)
{
  if (!args.Parse(argc, argv,
                  {"--seconds", "--input", "--rate", "--block", "--blocks", "--idle", "--shot",
                   "--click", "--drag", "--type"},
                  {"--edits"}, error) ||
      args.Positional().size() != 1)
  {
    if (error->empty())
      *error = "one plug-in file expected";
    return false;
  }
  if (args.Has("--block") && args.Has("--blocks"))
  {
    *error = "give --block or --blocks, not both";
    return false;
  }
  long block = kBlock;
  if ((args.Has("--seconds") && !CommandArgs::ToDouble("--seconds", args.Value("--seconds"), 0.0,
                                                       3600, &options->seconds, error)) ||
      (args.Has("--rate") && !CommandArgs::ToDouble("--rate", args.Value("--rate"), 1000, 1e6,
                                                    &options->sampleRate, error)) ||
      (args.Has("--idle") && !CommandArgs::ToDouble("--idle", args.Value("--idle"), 1, 1000,
                                                    &options->idleRate, error)) ||
      (args.Has("--block") &&
       !CommandArgs::ToInt("--block", args.Value("--block"), 1, 1 << 16, &block, error)) ||
      (args.Has("--blocks") && !options->blocks.Parse(args.Value("--blocks"), error, 0)) ||
      !ParseScript(argc, argv, &options->script, error))
    return false;
  if (args.Has("--block"))
    options->blocks = BlockPattern(static_cast<int32_t>(block));
  if (options->blocks.Largest() < 1)
  {
    *error = "block pattern: no block holds audio";
    return false;
  }
  return true;
}

// Reads --input; the file plays at its own rate unless --rate says otherwise.
bool ReadInput(const CommandArgs& args, EditorOptions* options, std::string* error)
{
  if (!args.Has("--input"))
    return true;
  AudioData& input = options->input;
  if (!ReadAudioFile(args.Value("--input"), &input, error) || input.Frames() == 0 ||
      !(input.sampleRate >= 8000.0 && input.sampleRate <= 384000.0))
  {
    if (error->empty())
      *error = "the input holds no audio at a usable rate";
    return false;
  }
  if (!args.Has("--rate"))
    options->sampleRate = input.sampleRate;
  return true;
}

// The session's audio thread, at the pace of real time so that meters and views move while
// the editor is open: the input file in a loop, or a tone whose level swells and falls, with
// a little noise, in blocks sized by the pattern.
class AudioFeed
{
public:
  AudioFeed(PluginLoader& plugin, const EditorOptions& options)
      : mRunner(plugin, ProcessPath::Float),
        mInput(options.input),
        mRate(options.sampleRate),
        mBlocks(options.blocks)
  {
    mRunner.Prepare(mBlocks.Largest());
  }
  ~AudioFeed() { Stop(); }

  void Start()
  {
    mThread = std::thread([this] { Run(); });
  }
  void Stop()
  {
    mRunning.store(false);
    if (mThread.joinable())
      mThread.join();
  }

private:
  void Run()
  {
    auto next = std::chrono::steady_clock::now();
    while (mRunning.load())
    {
      const int32_t n = mBlocks.Next();
      Fill(n);
      mRunner.ProcessOneBlock(n);
      next += std::chrono::nanoseconds(static_cast<long>(n * 1e9 / mRate));
      if (next - std::chrono::steady_clock::now() > kAudioSlack)
        std::this_thread::sleep_until(next);
    }
  }

  void Fill(int32_t n)
  {
    auto& in = mRunner.FloatIn();
    for (int32_t i = 0; i < n; ++i, ++mFrame)
    {
      const size_t at = static_cast<size_t>(i);
      if (mInput.Frames())
      {
        const size_t from = static_cast<size_t>(mFrame) % mInput.Frames();
        for (size_t c = 0; c < in.size(); ++c)
          in[c][at] = mInput.channels[std::min(c, mInput.channels.size() - 1)][from];
        continue;
      }
      const double t = mFrame / mRate;
      const double level = 0.05 + 0.85 * (0.5 - 0.5 * std::cos(2 * kPi * t / 3.0));
      const float s = static_cast<float>(level * std::sin(mPhase));
      mPhase += 2 * kPi * 220.0 / mRate;
      for (size_t c = 0; c < in.size(); ++c)
        in[c][at] = s + mNoise(mRandom);
    }
  }

  ProcessRunner mRunner;
  const AudioData& mInput;
  double mRate;
  BlockPattern mBlocks;
  std::thread mThread;
  std::atomic<bool> mRunning{true};
  std::mt19937 mRandom{7};
  std::uniform_real_distribution<float> mNoise{-0.02f, 0.02f};
  double mPhase = 0.0;
  long mFrame = 0;
};

// The edit calls the host received, in order: "begin edit I", "automate I VALUE", "end edit I".
void PrintEdits(const VstHost& host)
{
  for (const VstHost::Call& call : host.Calls())
  {
    const char* what = CallName(call.opcode);
    if (!what)
      continue;
    if (call.opcode == audioMasterAutomate)
      std::printf("%s %d %.6f\n", what, call.index, static_cast<double>(call.opt));
    else
      std::printf("%s %d\n", what, call.index);
  }
}

// The editor open in its window with audio running: the script, then idles until the time is
// up, the screenshot and the close. Prints the timings (and the edits the host was told about,
// when asked); answers the command's status.
int RunSession(PluginLoader& plugin, EditorSession& session, Display* display,
               const CommandArgs& args, const EditorOptions& options, int width, int height)
{
  double openMs = 0.0, firstIdleMs = 0.0, closeMs = 0.0;
  if (!TimedMs(openMs, [&] {
        return plugin.Dispatch(effEditOpen, 0, 0,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(session.TopLevel())));
      }))
  {
    std::fprintf(stderr, "plughost editor: the plug-in opened no editor\n");
    return 1;
  }
  ERect* after = nullptr;
  plugin.Dispatch(effEditGetRect, 0, 0, &after);
  if (after && after->right > after->left && after->bottom > after->top &&
      (after->right - after->left != width || after->bottom - after->top != height))
  {
    width = after->right - after->left;
    height = after->bottom - after->top;
    XResizeWindow(display, session.TopLevel(), static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XFlush(display);
  }
  std::printf("editor %d x %d\n", after ? after->right - after->left : 0,
              after ? after->bottom - after->top : 0);
  // The idle that first shows the editor.
  TimedMs(firstIdleMs, [&] { return plugin.Dispatch(effEditIdle); });

  AudioFeed audio(plugin, options);
  audio.Start();
  const auto start = std::chrono::steady_clock::now();
  session.IdleFor(10);
  for (const Action& action : options.script)
    session.Play(action);
  // The idle calls the editor let through, from here on.
  session.ResetIdleCount();
  const auto counted = std::chrono::steady_clock::now();
  const double cpuBefore = ThreadCpuSeconds();
  while (std::chrono::steady_clock::now() - start < std::chrono::duration<double>(options.seconds))
    session.Idle();
  session.IdleFor(2);
  const double cpuSeconds = ThreadCpuSeconds() - cpuBefore;
  const double countedSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - counted).count();

  int status = 0;
  std::string error;
  if (args.Has("--shot") &&
      !WriteScreenshot(display, session.TopLevel(), width, height, args.Value("--shot"), &error))
  {
    std::fprintf(stderr, "plughost editor: %s\n", error.c_str());
    status = 1;
  }
  TimedMs(closeMs, [&] { return plugin.Dispatch(effEditClose); });
  audio.Stop();
  std::printf("open %.1f ms, first idle %.1f ms, close %.1f ms\n", openMs, firstIdleMs, closeMs);
  std::printf("idle calls %.1f per second, longest %.1f ms\n", session.IdleCalls() / countedSeconds,
              session.LongestIdleMs());
  // The idling thread is the host's GUI thread: all it does besides idling is sleep and drop
  // its own few events, so its CPU time is what the editor costs there.
  std::printf("idle thread cpu %.2f %% of a core (%.3f s over %.2f s)\n",
              100.0 * cpuSeconds / countedSeconds, cpuSeconds, countedSeconds);
  if (args.Has("--edits"))
    PrintEdits(plugin.Host());
  return status;
}

// Loads the plug-in at the session's rate and largest block, makes the host's window and runs
// the session in it.
int OpenAndRun(Display* display, const CommandArgs& args, const EditorOptions& options)
{
  PluginLoader plugin;
  std::string error;
  if (!plugin.Load(args.Positional()[0], &error))
  {
    std::fprintf(stderr, "plughost editor: %s\n", error.c_str());
    return 1;
  }
  plugin.Open(options.sampleRate, options.blocks.Largest());
  plugin.Resume();

  int status = 1;
  ERect* rect = nullptr;
  if (!(plugin.Effect()->flags & effFlagsHasEditor))
  {
    std::fprintf(stderr, "plughost editor: the plug-in has no editor\n");
  }
  else
  {
    // Some plug-ins know their size only once the editor is open: the window starts at a
    // stand-in size and takes the editor's after opening.
    int width = kStandInWidth, height = kStandInHeight;
    if (plugin.Dispatch(effEditGetRect, 0, 0, &rect) && rect && rect->right > rect->left &&
        rect->bottom > rect->top)
    {
      width = rect->right - rect->left;
      height = rect->bottom - rect->top;
    }
    EditorSession session(display, plugin, options.idleRate);
    if (!session.MakeWindow(width, height, "plughost: " + plugin.DispatchText(effGetEffectName)))
      std::fprintf(stderr, "plughost editor: the top-level window did not appear\n");
    else
      status = RunSession(plugin, session, display, args, options, width, height);
  }
  plugin.Suspend();
  plugin.Close();
  return status;
}

int RunEditor(int argc, char** argv)
{
  CommandArgs args;
  EditorOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, args, &options, &error))
  {
    std::fprintf(stderr, "plughost editor: %s\nusage: %s\n", error.c_str(), kUsage);
    return 2;
  }

  Display* display = XOpenDisplay(nullptr);
  if (!display)
  {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "plughost editor: cannot open the X display '%s'\n",
                 name ? name : "(DISPLAY is not set)");
    return 1;
  }
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  int status = 1;
  if (!options.script.empty() &&
      !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
    std::fprintf(
        stderr,
        "plughost editor: the X server has no XTEST extension for --click, --drag and --type\n");
  else if (!ReadInput(args, &options, &error))
    std::fprintf(stderr, "plughost editor: %s\n", error.c_str());
  else
    status = OpenAndRun(display, args, options);
  XCloseDisplay(display);
  return status;
}

CommandRegistration registration(
    "editor", kUsage,
    "opens the editor in an X11 window with audio running, plays clicks, drags and typing, "
    "saves a screenshot and prints the idle rate (and with --edits the edits the host was told "
    "about)",
    RunEditor);
}  // namespace
