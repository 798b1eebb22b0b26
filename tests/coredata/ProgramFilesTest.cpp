/*
 * Checks how the plugin writes and reads single-program and bank files, in both the layout with a
 * state chunk and the one with per-parameter floats, and how it exports presets as text lines.
 * Small helpers build the expected big-endian records byte by byte, so a written file can be
 * compared whole and damaged copies can be made by patching fields at known offsets. Each test
 * uses its own TempDir and fresh ProductPlugin objects. Loads are judged by the live values, the
 * slot names and states, and the hooked and displayUpdates counters, which must stay untouched
 * when a file is refused.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/Base64.h"
#include "tests/coredata/StateFiles.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Reference values for the six base parameters, indexed like GetParam; kStart is what a fresh
// plugin holds, as the expected "Empty" record in the first test shows.
const std::vector<double> kStart = {0.0, -6.0, 2.0, 2.0, 50.0, 100.0};
const std::vector<double> kA = {1.0, -12.0, 3.0, 5.0, 60.0, 80.0};
const std::vector<double> kB = {-3.0, -24.0, 8.0, 20.0, 200.0, 25.0};

// Writes the most significant byte first, so 0x01020304 becomes 01 02 03 04.
void PutBE(Bytes& out, uint32_t v)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutCode(Bytes& out, const char* code) { out.insert(out.end(), code, code + 4); }

// Copies the float's IEEE bits unchanged into an integer, which is then written big-endian like
// any other field.
void PutFloat(Bytes& out, float f)
{
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutBE(out, v);
}

// Fixed 28-byte name field: zero-padded, and a name of 28 or more bytes is cut with no terminator
// left.
void PutName(Bytes& out, const std::string& name)
{
  Bytes field(28, 0);
  std::memcpy(field.data(), name.data(), std::min<size_t>(name.size(), 28));
  out.insert(out.end(), field.begin(), field.end());
}

// Overwrites four bytes in place, big-endian; the tests use it to damage single header fields at
// fixed offsets.
void SetBE(Bytes& bytes, size_t offset, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A program record without state chunks ("FxCk").
Bytes ProgramRecord(const std::string& name, const std::vector<float>& normalised,
                    int32_t fxId = ProductPlugin::kUniqueId, uint32_t formatVersion = 1)
{
  // Layout: 7 four-byte fields (28 bytes), the 28-byte name, then 4 bytes per value, so six values
  // give 80 bytes and the first value sits at offset 56.
  Bytes out;
  PutCode(out, "CcnK");
  PutBE(out, 0);
  PutCode(out, "FxCk");
  PutBE(out, formatVersion);
  PutBE(out, static_cast<uint32_t>(fxId));
  PutBE(out, 10000);
  PutBE(out, static_cast<uint32_t>(normalised.size()));
  PutName(out, name);
  for (float f : normalised)
    PutFloat(out, f);
  return out;
}

// Uses each parameter's own NormalizeValue, so the records match what the writer produces for the
// same values.
std::vector<float> Normalised(ProductPlugin& plug, const std::vector<double>& values)
{
  std::vector<float> out;
  for (size_t i = 0; i < values.size(); ++i)
    out.push_back(
        static_cast<float>(plug.GetParam(static_cast<int32_t>(i))->NormalizeValue(values[i])));
  return out;
}

// Values as a float round trip through the normalised range leaves them.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected,
                const char* what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-4 * (1.0 + std::fabs(expected[i])))
        << what << " param " << i;
}

// Reads a slot's stored state into a separate one-slot plugin, so the checked plugin's live values
// and current slot stay as they are.
std::vector<double> SlotValues(ProductPlugin& plug, int32_t index)
{
  ProductPlugin reader(1, false, plug.ExtraParamCount());
  reader.UnserializeParams(&plug.GetPresetSlot(index)->state, 0);
  return reader.Values();
}

// Three slots holding kStart ("Empty"), kA ("alpha") and kB ("beta"), current slot 1.
void FillThree(ProductPlugin& plug)
{
  // FillAllEmptyPresets stores the current values (kStart) into every slot before the others are
  // changed.
  plug.SetValues(kStart);
  plug.FillAllEmptyPresets();
  plug.SetValues(kA);
  plug.LoadPreset(1);
  // Loading a slot replaces the live values, so kA is set again after LoadPreset(1) before it is
  // stored under "alpha".
  plug.SetValues(kA);
  plug.ModifyCurrentPreset("alpha");
  plug.SetValues(kB);
  plug.LoadPreset(2);
  plug.SetValues(kB);
  plug.ModifyCurrentPreset("beta");
  plug.LoadPreset(1);
}

}  // namespace

TEST(ProgramFiles, ProgramFileWithoutChunksByteByByte)
{
  TempDir dir;
  ProductPlugin plug;
  plug.FillAllEmptyPresets();
  const std::string path = dir.File("p.fxp");
  ASSERT_TRUE(plug.SaveProgramFile(path));
  const Bytes file = ReadFileBytes(path);
  // 28 header bytes, a 28-byte name and six 4-byte values.
  ASSERT_EQ(file.size(), 80u);
  const Bytes expected = ProgramRecord(
      "Empty", {0.5f, static_cast<float>(30.0 / 36.0), static_cast<float>(1.0 / 9.0),
                static_cast<float>(1.0 / 49.0), static_cast<float>(49.0 / 299.0), 1.0f});
  EXPECT_EQ(file, expected);
}

TEST(ProgramFiles, ProgramFileWithChunksLayout)
{
  TempDir dir;
  ProductPlugin plug(1, true);
  plug.FillAllEmptyPresets();
  const std::string path = dir.File("p.fxp");
  ASSERT_TRUE(plug.SaveProgramFile(path));
  const Bytes file = ReadFileBytes(path);
  // 60-byte program header including the chunk size field, then the 8-byte chunk header, then 56
  // bytes of parameter state.
  ASSERT_EQ(file.size(), 60u + 8u + 56u);
  Bytes head;
  PutCode(head, "CcnK");
  // The byte-size field here equals the whole file length, 124.
  PutBE(head, 64 + 60);
  PutCode(head, "FPCh");
  PutBE(head, 1);
  PutBE(head, ProductPlugin::kUniqueId);
  PutBE(head, 10000);
  PutBE(head, 6);
  PutName(head, "Empty");
  // Chunk size: the 8 header bytes plus the 56 state bytes.
  PutBE(head, 64);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 60), head);
  // The chunk keeps the core's native little-endian content: header, then the state.
  const Bytes state = ChunkBytes(ParamState(6, 0, kStart));
  const Bytes pfft = {0x74, 0x66, 0x66, 0x70, 0, 0, 1, 0};
  EXPECT_EQ(Bytes(file.begin() + 60, file.begin() + 68), pfft);
  EXPECT_EQ(Bytes(file.begin() + 68, file.end()), state);
}

TEST(ProgramFiles, ProgramFileRoundTripsInBothLayouts)
{
  for (bool chunks : {false, true})
  {
    TempDir dir;
    ProductPlugin writer(1, chunks);
    writer.FillAllEmptyPresets();
    writer.SetValues(kA);
    // 40 characters, so the 28-byte name field must cut it.
    writer.ModifyCurrentPreset("a name that is longer than 27 characters");
    const std::string path = dir.File("p.fxp");
    ASSERT_TRUE(writer.SaveProgramFile(path));

    // A two-slot reader shows the load only goes into the current slot 0, with slot 1 keeping its
    // name.
    ProductPlugin reader(2, chunks);
    reader.FillAllEmptyPresets();
    // Cleared after FillAllEmptyPresets so only notifications caused by the load itself are
    // counted.
    reader.hooked.clear();
    EXPECT_TRUE(reader.LoadProgramFile(path)) << chunks;
    if (chunks)
    {
      EXPECT_EQ(reader.Values(), kA);
    }
    else
    {
      ExpectNear(reader.Values(), kA, "without chunks");
    }
    // The 27 characters up to and including the space after "than"; the 28th byte holds the
    // terminator.
    EXPECT_STREQ(reader.PresetName(0), "a name that is longer than ") << "cut to 27 characters";
    // The loaded values are also stored into the current slot, not only applied live.
    EXPECT_EQ(SlotValues(reader, 0), reader.Values());
    EXPECT_STREQ(reader.PresetName(1), "Empty");
    // A successful load refreshes the display exactly once.
    EXPECT_EQ(reader.displayUpdates, 1);
    EXPECT_GE(reader.hooked.size(), 6u);
  }
}

TEST(ProgramFiles, ProgramReaderRoundsAsSetFromNormalizedDoes)
{
  class Stepped : public ProductPlugin
  {
  public:
    // Adds a seventh, integer parameter with range 0 to 10.
    Stepped() : ProductPlugin(1, false, 1, false) { GetParam(6)->DefineInt("Steps", 0, 0, 10); }
  } plug;
  plug.FillAllEmptyPresets();
  TempDir dir;
  const std::string path = dir.File("p.fxp");
  std::vector<float> values = Normalised(plug, kA);
  // 0.55 on 0 to 10 is 5.5, which the reader must round to 6 just as setting it from a normalised
  // value would.
  values.push_back(0.55f);
  WriteFileBytes(path, ProgramRecord("", values));
  ASSERT_TRUE(plug.LoadProgramFile(path));
  EXPECT_EQ(plug.Value(6), 6.0);
  // An empty file name is the all-zero 28-byte field written by PutName.
  EXPECT_STREQ(plug.PresetName(0), "Empty") << "an empty file name keeps the slot's name";
}

TEST(ProgramFiles, ProgramFileNameWithoutTerminator)
{
  ProductPlugin plug;
  plug.FillAllEmptyPresets();
  TempDir dir;
  const std::string path = dir.File("p.fxp");
  // PutName keeps only the 28 'z' bytes; the rest of the string never reaches the file.
  WriteFileBytes(path, ProgramRecord(std::string(28, 'z') + "ignored", Normalised(plug, kA)));
  ASSERT_TRUE(plug.LoadProgramFile(path));
  // The reader keeps all 28 bytes and supplies the terminator itself.
  EXPECT_EQ(std::string(plug.PresetName(0)), std::string(28, 'z'));
}

TEST(ProgramFiles, ProgramFileRefusalsChangeNothing)
{
  ProductPlugin probe;
  const Bytes good = ProgramRecord("new", Normalised(probe, kA));
  Bytes version2 = good;
  // Offset 12 is the format version, 16 the id, 8 the record code, 0 the leading code.
  SetBE(version2, 12, 2);
  Bytes otherId = good;
  SetBE(otherId, 16, 0x41424344);
  Bytes otherCode = good;
  std::memcpy(otherCode.data() + 8, "FxBk", 4);
  Bytes notCcnK = good;
  notCcnK[0] = 'X';
  Bytes chunkForNoChunks = good;
  std::memcpy(chunkForNoChunks.data() + 8, "FPCh", 4);
  Bytes nanValue = good;
  // Offset 56 is the first value; 0x7FC00000 is a float NaN.
  SetBE(nanValue, 56, 0x7FC00000);

  struct Case
  {
    const char* what;
    Bytes file;
  } cases[] = {
      {"format version 2", version2},
      {"other fxID", otherId},
      {"bank code", otherCode},
      {"not CcnK", notCcnK},
      {"FPCh without chunks", chunkForNoChunks},
      {"NaN value", nanValue},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Every prefix from 0 to 79 bytes, so each field is also tried cut off partway.
  for (size_t length = 0; length < good.size(); ++length)
    all.push_back({"cut short", Bytes(good.begin(), good.begin() + static_cast<long>(length))});

  TempDir dir;
  const std::string path = dir.File("p.fxp");
  for (const Case& k : all)
  {
    ProductPlugin plug;
    plug.FillAllEmptyPresets();
    plug.SetValues(kB);
    plug.hooked.clear();
    WriteFileBytes(path, k.file);
    EXPECT_FALSE(plug.LoadProgramFile(path)) << k.what << " " << k.file.size();
    // A refused file must leave live values, slot 0's name and state, the hooks and the display
    // all untouched.
    EXPECT_EQ(plug.Values(), kB) << k.what << " " << k.file.size();
    EXPECT_STREQ(plug.PresetName(0), "Empty") << k.what;
    EXPECT_EQ(SlotValues(plug, 0), kStart) << k.what;
    EXPECT_TRUE(plug.hooked.empty()) << k.what;
    EXPECT_EQ(plug.displayUpdates, 0) << k.what;
  }

  ProductPlugin plug;
  EXPECT_FALSE(plug.LoadProgramFile(""));
  EXPECT_FALSE(plug.LoadProgramFile(dir.File("missing.fxp")));
  // dir.File("") names the temporary folder itself.
  EXPECT_FALSE(plug.LoadProgramFile(dir.File("")));  // a folder
}

TEST(ProgramFiles, DamagedChunkInAProgramFileIsRolledBack)
{
  TempDir dir;
  ProductPlugin writer(1, true);
  writer.FillAllEmptyPresets();
  writer.SetValues(kA);
  const std::string path = dir.File("p.fxp");
  ASSERT_TRUE(writer.SaveProgramFile(path));
  const Bytes good = ReadFileBytes(path);

  // Cut inside the header, inside the counts and inside the values.
  for (size_t length : {size_t{62}, size_t{64}, size_t{72}, size_t{90}, good.size() - 1})
  {
    WriteFileBytes(path, Bytes(good.begin(), good.begin() + static_cast<long>(length)));
    ProductPlugin reader(1, true);
    reader.FillAllEmptyPresets();
    reader.SetValues(kB);
    // Live values stay kB and slot 0 keeps kStart, so a broken chunk leaves nothing half applied.
    EXPECT_FALSE(reader.LoadProgramFile(path)) << length;
    EXPECT_EQ(reader.Values(), kB) << length;
    EXPECT_EQ(SlotValues(reader, 0), kStart) << length;
  }
}

// Every header field of both bank layouts, including those the readers never look at.
TEST(ProgramFiles, BankFileLayoutsByteByByte)
{
  for (bool chunks : {false, true})
  {
    TempDir dir;
    ProductPlugin plug(3, chunks);
    FillThree(plug);
    const std::string path = dir.File("b.fxb");
    ASSERT_TRUE(plug.SaveBankFile(path));
    const Bytes file = ReadFileBytes(path);

    StateChunk bank;
    plug.WriteStateHeader(&bank);
    plug.SerializePresets(&bank);
    Bytes expected;
    PutCode(expected, "CcnK");
    // In the chunk layout the size field counts the whole file: the 160 header bytes (through the
    // chunk size field) plus the bank state.
    PutBE(expected, chunks ? static_cast<uint32_t>(bank.Size()) + 160 : 0);
    PutCode(expected, chunks ? "FBCh" : "FxBk");
    PutBE(expected, 2);
    PutBE(expected, ProductPlugin::kUniqueId);
    PutBE(expected, 10000);
    PutBE(expected, 3);  // slots
    PutBE(expected, 1);  // current slot
    // Zero padding up to the 156-byte bank header; the chunk size or the first program record
    // starts at 156.
    expected.resize(156, 0);
    if (chunks)
    {
      PutBE(expected, static_cast<uint32_t>(bank.Size()));
      const Bytes bankBytes = ChunkBytes(bank);
      expected.insert(expected.end(), bankBytes.begin(), bankBytes.end());
    }
    else
    {
      const char* names[] = {"Empty", "alpha", "beta"};
      const std::vector<double>* values[] = {&kStart, &kA, &kB};
      for (int i = 0; i < 3; ++i)
      {
        // Each bank record is exactly the single-program record of the same name and values.
        const Bytes record = ProgramRecord(names[i], Normalised(plug, *values[i]));
        expected.insert(expected.end(), record.begin(), record.end());
      }
    }
    EXPECT_EQ(file, expected) << (chunks ? "FBCh" : "FxBk");
  }
}

TEST(ProgramFiles, BankFilesRoundTripInBothLayouts)
{
  for (bool chunks : {false, true})
  {
    TempDir dir;
    ProductPlugin writer(3, chunks);
    FillThree(writer);
    const std::string path = dir.File("b.fxb");
    ASSERT_TRUE(writer.SaveBankFile(path));
    const Bytes file = ReadFileBytes(path);
    if (!chunks)
    {
      // A 156-byte header and three 80-byte records.
      EXPECT_EQ(file.size(), 156u + 3u * 80u);
    }

    ProductPlugin reader(3, chunks);
    EXPECT_TRUE(reader.LoadBankFile(path)) << chunks;
    const char* names[] = {"Empty", "alpha", "beta"};
    const std::vector<double>* values[] = {&kStart, &kA, &kB};
    for (int32_t i = 0; i < 3; ++i)
    {
      EXPECT_STREQ(reader.PresetName(i), names[i]);
      EXPECT_TRUE(reader.GetPresetSlot(i)->initialised);
      if (chunks)
      {
        EXPECT_EQ(SlotValues(reader, i), *values[i]);
      }
      else
      {
        ExpectNear(SlotValues(reader, i), *values[i], names[i]);
      }
    }
    EXPECT_EQ(reader.displayUpdates, 1);
    if (chunks)
    {
      // With chunks the reader ends on its own slot 0 and reloads it; without chunks it takes the
      // current index stored in the file, 1 here.
      EXPECT_EQ(reader.Values(), kStart) << "the reader's current slot 0 is reloaded";
    }
    else
    {
      EXPECT_EQ(reader.CurrentPreset(), 1) << "the stored current index";
      ExpectNear(reader.Values(), kA, "current");
    }
  }
}

TEST(ProgramFiles, BankWithoutChunksRecordsAreCheckedOneByOne)
{
  ProductPlugin probe;
  Bytes head;
  PutCode(head, "CcnK");
  PutBE(head, 0);
  PutCode(head, "FxBk");
  PutBE(head, 2);
  PutBE(head, ProductPlugin::kUniqueId);
  PutBE(head, 10000);
  PutBE(head, 2);  // programs
  PutBE(head, 0);  // current
  head.resize(156, 0);
  const Bytes first = ProgramRecord("one", Normalised(probe, kA));
  Bytes second = ProgramRecord("two", Normalised(probe, kB));

  TempDir dir;
  const std::string path = dir.File("b.fxb");
  {
    // A second record with five parameters: the first program stays loaded, the answer is false.
    Bytes bad = second;
    // Offset 24 of a record is its parameter count; five does not match the plugin's six.
    SetBE(bad, 24, 5);
    Bytes file = head;
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), bad.begin(), bad.end());
    WriteFileBytes(path, file);
    ProductPlugin plug(2);
    plug.FillAllEmptyPresets();
    EXPECT_FALSE(plug.LoadBankFile(path));
    EXPECT_STREQ(plug.PresetName(0), "one");
    ExpectNear(SlotValues(plug, 0), kA, "first");
    EXPECT_EQ(plug.CurrentPreset(), 0);
    // Even though false is returned, slot 0 did change, so the display is updated once.
    EXPECT_EQ(plug.displayUpdates, 1) << "the host must see the program that was loaded";
    EXPECT_STREQ(plug.PresetName(1), "Empty");
    EXPECT_EQ(SlotValues(plug, 1), kStart);
  }
  {
    // More stored programs than slots, a current index outside them: the slots are filled and
    // the last one loaded stays current.
    Bytes file = head;
    // Program count at offset 24 set far beyond the one slot, current index at 28 set to 7.
    SetBE(file, 24, 0x7FFFFFFF);
    SetBE(file, 28, 7);
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    WriteFileBytes(path, file);
    ProductPlugin plug(1);
    plug.FillAllEmptyPresets();
    plug.hooked.clear();
    EXPECT_TRUE(plug.LoadBankFile(path));
    EXPECT_STREQ(plug.PresetName(0), "one");
    ExpectNear(SlotValues(plug, 0), kA, "only slot");
    ExpectNear(plug.Values(), kA, "live");
    EXPECT_FALSE(plug.hooked.empty());
  }
  {
    Bytes file = head;
    // Read as a signed int32 this is the most negative count, which must be refused.
    SetBE(file, 24, 0x80000000);
    WriteFileBytes(path, file);
    ProductPlugin plug(1);
    EXPECT_FALSE(plug.LoadBankFile(path)) << "negative program count";
  }
  {
    // Every cut of a two-record bank: no read past the data, the header-less ones refused.
    Bytes file = head;
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    for (size_t length = 0; length < file.size(); ++length)
    {
      WriteFileBytes(path, Bytes(file.begin(), file.begin() + static_cast<long>(length)));
      ProductPlugin plug(2);
      plug.FillAllEmptyPresets();
      EXPECT_FALSE(plug.LoadBankFile(path)) << length;
      // Nothing loaded, nothing to show; once the first record is whole it is loaded and shown.
      EXPECT_EQ(plug.displayUpdates, length < 156 + 80 ? 0 : 1) << length;
      if (length < 156 + 80)
      {
        EXPECT_STREQ(plug.PresetName(0), "Empty") << length;
      }
      EXPECT_STREQ(plug.PresetName(1), "Empty") << length;
    }
  }
}

TEST(ProgramFiles, BankFileRefusals)
{
  TempDir dir;
  ProductPlugin writer(2, true);
  writer.FillAllEmptyPresets();
  const std::string path = dir.File("b.fxb");
  ASSERT_TRUE(writer.SaveBankFile(path));
  const Bytes good = ReadFileBytes(path);

  Bytes otherId = good;
  SetBE(otherId, 16, 1);
  Bytes otherCode = good;
  std::memcpy(otherCode.data() + 8, "FPCh", 4);
  Bytes version9 = good;
  // Offset 12 is the version; the reader accepts 9 just as it accepts 2.
  SetBE(version9, 12, 9);  // the bank reader does not compare the format version
  // A bank that was read, even one that breaks off, has changed slots: the host is told.
  struct Case
  {
    const char* what;
    Bytes file;
    bool chunks;
    bool ok;
    int updates;
  } cases[] = {
      {"good", good, true, true, 1},
      {"format version not compared", version9, true, true, 1},
      {"other fxID", otherId, true, false, 0},
      {"program code", otherCode, true, false, 0},
      {"FBCh without chunks", good, false, false, 0},
      {"header only", Bytes(good.begin(), good.begin() + 160), true, false, 1},
      {"cut in the bank", Bytes(good.begin(), good.end() - 1), true, false, 1},
  };
  for (const Case& k : cases)
  {
    WriteFileBytes(path, k.file);
    ProductPlugin plug(2, k.chunks);
    // Each case gets a fresh plugin, so displayUpdates counts only this load.
    EXPECT_EQ(plug.LoadBankFile(path), k.ok) << k.what;
    EXPECT_EQ(plug.displayUpdates, k.updates) << k.what;
  }
  ProductPlugin plug(2, true);
  EXPECT_FALSE(plug.LoadBankFile(""));
  EXPECT_FALSE(plug.LoadBankFile(dir.File("missing.fxb")));
}

TEST(ProgramFiles, WritersThatCannotCreateTheirFileAnswerFalse)
{
  ProductPlugin plug;
  plug.FillAllEmptyPresets();
  TempDir dir;
  const std::string path = dir.File("no/such/folder/file");
  EXPECT_FALSE(plug.SaveProgramFile(path));
  EXPECT_FALSE(plug.SaveBankFile(path));
  EXPECT_FALSE(plug.SaveProgramFile(""));
  EXPECT_FALSE(plug.SaveBankFile(""));
  EXPECT_FALSE(plug.ExportPresetAsSource(path.c_str(), nullptr));
  EXPECT_FALSE(plug.ExportPresetAsBlob(path.c_str()));
  EXPECT_FALSE(plug.ExportBankAsBlob(path.c_str()));
  // A null path must also be refused rather than opened.
  EXPECT_FALSE(plug.ExportPresetAsBlob(nullptr));
}

TEST(PresetExport, SourceLineValueTexts)
{
  class Mixed : public ProductPlugin
  {
  public:
    Mixed() : ProductPlugin(1, false, 3, false)
    {
      GetParam(6)->DefineInt("Steps", 0, 0, 10);
      GetParam(7)->DefineBool("Bypass", false);
      GetParam(8)->DefineBool("Solo", false);
    }
  } plug;
  // Raw values are set directly, bypassing any rounding of the integer and bool parameters.
  plug.GetParam(6)->value = 2.7;
  plug.GetParam(7)->value = 0.5;
  plug.GetParam(8)->value = 0.4;
  const char* names[] = {"kGain",   "kThreshold", "kRatio",  "kAttack", "kRelease",
                         "kDryWet", "kSteps",     "kBypass", "kSolo"};
  TempDir dir;
  const std::string path = dir.File("source.txt");
  ASSERT_TRUE(plug.ExportPresetAsSource(path.c_str(), names));
  // 2.7 comes out as 2 for the integer, 0.5 as true and 0.4 as false for the bools; the other
  // parameters print with six decimals.
  EXPECT_EQ(ReadFileText(path), "  MakePresetFromNamedParams(\"name\", 9,\n"
                                "    kGain, 0.000000,\n"
                                "    kThreshold, -6.000000,\n"
                                "    kRatio, 2.000000,\n"
                                "    kAttack, 2.000000,\n"
                                "    kRelease, 50.000000,\n"
                                "    kDryWet, 100.000000,\n"
                                "    kSteps, 2,\n"
                                "    kBypass, true,\n"
                                "    kSolo, false);\n");
}

TEST(PresetExport, BlobLinesLoadBackThroughMakePresetFromBlob)
{
  TempDir dir;
  ProductPlugin plug(2);
  plug.MakePresetFromState("four", ChunkOf({1, 2, 3, 4}));
  plug.MakePresetFromState("none", StateChunk());
  const std::string path = dir.File("blob.txt");
  ASSERT_TRUE(plug.ExportPresetAsBlob(path.c_str()));
  // Only the current slot is exported, under the literal name "name"; 4 bytes give 8 Base64
  // characters.
  EXPECT_EQ(ReadFileText(path), "MakePresetFromBlob(\"name\", \"AQIDBA==\", 4);\n");
  ASSERT_TRUE(plug.ExportBankAsBlob(path.c_str()));
  // The bank export writes one line per slot with its real name; an empty state gives "" and a
  // length of 0.
  EXPECT_EQ(ReadFileText(path), "MakePresetFromBlob(\"four\", \"AQIDBA==\", 4);\n"
                                "MakePresetFromBlob(\"none\", \"\", 0);\n");

  // A state far beyond one line's old 2048-character buffer is exported whole.
  ProductPlugin big;
  Bytes bytes(5000);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  big.MakePresetFromState("big", ChunkOf(bytes));
  ASSERT_TRUE(big.ExportPresetAsBlob(path.c_str()));
  const std::string line = ReadFileText(path);
  const std::string prefix = "MakePresetFromBlob(\"name\", \"";
  ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0);
  const size_t end = line.find('"', prefix.size());
  const std::string text = line.substr(prefix.size(), end - prefix.size());
  // Base64 of 5000 bytes: ceil(5000 / 3) = 1667 groups of 4 characters, so 6668.
  EXPECT_EQ(text.size(), 6668u);
  EXPECT_EQ(line.substr(end), "\", 5000);\n");
  ProductPlugin back;
  back.MakePresetFromBlob("big", text.c_str(), 5000);
  // Decoding the exported text must give back every byte of the state.
  EXPECT_EQ(ChunkBytes(back.GetPresetSlot(0)->state), bytes);
}

TEST(PresetExport, SourceLineIgnoresTheProcessLocale)
{
  // Hosts may switch LC_NUMERIC to a decimal comma; the line must still read back as source.
  ProductPlugin plug;
  plug.GetParam(0)->value = -6.25;
  const char* names[] = {"kGain", "kThreshold", "kRatio", "kAttack", "kRelease", "kDryWet"};
  TempDir dir;
  const std::string path = dir.File("source.txt");
  ASSERT_TRUE(plug.ExportPresetAsSource(path.c_str(), names));
  const std::string plain = ReadFileText(path);

  // The current setting is copied into a string, because the pointer setlocale returns may be
  // overwritten by the next call.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  const bool written = plug.ExportPresetAsSource(path.c_str(), names);
  // Restored before any assertion, so a failure cannot leave later tests under the comma locale.
  std::setlocale(LC_NUMERIC, saved.c_str());
  ASSERT_TRUE(written);
  // Output under the comma locale must match the output written before the switch, byte for byte.
  EXPECT_EQ(ReadFileText(path), plain);
  EXPECT_NE(plain.find("kGain, -6.250000,"), std::string::npos) << plain;
}
