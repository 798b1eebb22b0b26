#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/IEditorDelegate.h"

// Records what the toolkit tells the plug-in, as lines like "begin 2", "set 2 0.500", "end 2".
class TestDelegate : public IEditorDelegate
{
public:
  void SetParameterFromGUI(int index, double normalised) override
  {
    char line[64];
    std::snprintf(line, sizeof line, "set %d %.3f", index, normalised);
    log.push_back(line);
    lastValue = normalised;
  }
  void BeginParamEdit(int index) override { log.push_back("begin " + std::to_string(index)); }
  void EndParamEdit(int index) override { log.push_back("end " + std::to_string(index)); }
  // Parameters of this delegate run from -10 to 10.
  double NormalizeParamValue(int, double value) override { return (value + 10.0) / 20.0; }

  std::vector<std::string> log;
  double lastValue = -1.0;
};
