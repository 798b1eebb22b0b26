#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IColor.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IText.h"
#include "platform/graphics/TripleBuffer.h"
#include "plugin/editor/ParamLink.h"
#include "plugin/editor/ViewRect.h"

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// The value box under a knob: shows its parameter's value with a fixed number of decimals
// and a unit suffix, and opens a text field on a click; a typed number is clamped to the
// parameter's range and set through the plug-in.
//
// Threads: SetDisplayValue runs inside the parameter-change hook on whichever thread changes
// the parameter, while drawing reads the text on the editor's thread without the plug-in's
// lock. The text is therefore published as a finished snapshot (TripleBuffer): drawing never
// blocks a writer and never sees half a text, and writers allocate nothing.
class EditableTextBox : public IControl, public vcairo_gui, public ViewRect
{
public:
  EditableTextBox(IPluginBase* plug, vcairo_context* context, IRECT rect);
  ~EditableTextBox() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  void TakeEnteredText(const char* typed) override;
  void CommitValue(bool changed) override;
  bool NeedsRedraw() override;

  // text := the value with `decimals` decimals, then `suffix`; asks for a redraw.
  void SetDisplayValue(double value);
  // Clamps v to the link's range, sets the parameter through the plug-in, moves the knob
  // and shows the value.
  void CommitTypedValue(double v);

  // The typed-text rule: a leading run of digits, signs and points with at most one sign,
  // at its start, and at most one point. Answers false for a text to ignore; otherwise the
  // number at the start of the run (0 when there is none, as for a lone sign or point).
  static bool ParseEnteredText(const char* typed, double* value);

  // A copy of the text shown now; the editor's thread (the text's one reader).
  std::string Text() const;
  bool IsEditing() const { return editing; }

  // Value texts are at most a few dozen characters; longer ones are cut.
  static constexpr size_t kTextCapacity = 64;

  // Set by the plug-in constructor right after construction.
  double textSize = 11.0;
  std::array<double, 4> backgroundColor{0.3, 0.3, 0.3, 1.0};  // r, g, b, a
  std::array<double, 4> textColor{0.8, 0.8, 0.8, 1.0};
  int32_t decimals = 2;
  ParamLink* link = nullptr;
  std::string suffix;
  // The text field's style: transparent field, light text, centred, in the editor's font.
  IColor entryBackgroundColor{0, 255, 255, 255};
  IColor entryTextColor{255, 204, 204, 204};
  IText entryStyle;

private:
  using TextSlot = std::array<char, kTextCapacity>;
  static TextSlot MakeText(const char* initial);

  std::mutex writers;  // the hook and a typed value may publish at the same time
  mutable TripleBuffer<TextSlot> text{MakeText("No Text")};
  std::atomic<bool> textChanged{true};
  bool editing = false;
  IPluginBase* plugin;
  std::unique_ptr<vcairo_text_painter> textPainter;
};
