#pragma once

#include <atomic>
#include <cstdint>

#include "plugin/analysis/SignalChoice.h"

// What the editor tells one feed: whether its view is shown (and how often it was shown, so a
// feed can start afresh at each showing), the channel and source its strip selects, and
// whether its "Hold" is on. The view writes it on the editor's thread; the feed reads each
// field once per block on the audio thread. A feed reads only the fields it uses. Single
// values, relaxed atomics: a choice seen one block late is not noticed. The feed's own
// storage is never written by the editor.
struct FeedSettings
{
  std::atomic<bool> shown{true};
  std::atomic<uint32_t> showings{0};
  std::atomic<int32_t> channel{kBothChannels};
  std::atomic<int32_t> source{kInputSource};
  std::atomic<bool> hold{false};

  // Editor thread: a view shown after it was hidden counts a new showing.
  void Show(bool show)
  {
    if (show && !shown.load(std::memory_order_relaxed))
      showings.fetch_add(1, std::memory_order_release);
    shown.store(show, std::memory_order_relaxed);
  }
  bool Shown() const { return shown.load(std::memory_order_relaxed); }
  uint32_t Showings() const { return showings.load(std::memory_order_acquire); }
  int32_t Channel() const { return channel.load(std::memory_order_relaxed); }
  int32_t Source() const { return source.load(std::memory_order_relaxed); }
  bool Hold() const { return hold.load(std::memory_order_relaxed); }
};
