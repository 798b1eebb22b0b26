/*
 * Declares the records, function-pointer types, opcodes and constants that a VST 2.4 host and this
 * plug-in exchange, as plain structs and int32 enums whose bytes must match the host's exactly.
 * AEffect carries the plug-in's entry points and counts. The dispatcher and the host callback
 * share one signature, and each is steered by an opcode from its own enum. The static_asserts at
 * the end recompute the 64-bit offsets and the values that implicit enum numbering yields, so an
 * edit that shifts either stops the build.
 */
#pragma once

// The VST 2.4 binary interface as this project uses it: records, opcodes and constants,
// laid out as hosts expect them on x86-64 (LP64, natural alignment). Written from the
// interface's published layout; names follow the interface's own.

#include <cstddef>
#include <cstdint>

#include "platform/vst2/FourCC.h"

#define VST_CALL  // the x86-64 System V convention is the only one

// Declared ahead of its definition because every function-pointer type below takes an AEffect*.
struct AEffect;

// Same signature as the dispatcher below. value and the result are intptr_t, wide enough to carry
// a pointer on this 64-bit layout.
typedef intptr_t(VST_CALL* audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index,
                                                intptr_t value, void* ptr, float opt);
typedef intptr_t(VST_CALL* AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index,
                                                  intptr_t value, void* ptr, float opt);
typedef void(VST_CALL* AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                           int32_t sampleFrames);
typedef void(VST_CALL* AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                                 int32_t sampleFrames);
typedef void(VST_CALL* AEffectSetParameterProc)(AEffect* effect, int32_t index, float parameter);
typedef float(VST_CALL* AEffectGetParameterProc)(AEffect* effect, int32_t index);

constexpr int32_t kEffectMagic = VstFourCC('V', 's', 't', 'P');
constexpr int32_t kVstVersion = 2400;

struct AEffect
{
  // Four bytes, then four bytes of padding, so that dispatcher sits on an 8-byte boundary at
  // offset 8.
  int32_t magic;
  AEffectDispatcherProc dispatcher;
  AEffectProcessProc process;  // deprecated accumulating process
  AEffectSetParameterProc setParameter;
  // The four pointers after magic sit at 8, 16, 24 and 32, so the int32 counts begin at 40.
  AEffectGetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  // flags lands at 56. The 4 padding bytes after it put resvd1 at 64.
  int32_t flags;
  intptr_t resvd1;
  intptr_t resvd2;
  // After the two reserved words, 80 to 96 holds three int32 and then ioRatio at 92.
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  // object and user sit at 96 and 104, and uniqueID and version at 112 and 116, which leaves
  // processReplacing aligned at 120.
  void* object;
  void* user;
  int32_t uniqueID;
  int32_t version;
  AEffectProcessProc processReplacing;
  AEffectProcessDoubleProc processDoubleReplacing;
  // Brings the record to 136 + 56 = 192 bytes.
  char future[56];
};

// Bit values for AEffect::flags. Bits 6 and 7 have no name here, so effFlagsIsSynth is 256.
enum VstAEffectFlags : int32_t
{
  effFlagsHasEditor = 1 << 0,
  effFlagsHasClip = 1 << 1,  // deprecated
  effFlagsHasVu = 1 << 2,    // deprecated
  effFlagsCanMono = 1 << 3,  // deprecated
  effFlagsCanReplacing = 1 << 4,
  effFlagsProgramChunks = 1 << 5,
  effFlagsIsSynth = 1 << 8,
  effFlagsNoSoundInStop = 1 << 9,
  effFlagsExtIsAsync = 1 << 10,    // deprecated
  effFlagsExtHasBuffer = 1 << 11,  // deprecated
  effFlagsCanDoubleReplacing = 1 << 12,
};

