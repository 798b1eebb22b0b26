#pragma once

// What a host hears of an edit in the editor, as a word: one letter for each of the edit calls
// about one parameter, in order (B begin-edit, A automate, E end-edit). One edit reads B, at
// least one A, then E; so does each parameter of a factory setting. Works on any record of the
// calls with an opcode and an index (the headless recording host's, plughost's).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vst2/VstInterface.h"

namespace edit_pattern
{

template <class Call>
std::string EditWord(const std::vector<Call>& calls, int32_t param)
{
  std::string word;
  for (const Call& call : calls)
    if (call.index == param)
      word += call.opcode == audioMasterBeginEdit  ? 'B'
              : call.opcode == audioMasterAutomate ? 'A'
              : call.opcode == audioMasterEndEdit  ? 'E'
                                                   : '?';
  return word;
}

// `automates` is the number of automates the edit holds; 0 accepts any number from one on.
template <class Call>
::testing::AssertionResult IsOneEdit(const std::vector<Call>& calls, int32_t param,
                                     size_t automates = 0)
{
  const std::string word = EditWord(calls, param);
  const bool framed = word.size() >= 3 && word.front() == 'B' && word.back() == 'E' &&
                      word.find_first_not_of('A', 1) == word.size() - 1;
  if (framed && (automates == 0 || word.size() == automates + 2))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "parameter " << param << " heard \"" << word << "\"";
}

}  // namespace edit_pattern
