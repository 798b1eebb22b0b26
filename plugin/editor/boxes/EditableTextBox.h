#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cairo/vcairo_gui.h"
#include "platform/graphics/IColor.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IText.h"
#include "plugin/editor/Palette.h"
#include "plugin/editor/ParamLink.h"
#include "plugin/editor/ViewRect.h"

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// The value box under a knob: shows its parameter's value with a fixed number of decimals
// and a unit suffix, and opens a text field on a click; a typed number is clamped to the
// parameter's range and set through the plug-in.
//
// Threads: the parameter-change hook feeds the new value to the link's shown value
// (ShownValue) on whichever thread changed the parameter (the audio thread, when the host
// plays automation); that store is all a change costs there. The box takes it and formats the
// text on the editor's thread, when it draws and only when the value moved, and asks for a
// redraw when it sees the shown value differ from the one it formatted.
class EditableTextBox : public IControl, public vcairo_gui, public ViewRect
{
public:
  // Shows and sets the parameter of `link`, which outlives the box.
  EditableTextBox(IPluginBase* plug, vcairo_context* context, IRECT rect, ParamLink& link);
  ~EditableTextBox() override;

  void HandleMouseDown(int x, int y, const IMouseMod& mod) override;
  bool Draw(IGraphics* graphics) override;
  void TakeEnteredText(const char* typed) override;
  void CommitValue(bool changed) override;
  bool NeedsRedraw() override;
  // A redraw pass drew the box for what it asked: the request is answered.
  void ConsumeDirty() override;

  // The value to show, from any thread: stored in the link; the text follows at the next
  // drawing.
  void SetDisplayValue(double value);
  // Limits v to the parameter's range and sets the parameter to it as one edit
  // (ParamGesture), the knob shown; shows the value.
  void CommitTypedValue(double v);

  // The typed-text rule: a leading run of digits, signs and points with at most one sign,
  // at its start, and at most one point. Answers false for a text to ignore; otherwise the
  // number at the start of the run (0 when there is none, as for a lone sign or point).
  static bool ParseEnteredText(const char* typed, double* value);

  // The text for the value shown now: the value with `decimals` decimals, then `suffix`.
  // The editor's thread.
  std::string Text();
  bool IsEditing() const { return editing; }
  ParamLink& Link() const { return link; }

  // Value texts are at most a few dozen characters; longer ones are cut.
  static constexpr size_t kTextCapacity = 64;

  // Set by the plug-in constructor right after construction.
  double textSize = 11.0;
  palette::Colour backgroundColor{0.3, 0.3, 0.3, 1.0};
  palette::Colour textColor{0.8, 0.8, 0.8, 1.0};
  int32_t decimals = 2;
  std::string suffix;
  // The text field's style: transparent field, light text, centred, in the editor's font.
  IColor entryBackgroundColor{0, 255, 255, 255};
  IColor entryTextColor{255, 204, 204, 204};
  IText entryStyle;

private:
  // The text for the link's current value, formatted again only when the value moved.
  const char* CurrentText();

  std::atomic<bool> textChanged{true};  // a redraw asked for other than by a new value
  bool editing = false;
  // The editor thread's text, and the value it was formatted for.
  char text[kTextCapacity] = "No Text";
  double textValue = 0.0;
  bool textValid = false;
  IPluginBase* plugin;
  ParamLink& link;
  std::unique_ptr<vcairo_text_painter> textPainter;
};