// Plug-in dispatcher opcodes.
enum AEffectOpcodes : int32_t
{
  // The values count up from 0, so deprecated opcodes stay listed to keep every later one at its
  // number. For example, effMainsChanged comes out at 12.
  effOpen = 0,
  effClose,
  effSetProgram,
  effGetProgram,
  effSetProgramName,
  effGetProgramName,
  effGetParamLabel,
  effGetParamDisplay,
  effGetParamName,
  effGetVu,  // deprecated
  effSetSampleRate,
  effSetBlockSize,
  effMainsChanged,
  effEditGetRect,
  effEditOpen,
  effEditClose,
  effEditDraw,   // deprecated
  effEditMouse,  // deprecated
  effEditKey,    // deprecated
  effEditIdle,
  effEditTop,    // deprecated
  effEditSleep,  // deprecated
  effIdentify,   // deprecated
  effGetChunk,
  effSetChunk,
  effProcessEvents,
  effCanBeAutomated,
  effString2Parameter,
  effGetNumProgramCategories,  // deprecated
  effGetProgramNameIndexed,
  effCopyProgram,    // deprecated
  effConnectInput,   // deprecated
  effConnectOutput,  // deprecated
  effGetInputProperties,
  effGetOutputProperties,
  effGetPlugCategory,
  effGetCurrentPosition,    // deprecated
  effGetDestinationBuffer,  // deprecated
  effOfflineNotify,
  effOfflinePrepare,
  effOfflineRun,
  effProcessVarIo,
  effSetSpeakerArrangement,
  effSetBlockSizeAndSampleRate,  // deprecated
  effSetBypass,
  effGetEffectName,
  effGetErrorText,  // deprecated
  effGetVendorString,
  effGetProductString,
  effGetVendorVersion,
  effVendorSpecific,
  effCanDo,
  effGetTailSize,
  effIdle,             // deprecated
  effGetIcon,          // deprecated
  effSetViewPosition,  // deprecated
  effGetParameterProperties,
  effKeysRequired,  // deprecated
  effGetVstVersion,
  effEditKeyDown,
  effEditKeyUp,
  effSetEditKnobMode,
  effGetMidiProgramName,
  effGetCurrentMidiProgram,
  effGetMidiProgramCategory,
  effHasMidiProgramsChanged,
  effGetMidiKeyName,
  effBeginSetProgram,
  effEndSetProgram,
  effGetSpeakerArrangement,
  effShellGetNextPlugin,
  effStartProcess,
  effStopProcess,
  effSetTotalSampleToProcess,
  effSetPanLaw,
  effBeginLoadBank,
  effBeginLoadProgram,
  effSetProcessPrecision,
  effGetNumMidiInputChannels,
  effGetNumMidiOutputChannels,
};

// Host callback opcodes.
enum AudioMasterOpcodes : int32_t
{
  // Counted from 0 like the plug-in opcodes. audioMasterUnused5 holds value 5, so
  // audioMasterWantMidi is 6.
  audioMasterAutomate = 0,
  audioMasterVersion,
  audioMasterCurrentId,
  audioMasterIdle,
  audioMasterPinConnected,  // deprecated
  audioMasterUnused5,
  audioMasterWantMidi,  // deprecated
  audioMasterGetTime,
  audioMasterProcessEvents,
  audioMasterSetTime,                      // deprecated
  audioMasterTempoAt,                      // deprecated
  audioMasterGetNumAutomatableParameters,  // deprecated
  audioMasterGetParameterQuantization,     // deprecated
  audioMasterIOChanged,
  audioMasterNeedIdle,  // deprecated
  audioMasterSizeWindow,
  audioMasterGetSampleRate,
  audioMasterGetBlockSize,
  audioMasterGetInputLatency,
  audioMasterGetOutputLatency,
  audioMasterGetPreviousPlug,          // deprecated
  audioMasterGetNextPlug,              // deprecated
  audioMasterWillReplaceOrAccumulate,  // deprecated
  audioMasterGetCurrentProcessLevel,
  audioMasterGetAutomationState,
  audioMasterOfflineStart,
  audioMasterOfflineRead,
  audioMasterOfflineWrite,
  audioMasterOfflineGetCurrentPass,
  audioMasterOfflineGetCurrentMetaPass,
  audioMasterSetOutputSampleRate,          // deprecated
  audioMasterGetOutputSpeakerArrangement,  // deprecated
  audioMasterGetVendorString,
  audioMasterGetProductString,
  audioMasterGetVendorVersion,
  audioMasterVendorSpecific,
  audioMasterSetIcon,  // deprecated
  audioMasterCanDo,
  audioMasterGetLanguage,
  audioMasterOpenWindow,   // deprecated
  audioMasterCloseWindow,  // deprecated
  audioMasterGetDirectory,
  audioMasterUpdateDisplay,
  audioMasterBeginEdit,
  audioMasterEndEdit,
  audioMasterOpenFileSelector,
  audioMasterCloseFileSelector,
  audioMasterEditFile,                    // deprecated
  audioMasterGetChunkFile,                // deprecated
  audioMasterGetInputSpeakerArrangement,  // deprecated
};

