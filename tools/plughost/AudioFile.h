#pragma once

#include <string>
#include <vector>

// Planar audio read and written through libsndfile.
struct AudioData
{
  double sampleRate = 0.0;
  std::vector<std::vector<float>> channels;  // all of one length
  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

// Any format libsndfile reads. False with a message on failure.
bool ReadAudioFile(const std::string& path, AudioData* audio, std::string* error);
// WAV, 32-bit float.
bool WriteAudioFile(const std::string& path, const AudioData& audio, std::string* error);
