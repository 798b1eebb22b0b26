/*
 * Provides tracing helpers: the writer and opcode lookup do nothing, and the rest format text.
 * They produce a timestamp with the local offset from UTC, a lowercase copy, and a short
 * file-and-function tag appended to a message. They also run processor-time interval timers and
 * split a version packed as major above bit 16, then minor and patch bytes. FormatTimestamp and
 * TraceLocation return thread-local buffers, each valid only until the same thread calls that
 * function again.
 */
#include "core/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void WriteTrace(const char*, int32_t, const char*, ...) {}

const char* OpcodeName(int32_t) { return ""; }

const char* EmptyTraceText() { return ""; }

char* FormatTimestampFrom(const struct tm& local, const struct tm& utc, char* out, size_t capacity)
{
  if (!out || capacity == 0)
    return out;
  out[0] = '\0';

  char date[kTimestampSize];
  // If the date does not fit, it is left out and only the offset is printed.
  if (std::strftime(date, sizeof date, "%Y%m%d %H:%M ", &local) == 0)
    date[0] = '\0';

  // With local 01:30 on day 100 and UTC 23:00 on day 99, the sum is 30 - 1320 = -1290. The day
  // difference of 1 adds 1440, giving 150, printed as +0230.
  int minutes = (local.tm_min - utc.tm_min) + 60 * (local.tm_hour - utc.tm_hour);
  // Across midnight the days of the year differ by one, across new year by 364 or 365.
  const int dayDifference = local.tm_yday - utc.tm_yday;
  if (dayDifference <= -2)
    minutes += 1440;
  else if (dayDifference >= 2)
    minutes -= 1440;
  else
    minutes += dayDifference * 1440;

  const int magnitude = std::abs(minutes);
  std::snprintf(out, capacity, "%s%c%02d%02d", date, minutes < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return out;
}

const char* FormatTimestamp()
{
  thread_local char text[kTimestampSize];
  const time_t now = std::time(nullptr);
  struct tm local
  {};
  struct tm utc
  {};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  return FormatTimestampFrom(local, utc, text, sizeof text);
}

void CopyLowercase(char* out, size_t capacity, const char* text)
{
  if (!out || capacity == 0)
    return;
  size_t i = 0;
  if (text)
  {
    // At most capacity - 1 characters are copied, so the output always ends in a terminator.
    for (; i + 1 < capacity && text[i] != '\0'; ++i)
    {
      const char c = text[i];
      out[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  out[i] = '\0';
}

namespace
{

// Processor time in microseconds, as a wrapping 32-bit count.
uint32_t ProcessorMicroseconds()
{
  struct timespec ts
  {};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  const uint64_t us = static_cast<uint64_t>(ts.tv_sec) * 1000000u +
                      static_cast<uint64_t>(ts.tv_nsec) / 1000u;
  return static_cast<uint32_t>(us);
}

}  // namespace

void TimerStart(int32_t* timer)
{
  if (timer)
    *timer = static_cast<int32_t>(ProcessorMicroseconds());
}

bool TimerElapsed(int32_t* timer, double seconds)
{
  if (!timer)
    return false;
  const uint32_t now = ProcessorMicroseconds();
  // Unsigned difference: the count wraps after about 71 minutes of processor time.
  const uint32_t elapsed = now - static_cast<uint32_t>(*timer);
  // The timer fires only once strictly more than the interval has passed, then restarts from now,
  // so repeated calls report once per interval.
  if (static_cast<double>(elapsed) > seconds * 1000000.0)
  {
    *timer = static_cast<int32_t>(now);
    return true;
  }
  return false;
}

bool IsBlankChar(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

void MakeTraceTag(const char* file, const char* function, std::string* out)
{
  if (!out)
    return;
  const char* f = file ? file : "";
  const size_t length = std::strlen(f);
  std::string tag = "[";
  // Takes characters 0, 1, 2, 4 and 5 of the path. For file "core/Trace.cpp" and function "Load",
  // the tag becomes "[cor/T Load]".
  for (size_t i : {0u, 1u, 2u, 4u, 5u})
    if (i < length)
      tag += f[i];
  tag += ' ';
  tag += function ? function : "";
  // The cut to 12 characters counts the opening bracket and happens before the closing one is
  // added.
  tag.resize(std::min<size_t>(tag.size(), 12));
  tag += ']';
  *out = tag;
}

const char* TraceLocation(const char* file, const char* function, const char* text)
{
  thread_local std::string location;
  std::string tag;
  MakeTraceTag(file, function, &tag);
  location = text ? text : "";
  location += ' ';
  location += tag;
  return location.c_str();
}

int32_t VersionParts(int32_t packed, int32_t* major, int32_t* minor, int32_t* patch)
{
  // 0x010203 gives major 1, minor 2 and patch 3. DecimalVersion turns this into 10203, and
  // FormatVersionText into "v1.2.3".
  const int32_t maj = packed >> 16;
  if (major)
    *major = maj;
  if (minor)
    *minor = (packed >> 8) & 0xFF;
  if (patch)
    *patch = packed & 0xFF;
  return maj;
}

int32_t DecimalVersion(int32_t packed)
{
  int32_t major = 0, minor = 0, patch = 0;
  VersionParts(packed, &major, &minor, &patch);
  return 10000 * major + 100 * minor + patch;
}

void FormatVersionText(int32_t packed, char* out, size_t capacity)
{
  if (!out || capacity == 0)
    return;
  int32_t major = 0, minor = 0, patch = 0;
  VersionParts(packed, &major, &minor, &patch);
  std::snprintf(out, capacity, "v%d.%d.%d", major, minor, patch);
}
