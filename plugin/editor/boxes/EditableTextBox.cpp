#include "plugin/editor/boxes/EditableTextBox.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/DecimalText.h"
#include "core/IPluginBase.h"
#include "platform/cairo/vcairo_text_painter.h"
#include "platform/graphics/IGraphics.h"
#include "plugin/editor/ParamGesture.h"
#include "plugin/editor/boxes/BoxFace.h"
#include "plugin/editor/boxes/FormatValueText.h"

namespace
{

bool IsNumberChar(char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); }

// The longest decimal number at the start of text (no sign; digits and at most one point),
// as the C library's conversion reads it, but independent of the process locale.
double LeadingNumber(const char* begin, const char* end)
{
  double value = 0.0;
  const auto r = std::from_chars(begin, end, value, std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range)
  {
    // Too large or too small for a double: a non-zero digit before the point means too large.
    const char* point = std::find(begin, end, '.');
    return std::any_of(begin, point, [](char c) { return c >= '1' && c <= '9'; })
               ? std::numeric_limits<double>::infinity()
               : 0.0;
  }
  return r.ec == std::errc() ? value : 0.0;
}

}  // namespace

std::string EditableTextBox::Text() { return std::string(CurrentText()); }

EditableTextBox::EditableTextBox(IPluginBase* plug, vcairo_context* context, IRECT rect,
                                 ParamLink& link_)
    : IControl(plug, rect),
      vcairo_gui(context, this),
      ViewRect(ViewRectOf(rect)),
      entryStyle(13, IColor(255, 255, 127, 0), "Futura", IText::kStyleNormal, IText::kAlignCenter,
                 0, IText::kQualityAntiAliased, entryBackgroundColor, entryTextColor),
      plugin(plug),
      link(link_),
      textPainter(std::make_unique<vcairo_text_painter>(context))
{}

EditableTextBox::~EditableTextBox() = default;

void EditableTextBox::SetDisplayValue(double value) { link.shownValue.Feed(value); }

const char* EditableTextBox::CurrentText()
{
  double value = link.shownValue.Take();
  if (textValid && value == textValue)
    return text;
  textValue = value;
  textValid = true;
  // The text cuts its decimals: a value a host's 32-bit float left just below a step of the
  // text (1.9999999 ms for 2) reads as that step.
  value = NearestDecimalWithin(value, decimals,
                               FloatPositionNoise(link.MaxValue() - link.MinValue()));
  const size_t n = FormatValueText(value, decimals, text, sizeof text);
  std::snprintf(text + n, sizeof text - n, "%s", suffix.c_str());
  return text;
}

void EditableTextBox::HandleMouseDown(int, int, const IMouseMod&)
{
  IGraphics* graphics = plugin ? plugin->GetGUI() : nullptr;
  if (!graphics)
    return;
  const IRECT entryRect = TruncatedRect({left + 10, top - 3, right - 9, bottom});
  // A field of another control may still be open; then none opens here, and the value text
  // must stay visible.
  const bool fieldWasOpen = graphics->TextEntryActive();
  graphics->CreateTextEntry(this, &entryStyle, &entryRect, "", nullptr);
  if (!fieldWasOpen && graphics->TextEntryActive())
  {
    editing = true;
    // The value text is wider than the field: the whole box is repainted without it.
    textChanged.store(true, std::memory_order_relaxed);
  }
}

bool EditableTextBox::ParseEnteredText(const char* typed, double* value)
{
  if (!typed || !IsNumberChar(typed[0]))
    return false;
  size_t length = 0;
  while (IsNumberChar(typed[length]))
    ++length;
  const char* begin = typed;
  const char* end = typed + length;

  const auto count = [&](char c) { return std::count(begin, end, c); };
  const auto onlyFirst = [&](char c) { return std::find(begin + 1, end, c) == end; };
  if (count('-') > 1 || !onlyFirst('-') || count('+') > 1 || !onlyFirst('+') || count('.') > 1)
    return false;

  const bool negative = *begin == '-';
  if (*begin == '-' || *begin == '+')
    ++begin;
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
  editing = false;
  textChanged.store(true, std::memory_order_relaxed);
}

// Framed like a drag, so that a host in touch-automation mode latches the typed value.
void EditableTextBox::CommitTypedValue(double v)
{
  const double value = link.Limit(v);
  SetDisplayValue(value);
  ParamGesture::Set(link, link.PositionOf(value));
}

bool EditableTextBox::Draw(IGraphics*)
{
  cairo_t* cr = get_cairo();
  if (!cr)
    return false;
  begin_draw();
  PaintBoxFill(cr, *this, backgroundColor);
  if (!editing)  // the text field stands over the box while it is typed into
    PaintBoxText(cr, *textPainter, *this, CurrentText(), textColor, textSize);
  end_draw();
  return true;
}

void EditableTextBox::CommitValue(bool changed)
{
  textChanged.store(changed, std::memory_order_relaxed);
}

void EditableTextBox::ConsumeDirty()
{
  textChanged.store(false, std::memory_order_relaxed);
  IControl::ConsumeDirty();
}

bool EditableTextBox::NeedsRedraw()
{
  if (textChanged.load(std::memory_order_relaxed))
    return true;
  return !(textValid && link.shownValue.Take() == textValue);
}
