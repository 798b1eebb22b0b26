/*
 * Defines parameters, maps their values to and from normalised positions through a shape exponent,
 * and writes values as text. Each Define variant goes through Define, which fixes the kind only
 * once, then sets the kind's range and step; DefineDouble also derives decimals from the step.
 * SetFromNormalized maps a position through the shape, rounds non-double kinds to the step and
 * keeps the old value on NaN. FormatValue snaps near-whole values, then picks a display text, a
 * whole number or a fixed-decimal text.
 */
#include "core/IParam.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/DecimalText.h"

namespace
{

// snprintf cuts longer text to capacity - 1 bytes and terminates it; a null text becomes empty.
void CopyText(char* out, size_t capacity, const char* text)
{
  std::snprintf(out, capacity, "%s", text ? text : "");
}

// The value cut towards zero, when it is an int32; false for NaN and out-of-range values,
// which no display text can stand for.
bool TruncatedInt(double v, int32_t* out)
{
  const double t = std::trunc(v);
  // The negated test also rejects NaN, for which both comparisons are false; 3.9 gives 3 and -3.9
  // gives -3.
  if (!(t >= static_cast<double>(INT32_MIN) && t <= static_cast<double>(INT32_MAX)))
    return false;
  *out = static_cast<int32_t>(t);
  return true;
}

}  // namespace

void IParam::SetTexts(const char* newName, const char* newLabel, const char* newGroup)
{
  CopyText(name, sizeof name, newName);
  CopyText(label, sizeof label, newLabel);
  CopyText(group, sizeof group, newGroup);
}

void IParam::Define(int32_t newKind, const char* newName, const char* newLabel,
                    const char* newGroup, double defaultVal, double newMin, double newMax,
                    double newStep)
{
  if (kind == kTypeNone)
    kind = newKind;
  SetTexts(newName, newLabel, newGroup);
  value = defaultVal;
  defaultValue = defaultVal;
  min = newMin;
  max = newMax;
  step = newStep;
  // Zero decimals make integer kinds print whole numbers; DefineDouble recomputes this afterwards.
  displayPrecision = 0;
}

void IParam::DefineBool(const char* newName, bool defaultVal, const char* newLabel,
                        const char* newGroup)
{
  // Range 0..1 with step 1, so the only positions are the two texted values.
  Define(kTypeBool, newName, newLabel, newGroup, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0);
  shape = 1.0;
  AddDisplayText(0, "off");
  AddDisplayText(1, "on");
}

void IParam::DefineInt(const char* newName, int32_t defaultVal, int32_t newMin, int32_t newMax,
                       const char* newLabel, const char* newGroup)
{
  // The range is at least one wide: newMin 5 and newMax 5 give max 6.
  Define(kTypeInt, newName, newLabel, newGroup, defaultVal, newMin,
         std::max(static_cast<double>(newMin) + 1.0, static_cast<double>(newMax)), 1.0);
  shape = 1.0;
}

void IParam::DefineEnum(const char* newName, int32_t defaultVal, int32_t count,
                        const char* newLabel, const char* newGroup)
{
  // The values are 0..count-1: count 4 gives max 3, and count 1 still gives 0..1.
  Define(kTypeEnum, newName, newLabel, newGroup, defaultVal, 0.0,
         std::max(1.0, static_cast<double>(count) - 1.0), 1.0);
  shape = 1.0;
}

void IParam::DefineDouble(const char* newName, double defaultVal, double newMin, double newMax,
                          double newStep, const char* newLabel, const char* newGroup,
                          double newShape)
{
  Define(kTypeDouble, newName, newLabel, newGroup, defaultVal, newMin,
         std::max(newMin + newStep, newMax), newStep);
  // A shape of 0 keeps the one set before.
  SetShapeExponent(newShape);

  // Decimals from the step. The running product is kept on purpose: 0.07 * 10 * 10 is not
  // exactly 7, so such a step ends at the cap of 6.
  if (std::floor(newStep) != newStep)
  {
    // For example, step 0.25 gives x = 2.5, which is not whole, so precision becomes 2 and x
    // becomes 25, which ends the loop.
    displayPrecision = 1;
    double x = newStep * 10.0;
    while (std::floor(x) != x && displayPrecision < 6)
    {
      ++displayPrecision;
      x *= 10.0;
    }
  }
}

void IParam::AddDisplayText(int32_t v, const char* text)
{
  DisplayText entry{};
  entry.value = v;
  CopyText(entry.text, sizeof entry.text, text);
  // Entries are appended; lookups return the first entry with a matching value or text.
  displayTexts.push_back(entry);
}

