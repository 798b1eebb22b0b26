// demosignal make OUT.wav [--seconds S] [--rate HZ]
//   writes a stereo demo signal made here: a drum pattern (kick, snare, hi-hat) over a
//   sustained chord that swells, 32-bit float WAV.
// demosignal levels FILE.wav ...
//   prints each file's peak and RMS level per channel in dBFS, and the spread of its
//   short-term level (what a compressor narrows).

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr double kPi = 3.14159265358979323846;

struct Noise  // xorshift64*: the same signal on every machine
{
  // A fixed, nonzero seed gives the same sequence on every run; xorshift never reaches zero from a
  // nonzero state.
  uint64_t state = 0x9E3779B97F4A7C15ULL;
  double Next()
  {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // The top 53 bits of the product, times 2^-52, lie in [0, 2); subtracting 1 gives [-1, 1).
    return static_cast<double>((state * 0x2545F4914F6CDD1DULL) >> 11) * 0x1.0p-52 - 1.0;
  }
};

// Builds both channels in double, scales them by one shared factor so the louder peak lands at -1
// dBFS, then interleaves them as float left, right pairs. Frames are rate * seconds truncated:
// 44100 Hz for 8 s gives 352800.
void MakeSignal(double rate, double seconds, std::vector<float>& interleaved)
{
  const int64_t frames = static_cast<int64_t>(rate * seconds);
  std::vector<double> left(frames, 0.0), right(frames, 0.0);
  const double beat = 0.5;  // 120 beats per minute
  Noise noise;
  double hatState = 0.0;
  for (int64_t i = 0; i < frames; ++i)
  {
    const double t = i / rate;
    const double inBeat = std::fmod(t, beat);
    // Beat index counts half seconds from 0, so beats 2 and 4 of each bar have odd indexes.
    const int beatIndex = static_cast<int>(t / beat);
    // Kick on every beat: a sine falling from 150 Hz to 50 Hz.
    const double kickPhase = 2 * kPi *
                             (50.0 * inBeat + 100.0 * (1.0 - std::exp(-inBeat * 30.0)) / 30.0);
    // The phase is the integral of a frequency 50 + 100 * exp(-30 t) Hz, which starts at 150 Hz
    // and falls toward 50; the amplitude decays independently at rate 9.
    const double kick = 0.9 * std::exp(-inBeat * 9.0) * std::sin(kickPhase);
    // Snare on beats 2 and 4: a noise burst over a 190 Hz body.
    double snare = 0.0;
    // The snare draws noise only on odd beats, before the hat's draw, so moving or reordering
    // these calls changes every later hi-hat sample.
    if (beatIndex % 2 == 1)
      snare = std::exp(-inBeat * 22.0) *
              (0.55 * noise.Next() + 0.3 * std::sin(2 * kPi * 190.0 * inBeat));
    // Closed hi-hat on every eighth: differenced noise (bright), short.
    const double inEighth = std::fmod(t, beat / 2);
    const double white = noise.Next();
    // Subtracting the previous noise sample removes low frequencies; hatState carries that sample
    // across frames.
    const double hat = 0.25 * std::exp(-inEighth * 60.0) * (white - hatState);
    hatState = white;
    // A sustained A minor chord that swells in the middle of the signal.
    const double swell = 0.08 + 0.22 * std::pow(std::sin(kPi * t / seconds), 2.0);
    double padL = 0.0, padR = 0.0;
    for (double f : {220.0, 261.63, 329.63})
    {
      padL += std::sin(2 * kPi * f * t);
      // The right pad is 0.3% higher and offset by 0.5 rad, so the two sides differ and the chord
      // sounds wide.
      padR += std::sin(2 * kPi * f * 1.003 * t + 0.5);
    }
    left[i] = kick + 0.8 * snare + 0.7 * hat + swell * padL / 3.0;
    // The snare and hat are weighted differently per channel, which places them off centre while
    // the kick stays centred.
    right[i] = kick + snare + 1.0 * hat + swell * padR / 3.0;
  }
  double peak = 0.0;
  for (int64_t i = 0; i < frames; ++i)
    peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  // 10^(-1/20) is about 0.891; a raw peak of 1.5 gives a scale near 0.594. A silent signal keeps
  // scale 1 instead of dividing by zero.
  const double scale = peak > 0.0 ? std::pow(10.0, -1.0 / 20.0) / peak : 1.0;  // peak -1 dBFS
  interleaved.resize(2 * frames);
  for (int64_t i = 0; i < frames; ++i)
  {
    interleaved[2 * i] = static_cast<float>(left[i] * scale);
    interleaved[2 * i + 1] = static_cast<float>(right[i] * scale);
  }
}

// Zero amplitude gives minus infinity, which printf shows as -inf.
double Db(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -INFINITY; }