// Lengths of the text fields hosts traditionally hand out (most hosts give more).
enum VstStringConstants : int32_t
{
  kVstMaxProgNameLen = 24,
  kVstMaxParamStrLen = 8,
  kVstMaxVendorStrLen = 64,
  kVstMaxProductStrLen = 64,
  kVstMaxEffectNameLen = 32,
  // In this file only kVstMaxNameLen, kVstMaxLabelLen and kVstMaxShortLabelLen size arrays, so
  // changing one of them changes record layouts and trips the size checks below.
  kVstMaxNameLen = 64,
  kVstMaxLabelLen = 64,
  kVstMaxShortLabelLen = 8,
  kVstMaxCategLabelLen = 24,
  kVstMaxFileNameLen = 100,
};

// Editor rectangle handed out by effEditGetRect.
struct ERect
{
  // Four int16 in top, left, bottom, right order, unlike IRECT's L, T, R, B: 8 bytes in all.
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

// Events -------------------------------------------------------------------------------------

enum VstEventTypes : int32_t
{
  // After kVstMidiType at 1, the four deprecated types take 2 to 5, which puts kVstSysExType at 6.
  kVstMidiType = 1,
  kVstAudioType,      // deprecated
  kVstVideoType,      // deprecated
  kVstParameterType,  // deprecated
  kVstTriggerType,    // deprecated
  kVstSysExType,
};

// VstMidiEvent and VstMidiSysexEvent begin with these same four int32 at the same offsets. So type
// and byteSize can be read through a VstEvent* before the concrete record is chosen. data pads the
// record to 32 bytes.
struct VstEvent
{
  int32_t type;
  int32_t byteSize;  // size of the whole concrete event record
  int32_t deltaFrames;
  int32_t flags;
  char data[16];
};

// A list of events; hosts allocate it with room for numEvents pointers, the declared two
// are only the minimum.
struct VstEvents
{
  // Four padding bytes follow numEvents, so reserved sits at 8 and events at 16. A list of n
  // pointers therefore takes 16 + 8n bytes: 32 for the declared two, 80 for eight.
  int32_t numEvents;
  intptr_t reserved;
  VstEvent* events[2];
};

enum VstMidiEventFlags : int32_t
{
  kVstMidiEventIsRealtime = 1 << 0,
};

struct VstMidiEvent
{
  int32_t type;
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  // The two extra int32 end at 24, where midiData begins. The four chars after it close the record
  // at 32, the same size as VstEvent.
  int32_t noteLength;
  int32_t noteOffset;
  char midiData[4];
  char detune;
  char noteOffVelocity;
  char reserved1;
  char reserved2;
};

struct VstMidiSysexEvent
{
  int32_t type;
  int32_t byteSize;
  int32_t deltaFrames;
  int32_t flags;
  // dumpBytes ends at 20. Four padding bytes align resvd1 to 24, putting sysexDump at 32 and the
  // record's end at 48.
  int32_t dumpBytes;
  intptr_t resvd1;
  // A pointer, so the message bytes themselves lie outside the 48-byte record.
  char* sysexDump;
  intptr_t resvd2;
};

// Transport ----------------------------------------------------------------------------------

struct VstTimeInfo
{
  // Eight doubles fill bytes 0 to 64. The six int32 from timeSigNumerator on take 64 to 88, with
  // no padding.
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  int32_t smpteOffset;
  int32_t smpteFrameRate;
  int32_t samplesToNextClock;
  int32_t flags;
};

// Bits for VstTimeInfo::flags. 1 << 4 and 1 << 5 are not named here.
enum VstTimeInfoFlags : int32_t
{
  kVstTransportChanged = 1,
  kVstTransportPlaying = 1 << 1,
  kVstTransportCycleActive = 1 << 2,
  kVstTransportRecording = 1 << 3,
  kVstAutomationWriting = 1 << 6,
  kVstAutomationReading = 1 << 7,
  kVstNanosValid = 1 << 8,
  kVstPpqPosValid = 1 << 9,
  kVstTempoValid = 1 << 10,
  kVstBarsValid = 1 << 11,
  kVstCyclePosValid = 1 << 12,
  kVstTimeSigValid = 1 << 13,
  kVstSmpteValid = 1 << 14,
  kVstClockValid = 1 << 15,
};

enum VstProcessLevels : int32_t
{
  kVstProcessLevelUnknown = 0,
  kVstProcessLevelUser,
  kVstProcessLevelRealtime,
  kVstProcessLevelPrefetch,
  kVstProcessLevelOffline,
};

// Pins and speakers --------------------------------------------------------------------------

enum VstPinPropertiesFlags : int32_t
{
  kVstPinIsActive = 1 << 0,
  kVstPinIsStereo = 1 << 1,
  kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties
{
  // label fills 0 to 64, so flags sits at 64 and arrangementType at 68. shortLabel takes 72 to 80,
  // and future brings the record to 128.
  char label[kVstMaxLabelLen];
  int32_t flags;
  int32_t arrangementType;
  char shortLabel[kVstMaxShortLabelLen];
  char future[48];
};

struct VstSpeakerProperties
{
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[kVstMaxNameLen];
  int32_t type;
  // The floats take 16 bytes, name runs to 80 and type to 84. These 28 bytes end the record at
  // 112, the stride of the speakers array below.
  char future[28];
};

// Declared with eight speakers; hosts may allocate room for more.
struct VstSpeakerArrangement
{
  int32_t type;
  int32_t numChannels;
  // Starts at 8, after two int32. With eight entries the record is 8 + 8 * 112 = 904 bytes, and
  // further entries continue at the same 112-byte stride.
  VstSpeakerProperties speakers[8];
};

enum VstSpeakerArrangementType : int32_t
{
  // The two special kinds are negative, so the counted types start at kSpeakerArrMono, 0.
  kSpeakerArrUserDefined = -2,
  kSpeakerArrEmpty = -1,
  kSpeakerArrMono = 0,
  kSpeakerArrStereo,
  kSpeakerArrStereoSurround,
  kSpeakerArrStereoCenter,
  kSpeakerArrStereoSide,
  kSpeakerArrStereoCLfe,
  kSpeakerArr30Cine,
  kSpeakerArr30Music,
  kSpeakerArr31Cine,
  kSpeakerArr31Music,
  kSpeakerArr40Cine,
  kSpeakerArr40Music,
  kSpeakerArr41Cine,
  kSpeakerArr41Music,
  kSpeakerArr50,
  kSpeakerArr51,
  kSpeakerArr60Cine,
  kSpeakerArr60Music,
  kSpeakerArr61Cine,
  kSpeakerArr61Music,
  kSpeakerArr70Cine,
  kSpeakerArr70Music,
  kSpeakerArr71Cine,
  kSpeakerArr71Music,
  kSpeakerArr80Cine,
  kSpeakerArr80Music,
  kSpeakerArr81Cine,
  kSpeakerArr81Music,
  kSpeakerArr102,
  // 29: one past kSpeakerArr102 at 28, which is the number of non-negative types.
  kNumSpeakerArr,
};

// Categories and MIDI key names --------------------------------------------------------------

enum VstPlugCategory : int32_t
{
  kPlugCategUnknown = 0,
  kPlugCategEffect,
  kPlugCategSynth,
  kPlugCategAnalysis,
  kPlugCategMastering,
  kPlugCategSpacializer,
  kPlugCategRoomFx,
  kPlugSurroundFx,
  kPlugCategRestoration,
  kPlugCategOfflineProcess,
  kPlugCategShell,
  kPlugCategGenerator,
  // 12: one past kPlugCategGenerator at 11, so it counts the categories above it.
  kPlugCategMaxCount,
};

// The two int32 put keyName at 8. reserved and flags follow its 64 bytes and end the record at 80.
struct MidiKeyName
{
  int32_t thisProgramIndex;
  int32_t thisKeyNumber;
  char keyName[kVstMaxNameLen];
  int32_t reserved;
  int32_t flags;
};

// Layout checks: a host compiled elsewhere reads these records byte by byte.
static_assert(sizeof(void*) == 8, "this layout is the 64-bit one");
// A failing check means a field above was added, removed, reordered or resized, which would make
// the host read the wrong bytes.
static_assert(offsetof(AEffect, magic) == 0, "AEffect layout");
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect layout");
static_assert(offsetof(AEffect, getParameter) == 32, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 56, "AEffect layout");
static_assert(offsetof(AEffect, resvd1) == 64, "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect layout");
static_assert(offsetof(AEffect, ioRatio) == 92, "AEffect layout");
static_assert(offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert(offsetof(AEffect, future) == 136, "AEffect layout");
static_assert(sizeof(AEffect) == 192, "AEffect layout");
static_assert(sizeof(ERect) == 8, "ERect layout");
static_assert(sizeof(VstEvent) == 32, "VstEvent layout");
static_assert(offsetof(VstEvents, events) == 16 && sizeof(VstEvents) == 32, "VstEvents layout");
static_assert(offsetof(VstMidiEvent, midiData) == 24 && sizeof(VstMidiEvent) == 32,
              "VstMidiEvent layout");
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32 && sizeof(VstMidiSysexEvent) == 48,
              "VstMidiSysexEvent layout");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64 && sizeof(VstTimeInfo) == 88,
              "VstTimeInfo layout");
static_assert(offsetof(VstPinProperties, flags) == 64 && sizeof(VstPinProperties) == 128,
              "VstPinProperties layout");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties layout");
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8 &&
                  sizeof(VstSpeakerArrangement) == 8 + 8 * 112,
              "VstSpeakerArrangement layout");
