/*
 * A value box that shows a parameter's text and accepts typed values. SetDisplayValue formats a
 * value with its suffix and publishes it through PublishedText, a sequence-counted word buffer
 * that Draw reads back without taking the writers' lock. A click opens the host's text field.
 * TakeEnteredText parses what was typed, and CommitTypedValue clamps it to the linked parameter's
 * range and passes it to the plugin, the knob and the display. textChanged is the redraw hint that
 * NeedsRedraw reports.
 */
#include "plugin/editor/EditableTextBox.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <thread>

#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/FormatValueText.h"

namespace
{

// Signs count as number characters, so the scanned run may hold them anywhere; ParseEnteredText
// rejects any sign after the first character.
bool IsNumberChar(char c)
{
  return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

// The longest decimal number at the start of text (no sign; digits and at most one point),
// as the C library's conversion reads it, but independent of the process locale.
double LeadingNumber(const char* begin, const char* end)
{
  double value = 0.0;
  // Reads the unsigned run without an exponent, so "007.50" gives 7.5. An empty run, or a lone
  // point, fails and gives 0.
  const auto r = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: a non-zero digit before the point means too large.
    const char* point = std::find(begin, end, '.');
    // For example, a 1 followed by 400 zeros gives infinity, while a point followed by 400 zeros
    // and then a 1 gives 0.
    return std::any_of(begin, point, [](char c) { return c >= '1' && c <= '9'; })
             ? std::numeric_limits<double>::infinity()
             : 0.0;
  }
  return r.ec == std::errc() ? value : 0.0;
}

} // namespace

void EditableTextBox::PublishedText::Store(const char* value)
{
  // Text longer than kTextCapacity - 1 bytes is cut; the zero-filled packed array supplies the
  // bytes after it.
  std::array<uint64_t, kWords> packed{};
  char* bytes = reinterpret_cast<char*>(packed.data());
  const size_t n = value ? strnlen(value, kTextCapacity - 1) : 0;
  std::memcpy(bytes, value ? value : "", n);

  // Release stores on the words (rather than a fence) order the odd sequence before them;
  // a reader that sees any new word then also sees the sequence move.
  std::lock_guard<std::mutex> lock(writers);
  const uint32_t s = sequence.load(std::memory_order_relaxed);
  // An odd sequence marks a store in progress, so readers wait for it to finish.
  sequence.store(s + 1, std::memory_order_relaxed);
  for (size_t i = 0; i < kWords; ++i)
    words[i].store(packed[i], std::memory_order_release);
  sequence.store(s + 2, std::memory_order_release);
}

size_t EditableTextBox::PublishedText::Load(char* out, size_t capacity) const
{
  std::array<uint64_t, kWords> packed{};
  for (;;) {
    const uint32_t before = sequence.load(std::memory_order_acquire);
    // A reader that sees an odd sequence has caught a writer mid-store and tries again.
    if (before & 1u) {
      std::this_thread::yield();
      continue;
    }
    for (size_t i = 0; i < kWords; ++i)
      packed[i] = words[i].load(std::memory_order_acquire);
    // A sequence that moved during the copy (for example 4 before and 6 after) means the words may
    // mix two stores, so the copy is redone.
    if (sequence.load(std::memory_order_relaxed) == before)
      break;
  }
  const char* bytes = reinterpret_cast<const char*>(packed.data());
  const size_t length = strnlen(bytes, kTextCapacity);
  if (!out || capacity == 0)
    return 0;
  // The output is cut to capacity - 1 bytes and is always NUL-terminated.
  const size_t n = std::min(length, capacity - 1);
  std::memcpy(out, bytes, n);
  out[n] = '\0';
  return n;
}

std::string EditableTextBox::PublishedText::Load() const
{
  char buffer[kTextCapacity];
  const size_t n = Load(buffer, sizeof buffer);
  return std::string(buffer, n);
}

EditableTextBox::EditableTextBox(IPluginBase* plug, vcairo_context* context, IRECT rect)
  : IControl(plug, rect),
    vcairo_gui(context, this),
    top(rect.T),
    left(rect.L),
    bottom(rect.B),
    right(rect.R),
    width(rect.W()),
    height(rect.H()),
    entryStyle(13, IColor(255, 255, 127, 0), "Futura", IText::kStyleNormal, IText::kAlignCenter, 0,
               IText::kQualityAntiAliased, entryBackgroundColor, entryTextColor),
    plugin(plug),
    textPainter(std::make_unique<vcairo_text_painter>(context))
{
}

EditableTextBox::~EditableTextBox() = default;

