#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Trace.h"

namespace
{

struct tm At(int year, int yday, int mon, int mday, int hour, int min)
{
  struct tm t
  {};
  t.tm_year = year - 1900;
  t.tm_yday = yday;
  t.tm_mon = mon;
  t.tm_mday = mday;
  t.tm_hour = hour;
  t.tm_min = min;
  return t;
}

TEST(Trace, TimestampOffsetAcrossDayAndYearBoundaries)
{
  struct Case
  {
    struct tm local;
    struct tm utc;
    const char* text;
  };
  const Case cases[] = {
      // 23:30 UTC on 31 December, one hour ahead: already the new year locally.
      {At(2027, 0, 0, 1, 0, 30), At(2026, 364, 11, 31, 23, 30), "20270101 00:30 +0100"},
      // The same moment seen from one hour behind UTC, the other way round.
      {At(2026, 364, 11, 31, 23, 30), At(2027, 0, 0, 1, 0, 30), "20261231 23:30 -0100"},
      // After a leap year's 366th day.
      {At(2025, 0, 0, 1, 1, 0), At(2024, 365, 11, 31, 23, 0), "20250101 01:00 +0200"},
      // Midnight within the year, half-hour zones.
      {At(2026, 100, 3, 11, 2, 0), At(2026, 99, 3, 10, 20, 30), "20260411 02:00 +0530"},
      {At(2026, 99, 3, 10, 20, 30), At(2026, 100, 3, 11, 0, 0), "20260410 20:30 -0330"},
      {At(2026, 50, 1, 20, 12, 0), At(2026, 50, 1, 20, 12, 0), "20260220 12:00 +0000"},
  };
  for (const Case& c : cases)
  {
    char out[kTimestampSize];
    FormatTimestampFrom(c.local, c.utc, out, sizeof out);
    EXPECT_STREQ(out, c.text);
  }

  char small[6];
  FormatTimestampFrom(cases[0].local, cases[0].utc, small, sizeof small);
  EXPECT_STREQ(small, "20270");

  // The live form has the same shape: date, time, blank, signed offset.
  const std::string now = FormatTimestamp();
  ASSERT_EQ(now.size(), 20u) << now;
  EXPECT_EQ(now[8], ' ');
  EXPECT_EQ(now[14], ' ');
  EXPECT_TRUE(now[15] == '+' || now[15] == '-');
}

TEST(Trace, TextHelpers)
{
  char out[8];
  CopyLowercase(out, sizeof out, "MiXeD\xC4Z");
  EXPECT_STREQ(out, "mixed\xC4z");
  CopyLowercase(out, sizeof out, "ABCDEFGHIJK");
  EXPECT_STREQ(out, "abcdefg");
  CopyLowercase(out, sizeof out, nullptr);
  EXPECT_STREQ(out, "");

  for (char c : {'\t', '\n', '\r', ' '})
    EXPECT_TRUE(IsBlankChar(c)) << int(c);
  for (char c : {'\f', '\v', 'a', '\0', '_'})
    EXPECT_FALSE(IsBlankChar(c)) << int(c);

  EXPECT_STREQ(OpcodeName(19), "");
  EXPECT_STREQ(EmptyTraceText(), "");
  WriteTrace("Label", 1, "%d:%s", 3, "text");  // does nothing
}

TEST(Trace, TraceTags)
{
  struct Case
  {
    const char* file;
    const char* function;
    const char* tag;
  };
  const Case cases[] = {
      {"IPluginBase.cpp", "Foo", "[IPlgi Foo]"},
      {"IPluginBase.cpp", "SetParameterFromGUI", "[IPlgi SetPa]"},
      {"abcd", "F", "[abc F]"},
      {"ab", "F", "[ab F]"},
      {nullptr, nullptr, "[ ]"},
  };
  for (const Case& c : cases)
  {
    std::string tag;
    MakeTraceTag(c.file, c.function, &tag);
    EXPECT_EQ(tag, c.tag);
  }
  EXPECT_STREQ(TraceLocation("IPluginBase.cpp", "Foo", "here"), "here [IPlgi Foo]");
}

TEST(Trace, ProcessorTimer)
{
  int32_t timer = 0;
  TimerStart(&timer);
  EXPECT_FALSE(TimerElapsed(&timer, 1e6));
  const int32_t started = timer;
  // Burn processor time until the clock moves past the start.
  volatile double sink = 0;
  while (!TimerElapsed(&timer, 0.0))
    for (int i = 0; i < 10000; ++i)
      sink = sink + i;
  EXPECT_NE(timer, started);  // restarted on success
}

}  // namespace
