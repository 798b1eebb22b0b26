#pragma once

// The mouse buttons and keyboard modifiers of a mouse event: left and right button,
// shift, control, alt.
struct IMouseMod
{
  bool L = false, R = false, S = false, C = false, A = false;

  IMouseMod() = default;
  IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a)
  {}
};
