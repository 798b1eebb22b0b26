// Feeds arbitrary bytes to the readers of parameter states, preset banks, program and bank
// files and blob texts. The first byte picks the reader and the plug-in's layout.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/coredata/StateFiles.h"

namespace
{

// Aborts, so that the fuzzer records a crash, when a reader has left any parameter outside its
// range or any preset name without a terminating zero in its buffer.
void CheckSane(const ProductPlugin& plug)
{
  for (int32_t i = 0; i < plug.TotalParamCount(); ++i)
  {
    const IParam* p = plug.GetParam(i);
    const double v = p->value.Get();
    // Written negated so that NaN fails too, since every comparison with NaN is false.
    if (!(v >= p->min && v <= p->max))
      std::abort();
  }
  for (int32_t i = 0; i < plug.PresetSlotCount(); ++i)
  {
    if (!std::memchr(plug.GetPresetSlot(i)->name, 0, PresetSlot::kNameSize))
      std::abort();
  }
}

// One path per process id, so fuzzing processes run side by side never share the file.
std::string TempFile() { return "/tmp/vorsint-coredata-fuzz-" + std::to_string(getpid()); }

// The selector byte goes first, as LLVMFuzzerTestOneInput splits data[0] from the body.
void WriteSeed(const std::string& dir, const std::string& name, uint8_t selector,
               const std::vector<uint8_t>& body)
{
  std::vector<uint8_t> bytes(1, selector);
  bytes.insert(bytes.end(), body.begin(), body.end());
  WriteFileBytes(dir + "/" + name, bytes);
}

}  // namespace

// With VORSINT_FUZZ_SEEDS set to a folder, one valid input per reader is written there first,
// so that the fuzzer starts from the real layouts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  const char* dir = std::getenv("VORSINT_FUZZ_SEEDS");
  if (!dir || !dir[0])
    return 0;
  // Bit 0x10 marks the chunk layout; the low bits 0 to 3 pick the same readers as the switch
  // below.
  for (bool chunks : {false, true})
  {
    ProductPlugin plug(3, chunks);
    plug.FillAllEmptyPresets();
    const uint8_t layout = chunks ? 0x10 : 0x00;
    StateChunk state;
    plug.SerializeParams(&state);
    WriteSeed(dir, "state" + std::to_string(chunks), layout | 0, ChunkBytes(state));
    StateChunk bank;
    plug.WriteStateHeader(&bank);
    plug.SerializePresets(&bank);
    WriteSeed(dir, "bank" + std::to_string(chunks), layout | 1, ChunkBytes(bank));
    // The same path serves the program file and then the bank file, and is removed after both are
    // read back.
    const std::string path = TempFile();
    plug.SaveProgramFile(path);
    WriteSeed(dir, "fxp" + std::to_string(chunks), layout | 2, ReadFileBytes(path));
    plug.SaveBankFile(path);
    WriteSeed(dir, "fxb" + std::to_string(chunks), layout | 3, ReadFileBytes(path));
    std::remove(path.c_str());
  }
  // Written under selector 4, the blob reader, with no layout bit set.
  const std::string blob = "AgAAAAAAAAAAAAAAAADwPwAAAAAAAPA/";
  WriteSeed(dir, "blob", 4, std::vector<uint8_t>(blob.begin(), blob.end()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // An empty input has no selector, and inputs over 65536 bytes are skipped to bound the time of
  // each run.
  if (size < 1 || size > (1 << 16))
    return 0;
  const uint8_t selector = data[0];
  const std::vector<uint8_t> body(data + 1, data + size);
  const bool chunks = selector & 0x10;
  ProductPlugin plug(3, chunks, (selector & 0x20) ? 2 : 0);
  plug.FillAllEmptyPresets();

  // Only the low three bits choose the reader; the values 5 to 7 all fall to the string walk.
  switch (selector & 0x07)
  {
  case 0:
  {
    const StateChunk chunk = ChunkOf(body);
    const int32_t result = plug.UnserializeParams(&chunk, 0);
    // A reader must give -1 or a position within the chunk.
    if (result < -1 || result > chunk.Size())
      std::abort();
    break;
  }
  case 1:
  {
    const StateChunk chunk = ChunkOf(body);
    int32_t position = 0;
    // The header read moves the position on; its result is not checked, so the presets are read
    // from wherever it stopped.
    plug.ReadStateHeader(&chunk, &position);
    const int32_t result = plug.UnserializePresets(&chunk, position);
    if (result < -1 || result > chunk.Size())
      std::abort();
    break;
  }
  case 2:
  case 3:
  {
    const std::string path = TempFile();
    WriteFileBytes(path, body);
    // Selector 3 has the low bit set and loads a bank file; 2 loads a program file.
    if (selector & 1)
      plug.LoadBankFile(path);
    else
      plug.LoadProgramFile(path);
    std::remove(path.c_str());
    break;
  }
  case 4:
  {
    const std::string text(body.begin(), body.end());
    // The length passed is body size modulo 512, so it can be shorter than the text: a 600-byte
    // body gives 88.
    plug.MakePresetFromBlob("fuzz", text.c_str(), static_cast<int32_t>(body.size() % 512));
    // The slot is full now; loading it reads the decoded bytes as a state.
    for (int32_t i = 0; i < plug.PresetSlotCount(); ++i)
      plug.LoadPreset(i);
    break;
  }
  default:
  {
    const StateChunk chunk = ChunkOf(body);
    std::string text;
    int32_t position = 0;
    while (position >= 0 && position < chunk.Size())
    {
      const int32_t next = chunk.GetString(position, &text);
      // A string must move the position forward and stay within the chunk; otherwise this loop
      // would never end.
      if (next >= 0 && (next <= position || next > chunk.Size()))
        std::abort();
      position = next;
    }
    break;
  }
  }
  CheckSane(plug);
  return 0;
}
