/*
 * Parses a comma-separated list of block sizes, optionally ending in "loop", and hands them out
 * one per call. Next walks the list, then either holds the last size or wraps to the start.
 */
#include "tools/plughost/BlockPattern.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

bool BlockPattern::Parse(const std::string& text, std::string* error, int32_t smallest)
{
  std::vector<int32_t> sizes;
  bool loop = false;
  std::stringstream words(text);
  std::string word;
  while (std::getline(words, word, ','))
  {
    if (loop)
    {
      *error = "block pattern: 'loop' must be the last entry";
      return false;
    }
    if (word == "loop")
    {
      loop = true;
      continue;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || errno != 0 || n < smallest || n > kMaxBlock)
    {
      *error = "block pattern: '" + word + "' is not a block size from " +
               std::to_string(smallest) + " to " + std::to_string(kMaxBlock);
      return false;
    }
    sizes.push_back(static_cast<int32_t>(n));
  }
  if (sizes.empty())
  {
    *error = "block pattern: no block size given";
    return false;
  }
  // The members change only here, after every word has passed, so a failed Parse keeps the
  // previous pattern.
  mSizes = sizes;
  mLoop = loop;
  mPos = 0;
  return true;
}

int32_t BlockPattern::Next()
{
  int32_t n = mSizes[mPos];
  // For "1,7" the calls give 1, 7, 7, 7 and so on; with loop they give 1, 7, 1, 7.
  if (mPos + 1 < mSizes.size())
    ++mPos;
  else if (mLoop)
    mPos = 0;
  return n;
}

// max_element is never called on an empty list, because both constructors and Parse keep at least
// one size.
int32_t BlockPattern::Largest() const { return *std::max_element(mSizes.begin(), mSizes.end()); }
