#include "tools/plughost/AudioFile.h"

#include <sndfile.h>

#include <cstring>

bool ReadAudioFile(const std::string& path, AudioData* audio, std::string* error)
{
  SF_INFO info;
  std::memset(&info, 0, sizeof(info));
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file)
  {
    *error = "cannot read audio file '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.frames < 0 || info.samplerate < 1)
  {
    sf_close(file);
    *error = "cannot read audio file '" + path + "': no audio in it";
    return false;
  }
  std::vector<float> interleaved(static_cast<size_t>(info.frames) * info.channels);
  sf_count_t got = sf_readf_float(file, interleaved.data(), info.frames);
  sf_close(file);
  if (got < 0)
    got = 0;
  audio->sampleRate = info.samplerate;
  audio->channels.assign(info.channels, std::vector<float>(static_cast<size_t>(got)));
  for (sf_count_t f = 0; f < got; ++f)
    for (int c = 0; c < info.channels; ++c)
      audio->channels[c][f] = interleaved[static_cast<size_t>(f) * info.channels + c];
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
  info.samplerate = static_cast<int>(audio.sampleRate + 0.5);
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    *error = "cannot write audio file '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  size_t frames = audio.Frames();
  std::vector<float> interleaved(frames * info.channels);
  for (size_t f = 0; f < frames; ++f)
    for (int c = 0; c < info.channels; ++c)
      interleaved[f * info.channels + c] = audio.channels[c][f];
  sf_count_t put = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(frames));
  int closed = sf_close(file);
  if (put != static_cast<sf_count_t>(frames) || closed != 0)
  {
    *error = "cannot write audio file '" + path + "': write failed";
    return false;
  }
  return true;
}
