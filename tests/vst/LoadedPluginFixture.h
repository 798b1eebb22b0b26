#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/plughost/PluginLoader.h"

// The test plug-in loaded from its module through the host library, as a host loads it.
class LoadedPlugin : public ::testing::Test
{
protected:
  // Override to configure the host before the entry runs.
  virtual void ConfigureHost(VstHost&) {}

  void SetUp() override
  {
    ConfigureHost(plugin.Host());
    std::string error;
    ASSERT_TRUE(plugin.Load(VST_TEST_PLUGIN, &error)) << error;
    effect = plugin.Effect();
  }

  PluginLoader plugin;
  AEffect* effect = nullptr;
};
