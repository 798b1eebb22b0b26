/*
 * Moves audio between files and the planar AudioData. ReadAudioFile opens any file libsndfile
 * reads, pulls interleaved float frames in 4096-frame pieces until the data ends, and splits them
 * into one vector per channel. WriteAudioFile interleaves the channels again and writes them as a
 * 32-bit float WAV. Both return false with a message in error on failure, and the reader touches
 * audio only once the header has passed its checks.
 */
#include "tools/plughost/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

bool ReadAudioFile(const std::string& path, AudioData* audio, std::string* error)
{
  SF_INFO info;
  // libsndfile expects the format field to be zero when reading anything but raw files, so the
  // whole record is cleared.
  std::memset(&info, 0, sizeof(info));
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    *error = "cannot read audio file '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  // A zero channel count would give an empty piece buffer and a division by zero in reserveLimit
  // below.
  if (info.channels < 1 || info.samplerate < 1)
  {
    sf_close(file);
    *error = "cannot read audio file '" + path + "': no audio in it";
    return false;
  }
  // Read piece by piece to the end of the data: the frame count comes from the file's header,
  // and a stream (a pipe) may claim far more than it holds, so it must not size the memory.
  const size_t channels = static_cast<size_t>(info.channels);
  constexpr sf_count_t kPiece = 4096;
  std::vector<float> piece(static_cast<size_t>(kPiece) * channels);
  audio->sampleRate = info.samplerate;
  audio->channels.assign(channels, std::vector<float>());
  // The claim may still save regrowing, up to 64 MB of samples in all.
  const sf_count_t reserveLimit = static_cast<sf_count_t>((size_t(1) << 24) / channels);
  const size_t expected = static_cast<size_t>(std::clamp<sf_count_t>(info.frames, 0, reserveLimit));
  for (std::vector<float>& channel : audio->channels)
    channel.reserve(expected);
  for (;;)
  {
    const sf_count_t got = sf_readf_float(file, piece.data(), kPiece);
    if (got <= 0)
      break;
    for (size_t c = 0; c < channels; ++c)
    {
      std::vector<float>& out = audio->channels[c];
      // The sample of channel c in frame f sits at f * channels + c; in stereo, frame 3's right
      // sample is index 7.
      for (sf_count_t f = 0; f < got; ++f)
        out.push_back(piece[static_cast<size_t>(f) * channels + c]);
    }
  }
  sf_close(file);
  return true;
}

bool WriteAudioFile(const std::string& path, const AudioData& audio, std::string* error)
{
  if (audio.channels.empty() || audio.sampleRate < 1)
  {
    *error = "nothing to write to '" + path + "'";
    return false;
  }
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  info.channels = static_cast<int>(audio.channels.size());
  // A fractional rate rounds to the nearest whole one, so 44100.6 becomes 44101.
  info.samplerate = static_cast<int>(audio.sampleRate + 0.5);
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    *error = "cannot write audio file '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  // The frame count comes from the first channel's length.
  size_t frames = audio.Frames();
  std::vector<float> interleaved(frames * info.channels);
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < info.channels; ++c)
      interleaved[f * info.channels + c] = audio.channels[c][f];
  sf_count_t put = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  int closed = sf_close(file);
  // The close's status is checked too, so a failure while closing also reports the write as
  // failed.
  if (put != static_cast<sf_count_t>(frames) || closed != 0)
  {
    *error = "cannot write audio file '" + path + "': write failed";
    return false;
  }
  return true;
}
