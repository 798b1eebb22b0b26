#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/IParam.h"

namespace
{

std::string Format(const IParam& p, double v, bool normalised = false, bool texts = true,
                   size_t capacity = 32)
{
  char out[64];
  std::memset(out, 'x', sizeof out);
  p.FormatValue(v, normalised, out, texts, capacity);
  return out;
}

TEST(IParam, UndefinedParameterRoundsToItsUnitStep)
{
  IParam p;
  EXPECT_EQ(p.kind, IParam::kTypeNone);
  EXPECT_EQ(p.min, 0.0);
  EXPECT_EQ(p.max, 1.0);
  EXPECT_EQ(p.step, 1.0);
  EXPECT_EQ(p.shape, 1.0);
  p.SetFromNormalized(0.4);
  EXPECT_EQ(p.value, 0.0);
  p.SetFromNormalized(0.6);
  EXPECT_EQ(p.value, 1.0);
}

TEST(IParam, DisplayPrecisionFollowsTheStepsRunningProduct)
{
  struct Case
  {
    double step;
    int precision;
  };
  const Case cases[] = {{0.01, 2}, {0.1, 1}, {1.0, 0}, {0.25, 2}, {0.07, 6}, {1e-9, 6}, {2.0, 0}};
  for (const Case& c : cases)
  {
    IParam p;
    p.DefineDouble("x", 0, 0, 10, c.step);
    EXPECT_EQ(p.displayPrecision, c.precision) << "step " << c.step;
  }
}

TEST(IParam, DefineLimitsTheRangeButNotTheDefault)
{
  IParam d;
  d.DefineDouble("d", 5, 0, 0, 0.5);
  EXPECT_EQ(d.max, 0.5);
  EXPECT_EQ(d.value, 5.0);
  EXPECT_EQ(d.defaultValue, 5.0);

  IParam e;
  e.DefineEnum("e", 0, 1);
  EXPECT_EQ(e.min, 0.0);
  EXPECT_EQ(e.max, 1.0);

  IParam i;
  i.DefineInt("i", 3, 4, 2);
  EXPECT_EQ(i.max, 5.0);

  // Shape 0 keeps the previous shape; so does SetShapeExponent(0).
  IParam s;
  s.SetShapeExponent(3);
  s.DefineDouble("s", 0, 0, 1, 0.1, "", "", 0);
  EXPECT_EQ(s.shape, 3.0);
  s.SetShapeExponent(0);
  EXPECT_EQ(s.shape, 3.0);
}

TEST(IParam, FirstDefineFixesTheKind)
{
  IParam p;
  p.DefineInt("p", 0, 0, 10);
  p.DefineDouble("p", 0.5, 0, 1, 0.1);
  EXPECT_EQ(p.kind, IParam::kTypeInt);
  // Still an int parameter: normalised positions round to the step.
  p.SetFromNormalized(0.123);
  EXPECT_DOUBLE_EQ(p.value, 0.1);
  p.SetFromNormalized(0.46);
  EXPECT_DOUBLE_EQ(p.value, 0.5);
}

TEST(IParam, SetFromNormalizedRoundsEveryKindButDouble)
{
  IParam i;
  i.DefineInt("i", 0, 0, 10);
  const std::pair<double, double> intCases[] = {
      {0.55, 6}, {1.0, 10}, {0.04, 0}, {0.05, 1}, {1.2, 10}};
  for (auto [x, v] : intCases)
  {
    i.SetFromNormalized(x);
    EXPECT_EQ(i.value, v) << "x " << x;
  }

  IParam d;
  d.DefineDouble("d", 0, 0, 1, 0.1);
  d.SetFromNormalized(0.123);
  EXPECT_DOUBLE_EQ(d.value, 0.123);
  // Only an upper limit: positions below 0 are the caller's business.
  d.SetFromNormalized(-0.5);
  EXPECT_DOUBLE_EQ(d.value, -0.5);
}

TEST(IParam, NanPositionLeavesTheValue)
{
  IParam d;
  d.DefineDouble("d", 0.25, 0, 1, 0.01, "", "", 0.5);
  d.SetFromNormalized(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(d.value, 0.25);
  d.SetFromNormalized(-0.5);  // a fractional power of a negative number
  EXPECT_EQ(d.value, 0.25);
}

TEST(IParam, NormalisationClampsAndInvertsTheShape)
{
  IParam p;
  p.DefineDouble("Release", 50, 1, 300, 1, "ms", "", 2.0);
  EXPECT_EQ(p.NormalizeValue(-10), 0.0);
  EXPECT_EQ(p.NormalizeValue(1000), 1.0);
  for (double x : {0.0, 0.1, 0.5, 0.9, 1.0})
  {
    p.SetFromNormalized(x);
    EXPECT_NEAR(p.NormalizedValue(), x, 1e-12);
  }
  EXPECT_DOUBLE_EQ(p.ValueFromNormalized(0.5), 299 * 0.25 + 1);

  p.SetValue(-5);
  EXPECT_EQ(p.value, 1.0);
  p.SetValue(500);
  EXPECT_EQ(p.value, 300.0);

  IParam g;
  g.DefineDouble("Gain", 6, -24, 24, 0.01, "dB");
  EXPECT_NEAR(g.GainFromDecibels(), std::pow(10.0, 6.0 / 20.0), 1e-9);
}

TEST(IParam, NumericDisplayTexts)
{
  IParam step1;
  step1.DefineDouble("a", 0, -10, 10, 1);
  IParam tenth;
  tenth.DefineDouble("t", 0, -36, 0, 0.1);
  struct Case
  {
    const IParam* p;
    double v;
    const char* text;
  };
  const Case cases[] = {
      {&step1, 2.7, "2"},
      {&step1, -2.7, "-2"},
      {&tenth, -6, "-6.0"},
      {&step1, 1e20, "100000000000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(*c.p, c.v), c.text) << c.v;

  EXPECT_EQ(Format(tenth, 0.5, true), "-18.0");  // normalised input

  IParam negated;
  negated.DefineDouble("n", 3, 0, 10, 0.1);
  negated.AddDisplayText(3, "three");
  negated.AddDisplayText(4, "");
  negated.negateDisplay = true;
  EXPECT_EQ(Format(negated, 3), "three");  // texts are looked up with the plain value
  EXPECT_EQ(Format(negated, 4), "-4.0");   // an empty text falls through to the number
  EXPECT_EQ(Format(negated, 3, false, false), "-3.0");
}

// Hosts keep normalised positions as 32-bit floats, so a whole value may come back a hair
// below itself. Whole-number texts read it as that number; values that are really below it,
// and texts with decimals (which round), are as before.
TEST(IParam, WholeTextsReadThroughFloatNoise)
{
  IParam release;
  release.DefineDouble("r", 50, 1, 300, 1);
  IParam offset;
  offset.DefineDouble("o", 0, -48, 48, 1);
  IParam counted;
  counted.DefineInt("c", 0, 0, 400);
  counted.AddDisplayText(2, "two");
  struct Case
  {
    const IParam* p;
    double v;
    const char* text;
  };
  const Case cases[] = {
      {&release, 1.99999999, "2"}, {&release, 2.0000001, "2"},    {&release, 1.99, "1"},
      {&release, 1.9999, "1"},     {&release, 299.999995, "300"}, {&offset, -2.9999999, "-3"},
      {&offset, -0.0000001, "0"},  {&offset, -2.7, "-2"},         {&counted, 1.99999999, "two"},
      {&counted, 1.9, "1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(*c.p, c.v), c.text) << c.v;

  // Every whole value of a 1 to 300 range, through a float position and back.
  for (int v = 1; v <= 300; ++v)
  {
    const float position = static_cast<float>((v - 1) / 299.0);
    EXPECT_EQ(Format(release, position, true), std::to_string(v)) << v;
  }
}

TEST(IParam, FormatValueStaysInsideItsBuffer)
{
  IParam p;
  p.DefineDouble("p", 0, -1e300, 1e300, 0.000001);
  char out[40];
  std::memset(out, 'x', sizeof out);
  p.FormatValue(1e300, false, out, true);  // 300 digits and 6 decimals
  EXPECT_EQ(std::strlen(out), 31u);
  EXPECT_EQ(out[32], 'x');

  EXPECT_EQ(Format(p, 123.5, false, true, 4), "123");
  p.FormatValue(1, false, nullptr, true);  // no buffer: nothing written, no fault
}

TEST(IParam, NumericTextsIgnoreTheProcessLocale)
{
  // Hosts may switch LC_NUMERIC to a decimal comma; hosts and controls still get a point.
  IParam p;
  p.DefineDouble("p", 0, -100, 100, 0.01);
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string texts[] = {Format(p, -6.5), Format(p, 0.125), Format(p, 1e300, false, true, 8)};
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(texts[0], "-6.50");
  EXPECT_EQ(texts[1], "0.12");     // an exact tie goes to the even digit, as printf rounds it
  EXPECT_EQ(texts[2], "1000000");  // cut to the buffer like snprintf
}

TEST(IParam, BoolTextsAndUnitLabel)
{
  IParam b;
  b.DefineBool("Hold", false, "unit");
  EXPECT_EQ(Format(b, 0), "off");
  EXPECT_EQ(Format(b, 1), "on");
  EXPECT_EQ(Format(b, 1.9), "on");
  EXPECT_EQ(Format(b, 0, false, false), "0");
  EXPECT_EQ(Format(b, 1, false, false), "1");
  EXPECT_STREQ(b.UnitLabel(), "");
  b.value = 1;
  EXPECT_STREQ(b.UnitLabel(), "");

  IParam d;
  d.DefineDouble("d", 0, 0, 10, 1, "ms");
  d.AddDisplayText(0, "");
  EXPECT_STREQ(d.UnitLabel(), "ms");  // an empty text does not hide the unit
  d.value = 5;
  EXPECT_STREQ(d.UnitLabel(), "ms");
}

TEST(IParam, DisplayTextLookups)
{
  IParam e;
  e.DefineEnum("Mode", 0, 3);
  e.AddDisplayText(0, "L");
  e.AddDisplayText(1, "R");
  e.AddDisplayText(2, "R");
  int32_t v = -7;
  EXPECT_TRUE(e.ValueForDisplayText("R", &v));
  EXPECT_EQ(v, 1);
  v = -7;
  EXPECT_FALSE(e.ValueForDisplayText("r", &v));
  EXPECT_FALSE(e.ValueForDisplayText(nullptr, &v));
  EXPECT_EQ(v, -7);

  EXPECT_EQ(e.DisplayTextCount(), 3);
  EXPECT_STREQ(e.DisplayTextAt(2, &v), "R");
  EXPECT_EQ(v, 2);
  EXPECT_STREQ(e.DisplayTextAt(3, &v), "");
  EXPECT_STREQ(e.DisplayTextAt(-1, nullptr), "");
  EXPECT_STREQ(e.DisplayTextFor(5), "");
}

TEST(IParam, LongTextsAreCutAndTerminated)
{
  const std::string longText(200, 'n');
  IParam p;
  p.DefineDouble(longText.c_str(), 0, 0, 1, 0.1, longText.c_str(), longText.c_str());
  p.AddDisplayText(0, longText.c_str());
  for (const char* text :
       {p.ParamName(), static_cast<const char*>(p.label), p.GroupName(), p.DisplayTextFor(0)})
    EXPECT_EQ(std::string(text), longText.substr(0, 31));

  IParam q;
  q.DefineInt(nullptr, 0, 0, 1, nullptr, nullptr);
  EXPECT_STREQ(q.ParamName(), "");
}

}  // namespace
