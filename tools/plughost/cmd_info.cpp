// plughost info PLUGIN.so [--json]: what a host learns about a plug-in when it scans it.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/vst2/FourCC.h"
#include "tools/plughost/CommandArgs.h"
#include "tools/plughost/CommandTable.h"
#include "tools/plughost/PluginLoader.h"

namespace
{
// The canDo strings sent to the plug-in one at a time; each answer is stored with its string in
// this order, and both printers list them in this order.
const char* const kCanDoQueries[] = {"sendVstEvents",       "sendVstMidiEvent",
                                     "receiveVstEvents",    "receiveVstMidiEvent",
                                     "receiveVstTimeInfo",  "offline",
                                     "midiProgramNames",    "bypass",
                                     "hasCockosExtensions", "hasCockosViewAsConfig"};

// Pairs one AEffect flag bit with the word the text output prints for it.
struct FlagName
{
  int32_t bit;
  const char* name;
};
// Text output tests each entry against the effect's flags and names the set ones in this order; a
// set bit not listed here shows only in the hex value.
const FlagName kFlags[] = {{effFlagsHasEditor, "HasEditor"},
                           {effFlagsCanMono, "CanMono"},
                           {effFlagsCanReplacing, "CanReplacing"},
                           {effFlagsProgramChunks, "ProgramChunks"},
                           {effFlagsIsSynth, "IsSynth"},
                           {effFlagsNoSoundInStop, "NoSoundInStop"},
                           {effFlagsCanDoubleReplacing, "CanDoubleReplacing"}};

// Maps the effGetPlugCategory answer to a word; the range check turns a negative answer or one at
// or above kPlugCategMaxCount into "invalid" instead of indexing the table.
const char* CategoryName(intptr_t category)
{
  static const char* const names[] = {"unknown",     "effect",          "synth",  "analysis",
                                      "mastering",   "spacializer",     "roomfx", "surroundfx",
                                      "restoration", "offline process", "shell",  "generator"};
  return category >= 0 && category < kPlugCategMaxCount ? names[category] : "invalid";
}

// An id as its four characters, a dot for each that does not print.
std::string PrintableFourCC(int32_t id)
{
  std::string s;
  // Only printable ASCII, 32 to 126, is kept: a byte of 0 or of 200 each becomes '.'.
  for (char c : VstFourCCChars(id))
    s += (c >= 32 && c < 127) ? c : '.';
  return s;
}

std::string Json(const std::string& text)
{
  std::string out = "\"";
  // Reading each byte as unsigned char keeps bytes of 0x80 and above from comparing as negative,
  // which would send them into the control-byte branch.
  for (unsigned char c : text)
  {
    if (c == '"' || c == '\\')
    {
      out += '\\';
      out += static_cast<char>(c);
    }
    else if (c < 0x20)
    {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\u%04x", c);
      out += buf;
    }
    else
      out += static_cast<char>(c);
  }
  return out + "\"";
}

// JSON has no NaN or infinity: a plug-in's non-finite value is written as null.
std::string JsonNumber(double v, const char* format)
{
  if (!std::isfinite(v))
    return "null";
  char buf[40];
  // The caller picks the format; parameters use "%.9g", which gives enough significant digits for
  // a float to read back unchanged.
  std::snprintf(buf, sizeof(buf), format, v);
  return buf;
}

// One parameter as read from the plug-in: its name, unit label, display text and the normalised
// value from getParameter.
struct Param
{
  std::string name, label, display;
  float value;
};

// Holds what is learned through dispatcher and parameter calls; fields read straight from the
// AEffect record are not copied here, so both printers take the record as well.
struct Info
{
  std::string effectName, vendor, product;
  intptr_t vendorVersion, vstVersion, category;
  std::vector<Param> params;
  std::vector<std::string> programs;
  std::vector<std::pair<std::string, intptr_t>> canDo;
};

// Prints aligned label and value lines for a person to read; the parameter and program counts come
// from the record, the lists beneath them from what RunInfo collected.
void PrintText(const AEffect& e, const Info& info)
{
  std::printf("effect name     %s\n", info.effectName.c_str());
  std::printf("vendor          %s\n", info.vendor.c_str());
  std::printf("product         %s\n", info.product.c_str());
  std::printf("vendor version  %ld\n", static_cast<long>(info.vendorVersion));
  std::printf("VST version     %ld\n", static_cast<long>(info.vstVersion));
  std::printf("category        %ld (%s)\n", static_cast<long>(info.category),
              CategoryName(info.category));
  std::printf("unique id       '%s' (0x%08x)\n", PrintableFourCC(e.uniqueID).c_str(),
              static_cast<unsigned>(e.uniqueID));
  std::printf("version         %d\n", e.version);
  std::printf("inputs/outputs  %d/%d\n", e.numInputs, e.numOutputs);
  std::printf("initial delay   %d\n", e.initialDelay);
  std::printf("io ratio        %g\n", static_cast<double>(e.ioRatio));
  std::printf("flags           0x%x", static_cast<unsigned>(e.flags));
  for (const FlagName& f : kFlags)
    if (e.flags & f.bit)
      std::printf(" %s", f.name);
  std::printf("\nparameters      %d\n", e.numParams);
  for (size_t i = 0; i < info.params.size(); ++i)
  {
    const Param& p = info.params[i];
    std::printf("  %2zu %-20s %10s %-8s (%.6f)\n", i, p.name.c_str(), p.display.c_str(),
                p.label.c_str(), static_cast<double>(p.value));
  }
  std::printf("programs        %d\n", e.numPrograms);
  for (size_t i = 0; i < info.programs.size(); ++i)
    std::printf("  %2zu %s\n", i, info.programs[i].c_str());
  std::printf("canDo\n");
  // The intptr_t answer is printed as unsigned hex, so a reply of -1 prints as all f digits,
  // sixteen of them where long is 64 bits.
  for (const auto& c : info.canDo)
    std::printf("  %-22s 0x%lx\n", c.first.c_str(), static_cast<unsigned long>(c.second));
}

// Writes the same data as one JSON object by hand; flags and uniqueID go out as signed decimal,
// and every string passes through Json so any bytes a plug-in returns still give valid escapes.
void PrintJson(const AEffect& e, const Info& info)
{
  std::printf("{\n");
  std::printf("  \"effectName\": %s,\n", Json(info.effectName).c_str());
  std::printf("  \"vendor\": %s,\n", Json(info.vendor).c_str());
  std::printf("  \"product\": %s,\n", Json(info.product).c_str());
  std::printf("  \"vendorVersion\": %ld,\n", static_cast<long>(info.vendorVersion));
  std::printf("  \"vstVersion\": %ld,\n", static_cast<long>(info.vstVersion));
  std::printf("  \"category\": %ld,\n", static_cast<long>(info.category));
  std::printf("  \"magic\": %d,\n", e.magic);
  std::printf("  \"uniqueID\": %d,\n", e.uniqueID);
  std::printf("  \"uniqueIDText\": %s,\n", Json(PrintableFourCC(e.uniqueID)).c_str());
  std::printf("  \"version\": %d,\n", e.version);
  std::printf("  \"numPrograms\": %d,\n", e.numPrograms);
  std::printf("  \"numParams\": %d,\n", e.numParams);
  std::printf("  \"numInputs\": %d,\n", e.numInputs);
  std::printf("  \"numOutputs\": %d,\n", e.numOutputs);
  std::printf("  \"flags\": %d,\n", e.flags);
  std::printf("  \"initialDelay\": %d,\n", e.initialDelay);
  std::printf("  \"ioRatio\": %s,\n", JsonNumber(e.ioRatio, "%g").c_str());
  std::printf("  \"parameters\": [");
  // A comma comes before each object but the first; the closing bracket gets its own indented line
  // only when there was an entry, so an empty list prints as "[]".
  for (size_t i = 0; i < info.params.size(); ++i)
  {
    const Param& p = info.params[i];
    std::printf("%s\n    {\"index\": %zu, \"name\": %s, \"label\": %s, \"display\": %s, "
                "\"value\": %s}",
                i ? "," : "", i, Json(p.name).c_str(), Json(p.label).c_str(),
                Json(p.display).c_str(), JsonNumber(p.value, "%.9g").c_str());
  }
  std::printf("%s],\n", info.params.empty() ? "" : "\n  ");
  std::printf("  \"programs\": [");
  for (size_t i = 0; i < info.programs.size(); ++i)
    std::printf("%s%s", i ? ", " : "", Json(info.programs[i]).c_str());
  // canDo becomes an object keyed by query string, with answers in decimal rather than the hex of
  // text output.
  std::printf("],\n  \"canDo\": {");
  for (size_t i = 0; i < info.canDo.size(); ++i)
    std::printf("%s\n    %s: %ld", i ? "," : "", Json(info.canDo[i].first).c_str(),
                static_cast<long>(info.canDo[i].second));
  std::printf("\n  }\n}\n");
}

int RunInfo(int argc, char** argv)
{
  CommandArgs args;
  std::string error;
  // No option takes a value and "--json" is the only flag; exactly one positional path is
  // required, and when Parse succeeds but the count is wrong the error stays empty, so the fixed
  // message is shown instead.
  if (!args.Parse(argc, argv, {}, {"--json"}, &error) || args.Positional().size() != 1)
  {
    std::fprintf(stderr, "plughost info: %s\nusage: plughost info PLUGIN.so [--json]\n",
                 error.empty() ? "one plug-in file expected" : error.c_str());
    return 2;
  }
  PluginLoader plugin;
  if (!plugin.Load(args.Positional()[0], &error))
  {
    std::fprintf(stderr, "plughost info: %s\n", error.c_str());
    return 1;
  }
  // The plug-in is opened at a fixed 44100 Hz with 512-frame blocks before any query; this command
  // never resumes or processes audio.
  plugin.Open(44100.0, 512);

  Info info;
  info.effectName = plugin.DispatchText(effGetEffectName);
  info.vendor = plugin.DispatchText(effGetVendorString);
  info.product = plugin.DispatchText(effGetProductString);
  info.vendorVersion = plugin.Dispatch(effGetVendorVersion);
  info.vstVersion = plugin.Dispatch(effGetVstVersion);
  info.category = plugin.Dispatch(effGetPlugCategory);
  const AEffect& e = *plugin.Effect();
  // numParams and numPrograms bound these loops, so a count of zero or below leaves the list
  // empty.
  for (int32_t i = 0; i < e.numParams; ++i)
    info.params.push_back(Param{plugin.ParamName(i), plugin.ParamLabel(i), plugin.ParamDisplay(i),
                                plugin.GetParameter(i)});
  for (int32_t i = 0; i < e.numPrograms; ++i)
    info.programs.push_back(plugin.DispatchText(effGetProgramNameIndexed, i));
  // Each query goes as the pointer argument with index and value zero, and the reply is kept as
  // returned, so negative, zero and positive answers stay apart.
  for (const char* query : kCanDoQueries)
    info.canDo.emplace_back(query, plugin.Dispatch(effCanDo, 0, 0, const_cast<char*>(query)));

  if (args.Has("--json"))
    PrintJson(e, info);
  else
    PrintText(e, info);
  return 0;
}

// Registers the command under "info" with its usage line, summary and handler.
CommandRegistration registration("info", "plughost info PLUGIN.so [--json]",
                                 "record fields, names, parameters, programs and canDo answers",
                                 RunInfo);
}  // namespace
