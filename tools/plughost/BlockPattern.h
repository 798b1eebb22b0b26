#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The block sizes a renderer uses call by call: "512" is every block 512 frames;
// "1,7,1024" is 1, then 7, then 1024 for every later block; "1,7,1024,loop" repeats
// the list from its start. A player that is not bound to a file's length may allow empty
// blocks, as hosts send them.
class BlockPattern
{
public:
  BlockPattern() : mSizes{512} {}
  explicit BlockPattern(int32_t fixed) : mSizes{fixed} {}

  // False with a message for an empty list, a size below `smallest` (0 or 1) or above
  // kMaxBlock, or a word that is not a number (or "loop" in the last place).
  bool Parse(const std::string& text, std::string* error, int32_t smallest = 1);

  int32_t Next();
  void Restart() { mPos = 0; }
  int32_t Largest() const;
  bool Loops() const { return mLoop; }
  const std::vector<int32_t>& Sizes() const { return mSizes; }

  static constexpr int32_t kMaxBlock = 1 << 20;

private:
  std::vector<int32_t> mSizes;
  bool mLoop = false;
  size_t mPos = 0;
};
