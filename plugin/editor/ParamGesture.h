#pragma once

#include <cstdint>

class ParamLink;

// One user gesture on one parameter (a drag, a typed value, a wheel turn, a double-click that
// sets a value, a factory setting's change of it) as a host must hear it to record it: a host
// in touch-automation mode records nothing of changes it is not told were begun. Begin-edit
// comes before the gesture's first change, an automate with each change, end-edit once the
// gesture ends: one pair per gesture. A gesture begins with its first change, so a press that
// changes nothing tells the host nothing. Every editing control but the knob (whose presses the
// graphics brackets) edits through one.
//
// Threads: the editor's thread; the host is called outside the instance lock (ParamLink).
class ParamGesture
{
public:
  explicit ParamGesture(ParamLink& link) : link(link) {}
  ParamGesture(const ParamGesture&) = delete;
  ParamGesture& operator=(const ParamGesture&) = delete;
  // An open gesture is left open: a control goes with the plug-in, whose host must not be
  // called from its destructor.
  ~ParamGesture() = default;

  // Moves the parameter to a position (limited to 0..1), beginning the gesture first if this
  // is its first change.
  void MoveTo(double position);
  // Ends the gesture, if it began.
  void End();
  bool IsOpen() const { return open; }
  ParamLink& Link() const { return link; }

  // A gesture of one change.
  static void Set(ParamLink& link, double position);
  // Several parameters changed as one edit (a factory setting): a gesture for each, all set
  // under one hold of the instance lock so that no block runs with only some of them, the
  // host told of each change once the lock is released and each knob shown. The links are of
  // one plug-in; at most kMaxTogether of them.
  static constexpr int32_t kMaxTogether = 8;
  static void SetTogether(ParamLink* const* links, const double* positions, int32_t count);

private:
  ParamLink& link;
  bool open = false;
};
