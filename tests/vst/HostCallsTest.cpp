// The plug-in's calls to its host and the set-up at open, with the plug-in built in-process
// so that what it concluded about the host can be looked at.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "core/MidiMessage.h"
#include "core/TransportInfo.h"
#include "platform/graphics/IControl.h"
#include "platform/graphics/IGraphics.h"
#include "tests/vst/BindingTestPlugin.h"
#include "tools/plughost/VstHost.h"

namespace
{
// A BindingTestPlugin talking to a VstHost, closed through the dispatcher like a host closes it.
class InProcess
{
public:
  // The binding's static callback has no record to find its host by while the constructor runs.
  // The host is therefore registered as the loading host only around construction, then attached
  // to the finished record.
  explicit InProcess(VstHost& host, const char* channels = "1-1 2-2")
  {
    VstHost::SetLoadingHost(&host);
    plug = new BindingTestPlugin(&VstHost::Callback, channels);
    VstHost::SetLoadingHost(nullptr);
    host.Attach(plug->GetEffect());
  }
  // Closes through the dispatcher as a host does; the object is not deleted here.
  ~InProcess() { Dispatch(effClose); }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
  {
    AEffect* e = plug->GetEffect();
    return e->dispatcher(e, opcode, index, value, ptr, 0.0f);
  }
  BindingTestPlugin* plug;
};

TEST(HostIdentification, AskedOnceAtTheFirstOpen)
{
  struct Row
  {
    const char* product;
    int32_t version;
    int32_t kind;
    int32_t packed;
    size_t versionQueries;
  };
  // A packed version splits the host's decimal number at its last two two-digit groups. For
  // example, 6010203 gives 601, 2, 3, packed as (601 << 16) | (2 << 8) | 3, and 10000 gives 1, 0,
  // 0. A negative version packs to 0, and an empty product string ends identification before the
  // version is asked.
  const Row rows[] = {{"REAPER", 6010203, 1, (601 << 16) | (2 << 8) | 3, 1},
                      {"Adobe Audition", 8010203, 17, (801 << 16) | (2 << 8) | 3, 1},
                      {"Some Host", 10000, 0, 1 << 16, 1},
                      {"", 10000, 0, 0, 0},  // no product: the version is never asked
                      {"REAPER", -5, 1, 0, 1}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.product);
    VstHost host;
    host.productString = row.product;
    host.vendorVersion = row.version;
    InProcess p(host);
    // The kind stays -1 until the first effOpen identifies the host.
    EXPECT_EQ(p.plug->HostKind(), -1);  // nothing asked before the open
    EXPECT_TRUE(host.CallsOf(audioMasterGetProductString).empty());

    p.Dispatch(effOpen);
    EXPECT_EQ(p.plug->HostKind(), row.kind);
    EXPECT_EQ(p.plug->HostVersion(false), row.packed);
    EXPECT_EQ(host.CallsOf(audioMasterGetProductString).size(), 1u);
    EXPECT_EQ(host.CallsOf(audioMasterGetVendorVersion).size(), row.versionQueries);
    // The identification hook runs once, at the first open.
    EXPECT_EQ(p.plug->identifiedCalls, 1);

    // Every open runs the hook for every parameter; later opens ask the host nothing.
    p.plug->hookCalls.clear();
    host.ClearRecord();
    p.Dispatch(effOpen);
    // A second open makes no host calls at all, yet it still runs the change hook once per
    // parameter, in index order.
    EXPECT_TRUE(host.Calls().empty());
    EXPECT_EQ(p.plug->hookCalls, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(p.plug->identifiedCalls, 1);
  }
}

TEST(HostIdentification, StereoOnlyHostsLimitInputsBeforeTheyAreTold)
{
  for (const char* product : {"Adobe Audition", "Ardour"})
  {
    SCOPED_TRACE(product);
    VstHost host;
    host.productString = product;
    // The record has four inputs. Adobe Audition has them narrowed to the first two before the
    // identification hook sees them, while Ardour keeps all four connected.
    InProcess p(host, "1-1 4-4");
    p.Dispatch(effOpen);
    const bool limited = std::string(product) == "Adobe Audition";
    EXPECT_EQ(p.plug->inputsWhenIdentified, (std::vector<bool>{true, true, !limited, !limited}));
    // The record still counts every channel record.
    EXPECT_EQ(p.plug->GetEffect()->numInputs, 4);
  }
}

TEST(HostCalls, EditNotificationsAndDisplayUpdates)
{
  VstHost host;
  InProcess p(host);
  p.Dispatch(effOpen);
  host.ClearRecord();

  p.plug->BeginParamEdit(3);
  p.plug->SetParameterFromGUI(BindingTestPlugin::kSteps, 0.33);  // rounds to 3 steps of 10
  p.plug->EndParamEdit(3);
  p.plug->RequestHostDisplayUpdate();

  auto calls = host.Calls();
  // Begin-edit, automate, end-edit and display update arrive in exactly that order, with nothing
  // else.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].opcode, audioMasterBeginEdit);
  EXPECT_EQ(calls[0].index, 3);
  EXPECT_EQ(calls[1].opcode, audioMasterAutomate);
  EXPECT_EQ(calls[1].index, BindingTestPlugin::kSteps);
  EXPECT_FLOAT_EQ(calls[1].opt, 0.33f);  // the control's position, not the rounded one
  EXPECT_EQ(calls[2].opcode, audioMasterEndEdit);
  EXPECT_EQ(calls[2].index, 3);
  EXPECT_EQ(calls[3].opcode, audioMasterUpdateDisplay);
  // The stored value is the rounded step while the host was told the raw position, and the change
  // hook ran for the parameter.
  EXPECT_EQ(p.plug->GetParam(BindingTestPlugin::kSteps)->value, 3.0);
  EXPECT_EQ(p.plug->hookCalls.back(), BindingTestPlugin::kSteps);
}

TEST(HostCalls, OfflineRenderingFromTheProcessLevel)
{
  VstHost host;
  InProcess p(host);
  for (int32_t level : {kVstProcessLevelUnknown, kVstProcessLevelRealtime, kVstProcessLevelOffline})
  {
    host.processLevel = level;
    // The level is asked of the host on each call; only the offline level counts as offline
    // rendering, and unknown counts as not offline.
    EXPECT_EQ(p.plug->HostRendersOffline(), level == kVstProcessLevelOffline);
  }
}

TEST(HostCalls, TransportPositionTempoAndSignature)
{
  VstHost host;
  InProcess p(host);
  VstTimeInfo& time = host.TimeInfo();

  struct Row
  {
    double samplePos;
    int32_t expected;
  };
  // Positions round to nearest with .5 going up (1000.5 gives 1001), negatives clamp to 0, and
  // anything past the int range clamps to INT_MAX.
  const Row positions[] = {{1000.5, 1001}, {1000.4, 1000}, {-3.0, 0}, {0.0, 0}, {1e12, INT_MAX}};
  for (const Row& row : positions)
  {
    time.samplePos = row.samplePos;
    EXPECT_EQ(p.plug->TransportSamplePosition(), row.expected) << row.samplePos;
  }

  time.tempo = 140.0;
  // The tempo is taken only with its valid flag set and only when positive; otherwise the answer
  // is 0.
  time.flags = kVstTempoValid;
  EXPECT_EQ(p.plug->TransportTempo(), 140.0);
  time.flags = 0;
  EXPECT_EQ(p.plug->TransportTempo(), 0.0);
  time.flags = kVstTempoValid;
  time.tempo = -1.0;
  EXPECT_EQ(p.plug->TransportTempo(), 0.0);

  int32_t num = -1, den = -1;
  time.flags = kVstTimeSigValid;
  time.timeSigNumerator = 7;
  time.timeSigDenominator = 8;
  p.plug->TransportTimeSignature(&num, &den);
  EXPECT_EQ(num, 7);
  EXPECT_EQ(den, 8);
  // A non-positive denominator drops the whole signature: both outputs become 0, not just the bad
  // one.
  time.timeSigDenominator = -8;
  p.plug->TransportTimeSignature(&num, &den);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(den, 0);
  // Null output pointers are allowed.
  p.plug->TransportTimeSignature(nullptr, nullptr);

  // The flags each query asks the host for.
  auto asked = host.CallsOf(audioMasterGetTime);
  // The five position queries come first and ask for no flags. The tempo queries ask for the tempo
  // flag from index 5, and the signature queries ask for the signature flag from index 8.
  ASSERT_GE(asked.size(), 8u);
  EXPECT_EQ(asked[0].value, 0);
  EXPECT_EQ(asked[5].value, kVstTempoValid);
  EXPECT_EQ(asked[8].value, kVstTimeSigValid);

  // A host without time info.
  host.answerTime = false;
  EXPECT_EQ(p.plug->TransportSamplePosition(), 0);
  EXPECT_EQ(p.plug->TransportTempo(), 0.0);
  p.plug->TransportTimeSignature(&num, &den);
  EXPECT_EQ(num, 0);
}

TEST(HostCalls, ReadTransportInfoTakesOnlyWhatIsValid)
{
  VstHost host;
  InProcess p(host);
  VstTimeInfo& time = host.TimeInfo();
  time.samplePos = 4800;
  time.ppqPos = 2.5;
  time.tempo = 90;
  time.barStartPos = 2.0;
  time.cycleStartPos = 4;
  time.cycleEndPos = 8;
  time.timeSigNumerator = 3;
  time.timeSigDenominator = 4;

  // Only the transport bits: nothing is taken, not even the playing flag.
  TransportInfo info;
  time.flags = kVstTransportPlaying;
  p.plug->ReadTransportInfo(&info);
  EXPECT_EQ(info.samplePosition, 0.0);
  EXPECT_FALSE(info.playing);
  EXPECT_EQ(host.CallsOf(audioMasterGetTime).back().value, 0x3E00);

  // A zero tempo keeps the previous one while the rest is taken.
  time.flags = kVstTempoValid | kVstTransportPlaying;
  time.tempo = 0;
  p.plug->ReadTransportInfo(&info);
  // The info's own tempo, 120 here, is kept when the host reports 0. The ppq position stays 0
  // because its valid flag was not set, though the sample position is taken.
  EXPECT_EQ(info.tempo, 120.0);
  EXPECT_EQ(info.samplePosition, 4800.0);
  EXPECT_TRUE(info.playing);
  EXPECT_EQ(info.ppqPosition, 0.0);

  time.tempo = 90;
  time.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid |
               kVstTimeSigValid | kVstTransportCycleActive;
  p.plug->ReadTransportInfo(&info);
  EXPECT_EQ(info.ppqPosition, 2.5);
  EXPECT_EQ(info.tempo, 90.0);
  EXPECT_EQ(info.lastBarPosition, 2.0);
  EXPECT_EQ(info.cycleStart, 4.0);
  EXPECT_EQ(info.cycleEnd, 8.0);
  EXPECT_EQ(info.numerator, 3);
  EXPECT_EQ(info.denominator, 4);
  // Playing follows the flag on every read, so clearing it turns playing off; the cycle-active
  // flag is read the same way.
  EXPECT_FALSE(info.playing);
  EXPECT_TRUE(info.cycleActive);

  // Negative positions and a zero signature are not taken.
  time.ppqPos = -1;
  time.cycleEndPos = -1;
  time.timeSigNumerator = 0;
  p.plug->ReadTransportInfo(&info);
  // Each rejected field keeps its value from the previous read rather than being reset.
  EXPECT_EQ(info.ppqPosition, 2.5);
  EXPECT_EQ(info.cycleEnd, 8.0);
  EXPECT_EQ(info.numerator, 3);
  // A null info is allowed.
  p.plug->ReadTransportInfo(nullptr);

  host.answerTime = false;
  info.samplePosition = -1;
  p.plug->ReadTransportInfo(&info);
  // Without time info the struct is left as it was, -1 included.
  EXPECT_EQ(info.samplePosition, -1.0);
}

// A note-on at frame 12 and a three-byte SysEx dump at frame 4, as a plug-in sends them.
struct OutgoingEvents
{
  // Static storage lets the record's pointer outlive the constructor; the event test checks that
  // the sent record points at these very bytes.
  static constexpr uint8_t kDump[] = {0xF0, 0x01, 0xF7};
  MidiMessage note;
  SysExMessage sysex;
  OutgoingEvents()
  {
    // Note 64 at velocity 90, twelve frames into the block: status byte 0x90, on MIDI channel 1.
    note.MakeNoteOn(64, 90, 12);
    sysex.offset = 4;
    sysex.size = 3;
    sysex.data = kDump;
  }
};

TEST(HostCalls, MidiAndSysExToTheHost)
{
  VstHost host;
  InProcess p(host);
  OutgoingEvents events;
  EXPECT_TRUE(p.plug->SendMidiToHost(&events.note));
  EXPECT_TRUE(p.plug->SendSysExToHost(&events.sysex));
  auto midi = host.MidiReceived();
  ASSERT_EQ(midi.size(), 1u);
  EXPECT_EQ(midi[0].deltaFrames, 12);
  EXPECT_EQ(midi[0].bytes[0], 0x90);
  EXPECT_EQ(midi[0].bytes[1], 64);
  EXPECT_EQ(midi[0].bytes[2], 90);
  EXPECT_EQ(host.SysExReceived(), 1);

  // A host that refuses the events.
  host.intercept = [](const VstHost::Call& call, void*, intptr_t* answer) {
    *answer = 0;
    return call.opcode == audioMasterProcessEvents;
  };
  EXPECT_FALSE(p.plug->SendMidiToHost(&events.note));
  EXPECT_FALSE(p.plug->SendSysExToHost(&events.sysex));
  // A null message is refused as well.
  EXPECT_FALSE(p.plug->SendMidiToHost(nullptr));
}

TEST(HostCalls, EventRecordsSentToTheHostAreWhollyFilledIn)
{
  // Hosts copy events by their byteSize and read every field: each record goes out alone in
  // its list, with the size of its own kind and everything it does not use zero.
  VstHost host;
  InProcess p(host);
  std::vector<std::vector<uint8_t>> lists;
  std::vector<std::vector<uint8_t>> records;
  host.intercept = [&](const VstHost::Call& call, void* ptr, intptr_t* answer) {
    if (call.opcode != audioMasterProcessEvents)
      return false;
    const auto* list = static_cast<const VstEvents*>(ptr);
    const auto* bytes = reinterpret_cast<const uint8_t*>(list);
    // Keeps the list header up to and including its first event pointer, enough to check the count
    // and the reserved field.
    lists.emplace_back(bytes, bytes + offsetof(VstEvents, events) + sizeof(VstEvent*));
    const auto* event = reinterpret_cast<const uint8_t*>(list->events[0]);
    // Copies as many bytes as the record's own byteSize claims, as a host would.
    records.emplace_back(event, event + list->events[0]->byteSize);
    *answer = 1;
    return true;
  };
  OutgoingEvents events;
  EXPECT_TRUE(p.plug->SendMidiToHost(&events.note));
  EXPECT_TRUE(p.plug->SendSysExToHost(&events.sysex));
  ASSERT_EQ(lists.size(), 2u);
  for (const std::vector<uint8_t>& list : lists)
  {
    VstEvents head;
    std::memcpy(&head, list.data(), list.size());
    EXPECT_EQ(head.numEvents, 1);
    EXPECT_EQ(head.reserved, 0);
  }

  // 32 bytes is the size of a VstMidiEvent, not of the larger sysex record.
  ASSERT_EQ(records[0].size(), 32u);
  VstMidiEvent midi;
  std::memcpy(&midi, records[0].data(), sizeof(midi));
  EXPECT_EQ(midi.type, kVstMidiType);
  EXPECT_EQ(midi.deltaFrames, 12);
  EXPECT_EQ(midi.flags | midi.noteLength | midi.noteOffset, 0);
  EXPECT_EQ(static_cast<uint8_t>(midi.midiData[0]), 0x90);
  EXPECT_EQ(midi.midiData[1], 64);
  EXPECT_EQ(midi.midiData[2], 90);
  EXPECT_EQ(midi.midiData[3] | midi.detune | midi.noteOffVelocity, 0);

  // The sysex record reports its own larger size, 48 bytes.
  ASSERT_EQ(records[1].size(), 48u);
  VstMidiSysexEvent sys;
  std::memcpy(&sys, records[1].data(), sizeof(sys));
  EXPECT_EQ(sys.type, kVstSysExType);
  EXPECT_EQ(sys.deltaFrames, 4);
  EXPECT_EQ(sys.flags, 0);
  EXPECT_EQ(sys.dumpBytes, 3);
  EXPECT_EQ(sys.resvd1 | sys.resvd2, 0);
  // The dump pointer is the caller's array itself, so the bytes are not copied and must stay valid
  // while the host reads them.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(sys.sysexDump), OutgoingEvents::kDump);
}

TEST(HostCalls, LatencyGoesIntoTheRecord)
{
  VstHost host;
  InProcess p(host);
  p.plug->ChangeLatency(128);
  // The new latency is written straight into the effect record, where hosts read it.
  EXPECT_EQ(p.plug->GetEffect()->initialDelay, 128);
  EXPECT_EQ(p.plug->Latency(), 128);
}

TEST(HostCalls, WithoutAHostCallbackNothingBreaks)
{
  BindingTestPlugin* plug = new BindingTestPlugin(nullptr);
  AEffect* e = plug->GetEffect();
  // Open with a null callback returns 0, and the host kind then settles on 0, not the -1 of a
  // never-opened instance.
  EXPECT_EQ(e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f), 0);
  EXPECT_EQ(plug->HostKind(), 0);
  EXPECT_EQ(plug->TransportTempo(), 0.0);
  EXPECT_EQ(plug->TransportSamplePosition(), 0);
  // With no host, edits and notifications go nowhere without failing.
  plug->SetParameterFromGUI(0, 0.5);
  plug->BeginParamEdit(0);
  EXPECT_FALSE(plug->HostRendersOffline());
  e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

TEST(HostCalls, ClosingTheEditorEndsAHeldPressOutsideTheLock)
{
  // The host closes the editor while a press on a parameter's control is still held. The
  // end-edit still reaches the host, and, as every end-edit, without the instance lock held:
  // the window work of effEditClose must not hold up a process call.
  VstHost host;
  InProcess p(host);
  IGraphics* graphics = new IGraphics(p.plug, 950, 400, 120);
  graphics->AddControl(new IControl(p.plug, IRECT(10, 10, 60, 60), BindingTestPlugin::kGain));
  p.plug->ConnectGraphics(graphics);
  graphics->OnMouseDown(20, 20, IMouseMod());
  ASSERT_EQ(host.CallsOf(audioMasterBeginEdit).size(), 1u);

  bool lockFreeAtEndEdit = false;
  BindingTestPlugin* plug = p.plug;
  host.intercept = [&](const VstHost::Call& call, void*, intptr_t*) {
    if (call.opcode == audioMasterEndEdit)
      std::thread([&] {
        if (plug->Mutex().try_lock())
        {
          lockFreeAtEndEdit = true;
          plug->Mutex().unlock();
        }
      }).join();
    // Returning false lets the host handle the end-edit as usual, so it is still recorded.
    return false;
  };
  EXPECT_EQ(p.Dispatch(effEditClose), 1);
  host.intercept = nullptr;
  EXPECT_EQ(host.CallsOf(audioMasterEndEdit).size(), 1u);
  EXPECT_TRUE(lockFreeAtEndEdit);
}

TEST(HostSetUp, SampleRateAndBlockSizeRefuseNonsense)
{
  VstHost host;
  InProcess p(host);
  AEffect* e = p.plug->GetEffect();
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  EXPECT_EQ(p.plug->SampleRate(), 48000.0);
  // Finite but absurd rates too: their derived counts would overflow.
  for (float rate : {0.0f, -44100.0f, 1e-30f, 0.5f, 1.0001e7f, 1e12f, 1.9e21f, 3e38f,
                     std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity()})
  {
    // Each refused rate leaves the last accepted one in place.
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, rate);
    EXPECT_EQ(p.plug->SampleRate(), 48000.0) << rate;
  }
  // The accepted range is 1 to 1e7 inclusive; 1.0001e7, just above it, is refused.
  for (float edge : {1.0f, 1e7f})
  {
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, edge);
    EXPECT_EQ(p.plug->SampleRate(), edge);
  }
  EXPECT_EQ(p.plug->BlockSize(), 1024);  // set by the binding at construction
  p.Dispatch(effSetBlockSize, 0, 256);
  EXPECT_EQ(p.plug->BlockSize(), 256);
  // Zero, negative and beyond-int sizes are refused, keeping 256.
  for (intptr_t size : {intptr_t(0), intptr_t(-1), intptr_t(1) << 40})
  {
    p.Dispatch(effSetBlockSize, 0, size);
    EXPECT_EQ(p.plug->BlockSize(), 256) << size;
  }
}

