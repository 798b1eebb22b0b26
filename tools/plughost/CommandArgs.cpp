/*
 * Splits a command line into positional words and options, and turns option texts into
 * range-checked numbers. Parse walks argv from index 1. A flag records an empty value, and a value
 * option takes the next word. Each value is appended to its option's list, so repeats stay in
 * order for Value and Values.
 */
#include "tools/plughost/CommandArgs.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool CommandArgs::Parse(int argc, char** argv, const std::set<std::string>& valueOptions,
                        const std::set<std::string>& flagOptions, std::string* error)
{
  for (int i = 1; i < argc; ++i)
  {
    std::string word = argv[i];
    // A bare "--" and any single-dash word such as "-x" fall through as positional words.
    if (word.size() > 2 && word.compare(0, 2, "--") == 0)
    {
      if (flagOptions.count(word))
      {
        mOptions[word].push_back("");
        continue;
      }
      if (!valueOptions.count(word))
      {
        *error = "unknown option '" + word + "'";
        return false;
      }
      if (i + 1 >= argc)
      {
        *error = "option '" + word + "' needs a value";
        return false;
      }
      // The next word is taken even if it starts with "--": "--out --gain" stores "--gain" as the
      // value of --out.
      mOptions[word].push_back(argv[++i]);
      continue;
    }
    mPositional.push_back(word);
  }
  return true;
}

std::string CommandArgs::Value(const std::string& option, const std::string& fallback) const
{
  auto it = mOptions.find(option);
  // A flag stores "", so Value on a given flag returns "" rather than the fallback.
  return it == mOptions.end() || it->second.empty() ? fallback : it->second.back();
}

std::vector<std::string> CommandArgs::Values(const std::string& option) const
{
  auto it = mOptions.find(option);
  return it == mOptions.end() ? std::vector<std::string>() : it->second;
}

bool CommandArgs::ToInt(const std::string& option, const std::string& text, long min, long max,
                        long* out, std::string* error)
{
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // The end check rejects trailing text such as "12abc" or "12 ". Leading spaces pass, because
  // strtol skips them. errno catches overflow outside long.
  if (text.empty() || *end != '\0' || errno != 0 || v < min || v > max)
  {
    *error = option + ": '" + text + "' is not a whole number from " + std::to_string(min) +
             " to " + std::to_string(max);
    return false;
  }
  *out = v;
  return true;
}

bool CommandArgs::ToDouble(const std::string& option, const std::string& text, double min,
                           double max, double* out, std::string* error)
{
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  // isfinite rejects "inf" and "nan", which strtod accepts as numbers.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < min || v > max)
  {
    *error = option + ": '" + text + "' is not a number from " + std::to_string(min) + " to " +
             std::to_string(max);
    return false;
  }
  *out = v;
  return true;
}