void EditableTextBox::SetDisplayValue(double value)
{
  char buffer[kTextCapacity];
  const size_t n = FormatValueText(value, decimals, buffer, sizeof buffer);
  // The suffix follows the formatted digits, and snprintf cuts it to fit the buffer.
  std::snprintf(buffer + n, sizeof buffer - n, "%s", suffix.c_str());
  text.Store(buffer);
  // This flag is only a redraw hint; the text itself travels through the sequence counter.
  textChanged.store(true, std::memory_order_relaxed);
}

void EditableTextBox::HandleMouseDown(int, int, const IMouseMod&)
{
  IGraphics* graphics = plugin ? plugin->GetGUI() : nullptr;
  if (!graphics)
    return;
  // Inset from the box: with L 100, R 160, T 20 and B 40, the field spans 110 to 151 across and 17
  // to 40 down.
  const IRECT entryRect(static_cast<int>(left + 10), static_cast<int>(top - 3),
                        static_cast<int>(right - 9), static_cast<int>(bottom));
  // A field of another control may still be open; then none opens here, and the value text
  // must stay visible.
  const bool fieldWasOpen = graphics->TextEntryActive();
  graphics->CreateTextEntry(this, &entryStyle, &entryRect, "", nullptr);
  // editing is set only when this call opened a field; Draw hides the value text while it is set.
  if (!fieldWasOpen && graphics->TextEntryActive())
    editing = true;
}

bool EditableTextBox::ParseEnteredText(const char* typed, double* value)
{
  // Text after the leading run is ignored, so "12dB" reads as 12, while "dB" is refused.
  if (!typed || !IsNumberChar(typed[0]))
    return false;
  size_t length = 0;
  while (IsNumberChar(typed[length]))
    ++length;
  const char* begin = typed;
  const char* end = typed + length;

  const auto count = [&](char c) { return std::count(begin, end, c); };
  const auto onlyFirst = [&](char c) { return std::find(begin + 1, end, c) == end; };
  // A sign is allowed only in first place, and at most one point: "1-2", "--1" and "1.2.3" are all
  // refused.
  if (count('-') > 1 || !onlyFirst('-') || count('+') > 1 || !onlyFirst('+') || count('.') > 1)
    return false;

  const bool negative = *begin == '-';
  if (*begin == '-' || *begin == '+')
    ++begin;
  // A lone sign reads as 0, so "-" gives -0.
  const double magnitude = LeadingNumber(begin, end);
  if (value)
    *value = negative ? -magnitude : magnitude;
  return true;
}

void EditableTextBox::TakeEnteredText(const char* typed)
{
  double value = 0.0;
  if (ParseEnteredText(typed, &value))
    CommitTypedValue(value);
  // Editing ends, and a redraw is requested, whether or not the text parsed.
  editing = false;
  textChanged.store(true, std::memory_order_relaxed);
}

void EditableTextBox::CommitTypedValue(double v)
{
  if (!link)
    return;
  const double min = link->minValue;
  const double max = link->maxValue;
  double value, normalised;
  // Inside the range the value is normalised linearly: with min -60, max 0 and v -15, normalised
  // is 0.75. Any other v that is not below min, including NaN and infinity, takes max.
  if (v >= min && v <= max) {
    value = v;
    normalised = max > min ? (v - min) / (max - min) : 0.0;
  } else if (v < min) {
    value = min;
    normalised = 0.0;
  } else {
    value = max;
    normalised = 1.0;
  }
  link->value.store(value, std::memory_order_relaxed);
  link->normalised.store(normalised, std::memory_order_relaxed);
  if (link->plugin)
    link->plugin->SetParameterFromGUI(link->paramIndex, normalised);
  if (link->knob)
    link->knob->ShowParameterValue(normalised);
  // The display shows the clamped value, not the text as typed.
  SetDisplayValue(value);
}

bool EditableTextBox::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  cairo_set_source_rgba(cr, backgroundColor[0], backgroundColor[1], backgroundColor[2], backgroundColor[3]);
  cairo_rectangle(cr, left, top, width, height);
  cairo_fill(cr);
  // While the field is open only the background is drawn beneath it.
  if (!editing) {
    char shown[kTextCapacity];
    // Load returns a snapshot from a single store even while SetDisplayValue runs.
    text.Load(shown, sizeof shown);
    cairo_set_source_rgba(cr, textColor[0], textColor[1], textColor[2], textColor[3]);
    textPainter->draw_text(cr, shown,
                           IRECT(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                                 static_cast<int>(bottom)),
                           vcairo_text_painter::kCentre, vcairo_text_painter::kMiddle, textSize);
  }
  end_draw();
  return true;
}

void EditableTextBox::CommitValue(bool changed)
{
  // A false argument clears a pending redraw request.
  textChanged.store(changed, std::memory_order_relaxed);
}

bool EditableTextBox::NeedsRedraw()
{
  // Reading the flag does not clear it.
  return textChanged.load(std::memory_order_relaxed);
}