void IParam::SetShapeExponent(double newShape)
{
  if (newShape != 0.0)
    shape = newShape;
}

void IParam::SetFromNormalized(double x)
{
  double v = ValueFromNormalized(x);
  // For example, an int with range 0..10 at position 0.34 gives 3.4, and floor(3.9) gives 3.
  if (kind != kTypeDouble && step != 0.0)
    v = std::floor(v / step + 0.5) * step;
  v = std::min(v, max);
  // A NaN (a NaN from the host, or a negative position under a fractional shape) would
  // poison every consumer of the value; keep the previous one instead.
  if (std::isnan(v))
    return;
  value = v;
}

void IParam::SetValue(double v) { value = v < min ? min : std::min(max, v); }

double IParam::NormalizeValue(double v) const
{
  v = v < min ? min : std::min(max, v);
  if (!(max > min))
    return 0.0;
  // This inverts ValueFromNormalized: with range 0..100 and shape 2, the value 25 gives 0.25^0.5 =
  // 0.5, and 100 * 0.5^2 gives 25 back.
  return std::pow((v - min) / (max - min), 1.0 / shape);
}

double IParam::NormalizedValue() const { return NormalizeValue(value); }

double IParam::ValueFromNormalized(double x) const
{
  return (max - min) * std::pow(x, shape) + min;
}

double IParam::GainFromDecibels() const { return std::exp(value * 0.1151292546497); }

void IParam::ValueBounds(double* outMin, double* outMax) const
{
  if (outMin)
    *outMin = min;
  if (outMax)
    *outMax = max;
}

void IParam::FormatValue(double v, bool isNormalised, char* out, bool useDisplayTexts,
                         size_t capacity) const
{
  if (!out || capacity == 0)
    return;
  if (isNormalised)
    v = ValueFromNormalized(v);

  // Whole-number texts cut the value: one that a host's 32-bit float moved just below a whole
  // number reads as that number. The value itself is left as it is.
  int32_t asInt = 0;
  // For range 0..10 and shape 1, the tolerance is about 1.19e-6, so 1.9999999 becomes 2.
  const double whole = NearestDecimalWithin(v, 0,
                                            FloatPositionNoise(max - min) * std::max(1.0, shape));
  // A bool at 0.9999999 snaps to 1 and reads "on".
  if (useDisplayTexts && !displayTexts.empty() && TruncatedInt(whole, &asInt))
  {
    const char* text = DisplayTextFor(asInt);
    // An empty text means no entry for that value, so the number is written instead.
    if (text[0] != '\0')
    {
      CopyText(out, capacity, text);
      return;
    }
  }

  if (negateDisplay)
    v = -v;

  if (displayPrecision == 0)
  {
    // The snapped value is used, so the sign flip applies to it as well; values outside int32 go
    // through %.0f.
    const double shown = negateDisplay ? -whole : whole;
    if (TruncatedInt(shown, &asInt))
      std::snprintf(out, capacity, "%d", asInt);
    else
      std::snprintf(out, capacity, "%.0f", std::trunc(shown));
  }
  else
  {
    // FormatDecimal writes a point for the decimals whatever the process locale.
    FormatDecimal(out, capacity, v, displayPrecision);
  }
}

const char* IParam::DisplayTextFor(int32_t v) const
{
  for (const DisplayText& entry : displayTexts)
    if (entry.value == v)
      return entry.text;
  return "";
}

const char* IParam::UnitLabel() const
{
  int32_t asInt = 0;
  // When the current value shows a display text, the unit label is dropped so that it does not
  // follow a word such as "on".
  if (!displayTexts.empty() && TruncatedInt(value, &asInt) && DisplayTextFor(asInt)[0] != '\0')
    return "";
  return label;
}

const char* IParam::DisplayTextAt(int32_t index, int32_t* outValue) const
{
  if (index < 0 || index >= DisplayTextCount())
    return "";
  const DisplayText& entry = displayTexts[static_cast<size_t>(index)];
  if (outValue)
    *outValue = entry.value;
  return entry.text;
}

bool IParam::ValueForDisplayText(const char* text, int32_t* outValue) const
{
  if (!text)
    return false;
  for (const DisplayText& entry : displayTexts)
  {
    // The comparison is exact and case-sensitive, and the first matching entry wins.
    if (std::strcmp(entry.text, text) == 0)
    {
      if (outValue)
        *outValue = entry.value;
      return true;
    }
  }
  return false;
}
