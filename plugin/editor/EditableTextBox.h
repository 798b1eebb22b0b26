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

class IPluginBase;
class vcairo_context;
class vcairo_text_painter;

// Ties one parameter to its knob with the parameter's range, so that an editing control can
// set the parameter from a value in parameter units. The plug-in constructor fills one per
// parameter; value boxes and the preset menu write value and normalised on the editor's
// thread while the parameter-change hook writes value on the host's, so both are atomic.
struct ParamLink
{
  IPluginBase* plugin = nullptr;          // whose SetParameterFromGUI is called
  int32_t paramIndex = 0;
  IControl* knob = nullptr;               // told the new normalised value
  std::atomic<double> value{0.0};         // parameter units
  std::atomic<double> normalised{0.0};    // (value - minValue) / (maxValue - minValue)
  double minValue = 0.0;
  double maxValue = 1.0;
};

// The value box under a knob: shows its parameter's value with a fixed number of decimals
// and a unit suffix, and opens a text field on a click; a typed number is clamped to the
// parameter's range and set through the plug-in.
//
// Threads: SetDisplayValue runs inside the parameter-change hook on whichever thread changes
// the parameter, while drawing reads the text on the editor's thread without the plug-in's
// lock. The text is therefore published through a small sequence-locked buffer: a reader
// never blocks a writer, and writers allocate nothing.
class EditableTextBox : public IControl, public vcairo_gui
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

  // A copy of the text shown now; any thread.
  std::string Text() const { return text.Load(); }
  bool IsEditing() const { return editing; }

  // Value texts are at most a few dozen characters; longer ones are cut.
  static constexpr size_t kTextCapacity = 64;

  // Set by the plug-in constructor right after construction.
  double top, left, bottom, right;
  double width, height;
  double textSize = 11.0;
  std::array<double, 4> backgroundColor{0.3, 0.3, 0.3, 1.0};   // r, g, b, a
  std::array<double, 4> textColor{0.8, 0.8, 0.8, 1.0};
  int32_t decimals = 2;
  ParamLink* link = nullptr;
  std::string suffix;
  // The text field's style: transparent field, light text, centred, in the editor's font.
  IColor entryBackgroundColor{0, 255, 255, 255};
  IColor entryTextColor{255, 204, 204, 204};
  IText entryStyle;

private:
  // A short text published whole: writers are serialised among themselves and bump the
  // sequence around their store; a reader retries while a store overlaps its copy.
  class PublishedText
  {
  public:
    explicit PublishedText(const char* initial) { Store(initial); }
    void Store(const char* value);
    std::string Load() const;
    size_t Load(char* out, size_t capacity) const;

  private:
    static constexpr size_t kWords = kTextCapacity / sizeof(uint64_t);
    std::mutex writers;
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint64_t>, kWords> words{};
  };

  PublishedText text{"No Text"};
  std::atomic<bool> textChanged{true};
  bool editing = false;
  IPluginBase* plugin;
  std::unique_ptr<vcairo_text_painter> textPainter;
};