TEST(HostSetUp, MonoArrangementTypes)
{
  EXPECT_EQ(IPluginVST::SpeakerArrangementType(0), kSpeakerArrEmpty);
  EXPECT_EQ(IPluginVST::SpeakerArrangementType(1), kSpeakerArrMono);
  EXPECT_EQ(IPluginVST::SpeakerArrangementType(2), kSpeakerArrStereo);
  // Six channels map to user-defined, not to any named surround layout.
  EXPECT_EQ(IPluginVST::SpeakerArrangementType(6), kSpeakerArrUserDefined);
}

TEST(HostSetUp, CockosQueriesAreRemembered)
{
  VstHost host;
  InProcess p(host);
  EXPECT_EQ(p.plug->HostExtensions(), 0);
  char view[] = "hasCockosViewAsConfig";
  p.Dispatch(effCanDo, 0, 0, view);
  // Each effCanDo query sets its own bit: the view query gives 2, and the extensions query adds 1
  // for 3.
  EXPECT_EQ(p.plug->HostExtensions(), 2);
  char ext[] = "hasCockosExtensions";
  p.Dispatch(effCanDo, 0, 0, ext);
  EXPECT_EQ(p.plug->HostExtensions(), 3);
}

TEST(HostSetUp, ConnectingGraphicsAnnouncesTheEditor)
{
  VstHost host;
  InProcess p(host);
  AEffect* e = p.plug->GetEffect();
  EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
  p.plug->ConnectGraphics(new IGraphics(p.plug, 950, 400, 120));
  EXPECT_NE(e->flags & effFlagsHasEditor, 0);

  // The size is there before the editor is opened.
  ERect* rect = nullptr;
  // The call hands out a pointer to the binding's own rectangle, so a later resize shows through
  // it without a new query.
  EXPECT_EQ(p.Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->bottom, 400);
  EXPECT_EQ(rect->right, 950);
  // A null destination gets 0 back and nothing is written.
  EXPECT_EQ(p.Dispatch(effEditGetRect, 0, 0, nullptr), 0);

  p.plug->ResizeEditor(600, 300);
  EXPECT_EQ(rect->bottom, 300);
  EXPECT_EQ(rect->right, 600);
  p.plug->ConnectGraphics(nullptr);  // nothing happens
  EXPECT_EQ(rect->right, 600);
}
}  // namespace
