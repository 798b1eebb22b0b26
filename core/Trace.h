#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

// Tracing is compiled in at every host entry but does nothing in this product: the calls
// cost only their arguments.
void WriteTrace(const char* label, int32_t line, const char* format, ...);
const char* OpcodeName(int32_t opcode);  // empty text
const char* EmptyTraceText();            // empty text

// Local time as "YYYYMMDD HH:MM " followed by the offset from UTC ("+0100"). The text lives
// in a per-thread buffer that the next call overwrites.
const char* FormatTimestamp();
constexpr size_t kTimestampSize = 32;
// The same from given local and UTC times; writes at most capacity bytes. Returns out.
char* FormatTimestampFrom(const struct tm& local, const struct tm& utc, char* out, size_t capacity);

// Copies text lower-cased (A-Z only) into out, cut to capacity - 1 bytes and terminated.
void CopyLowercase(char* out, size_t capacity, const char* text);

// Processor-time stopwatch in microsecond ticks.
void TimerStart(int32_t* timer);
bool TimerElapsed(int32_t* timer, double seconds);

bool IsBlankChar(char c);  // tab, line feed, carriage return, space

// "[" + characters 1, 2, 3, 5, 6 of the file label + " " + function, cut to 12, then "]".
// Characters beyond a short file label are left out.
void MakeTraceTag(const char* file, const char* function, std::string* out);
// text + " " + the trace tag, in a per-thread string that the next call overwrites.
const char* TraceLocation(const char* file, const char* function, const char* text);

// Versions: packed major << 16 | minor << 8 | patch.
int32_t VersionParts(int32_t packed, int32_t* major, int32_t* minor, int32_t* patch);
int32_t DecimalVersion(int32_t packed);  // 10000 * major + 100 * minor + patch
// "v%d.%d.%d"; at most capacity bytes. kVersionTextSize always suffices.
constexpr size_t kVersionTextSize = 24;
void FormatVersionText(int32_t packed, char* out, size_t capacity);