static_assert(offsetof(MidiKeyName, keyName) == 8 && sizeof(MidiKeyName) == 80,
              "MidiKeyName layout");
// Any enumerator inserted or removed before effGetNumMidiOutputChannels shifts that last value off
// 79, so this check trips.
static_assert(effMainsChanged == 12 && effEditGetRect == 13 && effEditClose == 15 &&
                  effEditIdle == 19 && effIdentify == 22 && effGetChunk == 23 &&
                  effProcessEvents == 25 && effString2Parameter == 27 &&
                  effGetProgramNameIndexed == 29 && effGetInputProperties == 33 &&
                  effGetPlugCategory == 35 && effProcessVarIo == 41 &&
                  effSetSpeakerArrangement == 42 && effGetEffectName == 45 &&
                  effGetVendorString == 47 && effGetVendorVersion == 49 &&
                  effVendorSpecific == 50 && effCanDo == 51 && effGetTailSize == 52 &&
                  effIdle == 53 && effGetVstVersion == 58 && effGetMidiKeyName == 66 &&
                  effGetSpeakerArrangement == 69 && effGetNumMidiOutputChannels == 79,
              "opcodes");
static_assert(audioMasterWantMidi == 6 && audioMasterGetTime == 7 &&
                  audioMasterProcessEvents == 8 && audioMasterGetVendorVersion == 34 &&
                  audioMasterCanDo == 37 && audioMasterUpdateDisplay == 42,
              "host opcodes");
// Together with the check above, this fails on any change before
// audioMasterGetInputSpeakerArrangement, which would move it off 49.
static_assert(audioMasterGetCurrentProcessLevel == 23 && audioMasterGetProductString == 33 &&
                  audioMasterBeginEdit == 43 && audioMasterEndEdit == 44 &&
                  audioMasterGetInputSpeakerArrangement == 49,
              "host opcodes");
// Checks that the four deprecated types still sit between MIDI and SysEx.
static_assert(kVstSysExType == 6, "event types");
static_assert(kEffectMagic == 0x56737450, "magic");
