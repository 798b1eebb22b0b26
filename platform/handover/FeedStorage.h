#pragma once

#include <memory>
#include <utility>

// Storage that the audio thread writes into only while the editor is open (a view's
// snapshots or frames): made and released on the editor's thread outside the instance lock,
// and swapped in and out under it, so that a block finds it whole or not at all and the lock
// is held for no more than a pointer move.
//
//   editor's thread, no lock:     Prepare(made)    ...                      Release()
//   under the instance lock:                   Install()   ...   Withdraw()
//   audio thread, under the lock:                          Live()
//
// Threads: Live() is read by the audio thread under the instance lock and by the editor's
// thread, which is the only one that changes it, and only under that lock; the spare slot is
// the editor's thread's alone.
template <typename T>
class FeedStorage
{
public:
  // Editor thread: storage for the next Install, unless some is live or waiting already.
  bool NeedsStorage() const { return !live && !spare; }
  void Prepare(std::unique_ptr<T> made)
  {
    if (NeedsStorage())
      spare = std::move(made);
  }
  // Under the instance lock: the prepared storage goes live; false when there was none (the
  // live storage, if any, stays).
  bool Install()
  {
    if (live || !spare)
      return false;
    live = std::move(spare);
    return true;
  }
  // Under the instance lock: the live storage leaves the audio thread's reach, for Release.
  void Withdraw()
  {
    if (live && !spare)
      spare = std::move(live);
  }
  // Editor thread, no lock: frees what was withdrawn (or prepared and never installed).
  void Release() { spare.reset(); }

  T* Live() const { return live.get(); }

private:
  std::unique_ptr<T> live;
  std::unique_ptr<T> spare;  // prepared, or withdrawn
};
