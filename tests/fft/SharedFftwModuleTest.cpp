// The built Vorsint.so in a host that also uses FFTW for itself, as another plug-in would:
// what Vorsint sets up in the shared FFTW must outlive Vorsint's own unloading.

#include <gtest/gtest.h>

// This program stands for the other plug-in, so it talks to FFTW itself.
#include <fftw3.h>

#include <cmath>
#include <string>

#include "tools/plughost/PluginLoader.h"

namespace
{

TEST(SharedFftw, ThePlannerStillWorksAfterVorsintIsUnloaded)
{
  for (int load = 0; load < 2; ++load)
  {
    PluginLoader plugin;
    std::string error;
    ASSERT_TRUE(plugin.Load(VORSINT_PLUGIN_PATH, &error)) << error;
    plugin.Open(48000.0, 256);
    plugin.Resume();
    plugin.Close();
  }
  // Vorsint installed FFTW's planner lock; the lock's code must still be there.
  const int n = 64;
  float* frame = fftwf_alloc_real(n);
  fftwf_complex* bins = fftwf_alloc_complex(n / 2 + 1);
  fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, frame, bins, FFTW_ESTIMATE);
  ASSERT_NE(plan, nullptr);
  for (int j = 0; j < n; ++j)
    frame[j] = j == 1 ? 1.0f : 0.0f;
  fftwf_execute(plan);
  for (int k = 0; k <= n / 2; ++k)
  {
    EXPECT_NEAR(bins[k][0], std::cos(-2.0 * M_PI * k / n), 1e-5) << k;
    EXPECT_NEAR(bins[k][1], std::sin(-2.0 * M_PI * k / n), 1e-5) << k;
  }
  fftwf_destroy_plan(plan);
  fftwf_free(bins);
  fftwf_free(frame);
}

}  // namespace
