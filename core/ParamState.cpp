// Parameter state: the version header of host chunks and the parameter values as doubles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/IPluginBase.h"
#include "core/Trace.h"

namespace
{

constexpr int32_t kStateVersion = 0x00010000;

// Stored values are untrusted: keep them inside the parameter's range. A NaN has no place in
// the range at all and reads as the parameter's default.
double ClampedStoredValue(const IParam& param, double v)
{
  if (std::isnan(v))
    v = param.defaultValue;
  return v < param.min ? param.min : std::min(v, param.max);
}

// Reads up to `want` of `stored` values into parameters first, first + 1, ... and steps over
// the surplus, so the position ends just past the stored group.
int32_t ReadValueGroup(IPluginBase& plug, const StateChunk* chunk, int32_t position, int32_t first,
                       int32_t want, int32_t stored)
{
  const int32_t n = std::min(want, stored);
  for (int32_t i = 0; i < n && position >= 0; ++i)
  {
    IParam* param = plug.GetParam(first + i);
    WriteTrace("UnserializeParams", __LINE__, "%d %s %f", first + i, param->ParamName(),
               param->value.Get());
    double v = 0.0;
    position = chunk->GetDouble(position, &v);  // an unreadable value counts as 0.0
    param->value = ClampedStoredValue(*param, v);
  }
  if (position < 0)
    return -1;
  const int64_t end = position + 8 * (static_cast<int64_t>(stored) - n);
  return end <= chunk->Size() ? static_cast<int32_t>(end) : -1;
}

}  // namespace

void IPluginBase::WriteStateHeader(StateChunk* chunk)
{
  chunk->Clear();
  chunk->PutInt32(kStateHeaderCode);
  chunk->PutInt32(kStateVersion);
}

int32_t IPluginBase::ReadStateHeader(const StateChunk* chunk, int32_t* position)
{
  int32_t code = 0;
  if (!chunk || !position || chunk->GetInt32(*position, &code) < 0 || code != kStateHeaderCode)
    return 0;
  int32_t version = 0;
  if (chunk->GetInt32(*position + 4, &version) < 0)
  {
    *position = -1;
    return 0;
  }
  *position += 8;
  return version;
}

bool IPluginBase::SerializeParams(StateChunk* chunk)
{
  std::lock_guard<InstanceLock> lock(mMutex);
  chunk->PutInt32(mParamCount);
  chunk->PutInt32(mExtraParamCount);
  // A GUI-resize manager's values would go here; this core never creates one.
  const int32_t total = TotalParamCount();
  for (int32_t i = 0; i < total; ++i)
  {
    const IParam* param = mParams[static_cast<size_t>(i)].get();
    const double v = param->value.Get();
    WriteTrace("SerializeParams", __LINE__, "%d %s %f", i, param->ParamName(), v);
    chunk->PutDouble(v);
  }
  return true;
}

int32_t IPluginBase::UnserializeParams(const StateChunk* chunk, int32_t position)
{
  std::lock_guard<InstanceLock> lock(mMutex);
  int32_t storedCount = 0;
  int32_t storedExtra = 0;
  if (chunk)
  {
    position = chunk->GetInt32(position, &storedCount);
    position = chunk->GetInt32(position, &storedExtra);
  }
  else
  {
    position = -1;
  }
  // Negative counts are damage, not a request to read nothing.
  if (storedCount < 0 || storedExtra < 0)
    position = -1;

  if (position >= 0)
    position = ReadValueGroup(*this, chunk, position, 0, mParamCount, storedCount);
  if (position >= 0)
    position = ReadValueGroup(*this, chunk, position, mParamCount, mExtraParamCount, storedExtra);

  // The engine follows the parameters as they now stand, whatever was read.
  const int32_t total = TotalParamCount();
  for (int32_t i = 0; i < total; ++i)
    ApplyParamChange(i);
  return position;
}

bool IPluginBase::MatchesCurrentState(const uint8_t* data, int32_t byteCount, int32_t start)
{
  const int32_t total = TotalParamCount();
  for (int32_t i = 0; i < total; ++i)
  {
    const int64_t offset = (static_cast<int64_t>(start) + i) * 8;
    if (!data || offset < 0 || offset + 8 > byteCount)
      return false;
    double stored = 0.0;
    std::memcpy(&stored, data + offset, sizeof stored);
    const float difference = static_cast<float>(mParams[static_cast<size_t>(i)]->value.Get()) -
                             static_cast<float>(stored);
    if (!(std::fabs(difference) < 1e-5f))
      return false;
  }
  return true;
}
