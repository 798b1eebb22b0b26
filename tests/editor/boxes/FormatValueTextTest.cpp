#include "plugin/editor/boxes/FormatValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace
{

struct FormatCase
{
  double value;
  int decimals;
  const char* expected;
};

// Names the case after what it checks, e.g. "minus12_345_to_1_decimals".
void PrintTo(const FormatCase& c, std::ostream* out)
{
  std::string name;
  for (const char ch : std::to_string(c.value))
    name += ch == '-' ? std::string("minus") : ch == '.' ? std::string("_") : std::string(1, ch);
  while (name.size() > 1 && name.back() == '0')
    name.pop_back();
  if (name.back() == '_')
    name.pop_back();
  *out << name << "_to_" << (c.decimals < 0 ? "minus" : "") << std::abs(c.decimals) << "_decimals";
}

class FormatValueTextCases : public ::testing::TestWithParam<FormatCase>
{};

TEST_P(FormatValueTextCases, CutsRatherThanRounds)
{
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatValueText(c.value, c.decimals), c.expected)
      << "value " << c.value << ", decimals " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FormatValueTextCases,
    ::testing::Values(
        FormatCase{-6.0, 2, "-6.00"}, FormatCase{2.0, 2, "2.00"}, FormatCase{0.5, 1, "0.5"},
        FormatCase{2.345, 2, "2.34"}, FormatCase{12345.678, 2, "12345.67"},
        // The digits are counted on the value, the characters taken from its rounded text.
        FormatCase{2.9999996, 2, "3.00"}, FormatCase{9.9999996, 2, "10.0"},
        // A value that shows as zero never carries a sign.
        FormatCase{-0.004, 2, "0.00"}, FormatCase{-0.0, 2, "0.00"}, FormatCase{0.0, 2, "0.00"},
        FormatCase{-0.0, 1, "0.0"}, FormatCase{-0.0000001, 6, "0.000000"},
        // More decimals than the six-decimal text holds: the whole text, zero padded to six.
        FormatCase{1.5, 9, "1.500000"}, FormatCase{0.0, 9, "0.000000"},
        FormatCase{-0.75, 1, "-0.7"}, FormatCase{-12.345, 1, "-12.3"},
        FormatCase{100.0, 1, "100.0"},
        // No decimals: truncated toward zero.
        FormatCase{-36.0, 0, "-36"}, FormatCase{-0.7, 0, "0"}, FormatCase{49.99, 0, "49"},
        FormatCase{-12.9, 0, "-12"}, FormatCase{-3.0, -1, "-3"},
        // Beyond the integer range the text stops at its ends rather than overflowing.
        FormatCase{1e12, 0, "2147483647"}, FormatCase{-1e12, 0, "-2147483648"},
        FormatCase{std::numeric_limits<double>::infinity(), 2, "inf"},
        FormatCase{-std::numeric_limits<double>::infinity(), 0, "-inf"},
        FormatCase{std::numeric_limits<double>::quiet_NaN(), 2, "nan"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
      return ::testing::PrintToString(info.param) + "_" + std::to_string(info.index);
    });

TEST(FormatValueText, HugeValuesKeepAllIntegerDigits)
{
  const std::string text = FormatValueText(1e300, 2);
  ASSERT_EQ(text.size(), 301u + 3u);
  EXPECT_EQ(text.substr(0, 1), "1");
  EXPECT_EQ(text.substr(text.size() - 3), ".00");
}

TEST(FormatValueText, BufferFormIsBoundedAndTerminated)
{
  char out[6];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(FormatValueText(12345.678, 2, out, sizeof out), 5u);
  EXPECT_STREQ(out, "12345");

  char one[1] = {'x'};
  EXPECT_EQ(FormatValueText(-6.0, 2, one, sizeof one), 0u);
  EXPECT_EQ(one[0], '\0');

  EXPECT_EQ(FormatValueText(-6.0, 2, nullptr, 0), 0u);
}

TEST(FormatValueText, IgnoresTheProcessLocale)
{
  // Hosts may switch the C locale to one with a decimal comma.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string text = FormatValueText(-6.5, 2);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "-6.50");
}

}  // namespace
