// The editor's images decoded for the first time by several threads at once, as hosts that
// open several instances' editors on threads of their own do: every thread gets a surface
// over the same pixels, decoded once. The test runs in a process of its own (the test runner
// starts one per test), so no image was decoded before; run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/cairo/SharedImages.h"
#include "plugin/editor/EditorLayout.h"

namespace
{

TEST(SharedImagesFirstDecode, ThreadsDecodingAtOnceShareOneImage)
{
  constexpr int kThreads = 8;
  const char* const names[] = {layout::kBackgroundFile, layout::kKnobFile};
  std::atomic<int> waiting{kThreads};
  std::vector<std::vector<cairo_surface_t*>> opened(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // All start together, each asking for the images in its own order.
      waiting.fetch_sub(1);
      while (waiting.load() > 0)
        std::this_thread::yield();
      for (int k = 0; k < 2; ++k)
        opened[static_cast<size_t>(t)].push_back(shared_images::Open(names[(t + k) % 2]));
    });
  for (std::thread& thread : threads)
    thread.join();

  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < 2; ++k)
    {
      cairo_surface_t* image = opened[static_cast<size_t>(t)][static_cast<size_t>(k)];
      ASSERT_NE(image, nullptr) << "thread " << t;
      // The same pixels as the first thread's surface of the same image.
      cairo_surface_t* reference = opened[0][static_cast<size_t>((t + k) % 2)];
      EXPECT_EQ(cairo_image_surface_get_data(image), cairo_image_surface_get_data(reference))
          << "thread " << t << ", " << names[(t + k) % 2];
      EXPECT_EQ(cairo_image_surface_get_width(image), cairo_image_surface_get_width(reference));
    }
  for (auto& surfaces : opened)
    for (cairo_surface_t* image : surfaces)
      cairo_surface_destroy(image);
}

}  // namespace