// argv[0] is the output path, as main passes the arguments after "make"; the options after it are
// read in pairs.
int Make(int argc, char** argv)
{
  if (argc < 1)
  {
    std::fprintf(stderr, "usage: demosignal make OUT.wav [--seconds S] [--rate HZ]\n");
    return 2;
  }
  const char* path = argv[0];
  double seconds = 8.0, rate = 44100.0;
  for (int k = 1; k < argc; ++k)
  {
    // An option in the last place has no value, so it falls through to the unknown-argument error.
    const bool hasValue = k + 1 < argc;
    char* end = nullptr;
    if (std::strcmp(argv[k], "--seconds") == 0 && hasValue)
      seconds = std::strtod(argv[++k], &end);
    else if (std::strcmp(argv[k], "--rate") == 0 && hasValue)
      rate = std::strtod(argv[++k], &end);
    else
    {
      std::fprintf(stderr, "demosignal make: unknown argument '%s'\n", argv[k]);
      return 2;
    }
    // strtod leaves end at the first character it did not use, so "10s" or an empty value is
    // refused.
    if (!end || *end != '\0')
    {
      std::fprintf(stderr, "demosignal make: '%s' is not a number\n", argv[k]);
      return 2;
    }
  }
  // Written as negated ranges so a NaN, which strtod accepts as "nan", fails every comparison and
  // is refused.
  if (!(seconds > 0.0 && seconds <= 600.0) || !(rate >= 8000.0 && rate <= 384000.0))
  {
    std::fprintf(stderr, "demosignal make: seconds must be in (0, 600], rate in [8000, 384000]\n");
    return 2;
  }
  std::vector<float> samples;
  MakeSignal(rate, seconds, samples);
  SF_INFO info{};
  // The file's rate is the integer part: 44100.5 is written as 44100 Hz, while the signal was
  // built at 44100.5.
  info.samplerate = static_cast<int>(rate);
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file)
  {
    std::fprintf(stderr, "demosignal make: cannot write %s: %s\n", path, sf_strerror(nullptr));
    return 1;
  }
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
  // A short write counts as a failure, like an error.
  const bool ok = sf_writef_float(file, samples.data(), frames) == frames;
  sf_close(file);
  if (!ok)
  {
    std::fprintf(stderr, "demosignal make: writing %s failed\n", path);
    return 1;
  }
  return 0;
}

// Reports each file in turn; an unreadable file sets status 1 and the rest are still read.
int Levels(int argc, char** argv)
{
  int status = 0;
  for (int k = 0; k < argc; ++k)
  {
    SF_INFO info{};
    SNDFILE* file = sf_open(argv[k], SFM_READ, &info);
    if (!file)
    {
      std::fprintf(stderr, "demosignal levels: cannot read %s: %s\n", argv[k],
                   sf_strerror(nullptr));
      status = 1;
      continue;
    }
    const int channels = info.channels;
    std::vector<double> peak(channels, 0.0), sumSquares(channels, 0.0);
    // Short-term level: RMS over all channels in windows of 100 ms.
    const sf_count_t window = std::max<sf_count_t>(1, info.samplerate / 10);
    std::vector<double> windowDb;
    double windowSum = 0.0;
    sf_count_t inWindow = 0;
    std::vector<double> block(4096 * static_cast<size_t>(channels));
    sf_count_t total = 0, got;
    // Reads at most 4096 frames at a time into a buffer of 4096 * channels samples.
    while ((got = sf_readf_double(file, block.data(), 4096)) > 0)
    {
      for (sf_count_t i = 0; i < got; ++i)
      {
        for (int c = 0; c < channels; ++c)
        {
          const double x = block[i * channels + c];
          peak[c] = std::max(peak[c], std::fabs(x));
          sumSquares[c] += x * x;
          windowSum += x * x;
        }
        // A last window shorter than the window length is never measured.
        if (++inWindow == window)
        {
          // The mean is over every sample of every channel in the window, so one loud channel
          // raises the short-term level less than its own RMS.
          windowDb.push_back(Db(std::sqrt(windowSum / (window * channels))));
          windowSum = 0.0;
          inWindow = 0;
        }
      }
      total += got;
    }
    sf_close(file);
    std::printf("%s (%d Hz, %.2f s)\n", argv[k], info.samplerate,
                info.samplerate > 0 ? static_cast<double>(total) / info.samplerate : 0.0);
    for (int c = 0; c < channels; ++c)
    {
      const char* name = channels == 2 ? (c == 0 ? "left " : "right") : "channel";
      const double rms = total > 0 ? std::sqrt(sumSquares[c] / total) : 0.0;
      std::printf("  %s  peak %7.2f dBFS   RMS %7.2f dBFS\n", name, Db(peak[c]), Db(rms));
    }
    // The 5th and 95th percentile windows leave out the quietest and loudest few: with 80 windows,
    // indexes 4 and 76 of the sorted levels.
    if (windowDb.size() >= 2)
    {
      std::sort(windowDb.begin(), windowDb.end());
      const double low = windowDb[windowDb.size() * 5 / 100];
      const double high = windowDb[windowDb.size() * 95 / 100];
      std::printf("  short-term level (100 ms RMS) from %.2f to %.2f dBFS: a range of %.2f dB\n",
                  low, high, high - low);
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv)
{
  bool help = false;
  // A help flag anywhere, even after a file name, wins over running a command.
  for (int k = 1; k < argc; ++k)
    help = help || std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0;
  // A file name that starts with a dash is taken for a misspelt option.
  if (!help && argc >= 3 && std::strcmp(argv[1], "make") == 0 && argv[2][0] != '-')
    return Make(argc - 2, argv + 2);
  // Unlike make, levels accepts names starting with a dash and tries to open them as files.
  if (!help && argc >= 3 && std::strcmp(argv[1], "levels") == 0)
    return Levels(argc - 2, argv + 2);
  std::fprintf(help ? stdout : stderr,
               "usage: demosignal make OUT.wav [--seconds S] [--rate HZ]\n"
               "         writes a stereo demo signal (drums over a swelling chord), float WAV\n"
               "       demosignal levels FILE.wav ...\n"
               "         prints each file's peak and RMS level per channel, and the range of\n"
               "         its short-term (100 ms RMS) level\n");
  // Help exits 0 on stdout; a usage error exits 2 on stderr.
  return help ? 0 : 2;
}
