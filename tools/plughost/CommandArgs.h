#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// A command's arguments: positional words and "--name value" / "--name" options. Options
// may repeat; Value gives the last, Values all in order.
class CommandArgs
{
public:
  bool Parse(int argc, char** argv, const std::set<std::string>& valueOptions,
             const std::set<std::string>& flagOptions, std::string* error);

  const std::vector<std::string>& Positional() const { return mPositional; }
  bool Has(const std::string& option) const { return mOptions.count(option) != 0; }
  std::string Value(const std::string& option, const std::string& fallback = "") const;
  std::vector<std::string> Values(const std::string& option) const;

  // Whole-text numbers; false with a message naming the option otherwise.
  static bool ToInt(const std::string& option, const std::string& text, long min, long max,
                    long* out, std::string* error);
  static bool ToDouble(const std::string& option, const std::string& text, double min, double max,
                       double* out, std::string* error);

private:
  std::vector<std::string> mPositional;
  std::map<std::string, std::vector<std::string>> mOptions;
};
