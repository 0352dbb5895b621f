// SPDX-License-Identifier: MIT
// The VST 3 binary interface as this plug-in uses it: base types, result
// codes, 16-byte identifiers, the published records and the method tables of
// every interface the plug-in implements or calls back.
//
// Every interface is a record whose first field points to its method table;
// an interface pointer is the address of that field. Methods take that
// pointer as their first argument. Layouts are the 64-bit ones (x86-64 and
// arm64 alike), checked by the static_asserts at the end and against the
// published headers by tests/official/.
#pragma once

#include <stddef.h>
#include <stdint.h>

// ---------------------------------------------------------------------------
// Base types

typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef char16_t char16;
typedef char16 TChar;
typedef uint8 TBool;
typedef int32 tresult;
typedef char TUID[16];
typedef const char* FIDString;

typedef uint32 ParamID;
typedef double ParamValue;
typedef int32 MediaType;
typedef int32 BusDirection;
typedef int32 BusType;
typedef int32 IoMode;
typedef int32 UnitID;
typedef int16 CtrlNumber;
typedef uint64 SpeakerArrangement;
typedef float Sample32;
typedef double Sample64;
typedef TChar String128[128];

// ---------------------------------------------------------------------------
// Result codes: COM values on Windows, small integers elsewhere.

#if defined(_WIN32)
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultTrue = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kOutOfMemory = 6;
#endif

// ---------------------------------------------------------------------------
// Identifiers. Each is written once as its four published words; the byte
// order is the platform's: plain (most significant byte first) on Linux and
// macOS, the in-memory layout of a COM GUID on Windows.

#define VST3_UID_BYTE(w, n) static_cast<char>(((w) >> (8 * (n))) & 0xFFu)
#define VST3_UID_WORD_BE(w)                                                                        \
    VST3_UID_BYTE(w, 3), VST3_UID_BYTE(w, 2), VST3_UID_BYTE(w, 1), VST3_UID_BYTE(w, 0)

#define VST3_UID_PLAIN_(w1, w2, w3, w4)                                                            \
    { VST3_UID_WORD_BE(w1), VST3_UID_WORD_BE(w2), VST3_UID_WORD_BE(w3), VST3_UID_WORD_BE(w4) }

#define VST3_UID_COM_(w1, w2, w3, w4)                                                              \
    {                                                                                              \
        VST3_UID_BYTE(w1, 0), VST3_UID_BYTE(w1, 1), VST3_UID_BYTE(w1, 2), VST3_UID_BYTE(w1, 3),    \
            VST3_UID_BYTE(w2, 2), VST3_UID_BYTE(w2, 3), VST3_UID_BYTE(w2, 0),                      \
            VST3_UID_BYTE(w2, 1), VST3_UID_WORD_BE(w3), VST3_UID_WORD_BE(w4)                       \
    }

// Variadic so that the four words may come from another macro.
#define VST3_UID_PLAIN(...) VST3_UID_PLAIN_(__VA_ARGS__)
#define VST3_UID_COM(...) VST3_UID_COM_(__VA_ARGS__)
#if defined(_WIN32)
#define VST3_UID(...) VST3_UID_COM_(__VA_ARGS__)
#else
#define VST3_UID(...) VST3_UID_PLAIN_(__VA_ARGS__)
#endif

// The published words of every interface identifier this plug-in knows,
// as (name, w1, w2, w3, w4); the constants are defined from this list once.
#define VST3_INTERFACE_IDS(X)                                                                      \
    X(Steinberg_FUnknown_iid, 0x00000000u, 0x00000000u, 0xC0000000u, 0x00000046u)                  \
    X(Steinberg_IPluginBase_iid, 0x22888DDBu, 0x156E45AEu, 0x8358B348u, 0x08190625u)               \
    X(Steinberg_IPluginFactory_iid, 0x7A4D811Cu, 0x52114A1Fu, 0xAED9D2EEu, 0x0B43BF9Fu)            \
    X(Steinberg_IPluginFactory2_iid, 0x0007B650u, 0xF24B4C0Bu, 0xA464EDB9u, 0xF00B2ABBu)           \
    X(Steinberg_IPluginFactory3_iid, 0x4555A2ABu, 0xC1234E57u, 0x9B122910u, 0x36878931u)           \
    X(Steinberg_Vst_IComponent_iid, 0xE831FF31u, 0xF2D54301u, 0x928EBBEEu, 0x25697802u)            \
    X(Steinberg_Vst_IAudioProcessor_iid, 0x42043F99u, 0xB7DA453Cu, 0xA569E79Du, 0x9AAEC33Du)       \
    X(Steinberg_Vst_IProcessContextRequirements_iid, 0x2A654303u, 0xEF764E3Du, 0x95B5FE83u,        \
      0x730EF6D0u)                                                                                 \
    X(Steinberg_Vst_IEditController_iid, 0xDCD7BBE3u, 0x7742448Du, 0xA874AACCu, 0x979C759Eu)       \
    X(Steinberg_Vst_IMidiMapping_iid, 0xDF0FF9F7u, 0x49B74669u, 0xB63AB732u, 0x7ADBF5E5u)          \
    X(Steinberg_Vst_IConnectionPoint_iid, 0x70A4156Fu, 0x6E6E4026u, 0x989148BFu, 0xAA60D8D1u)      \
    X(Steinberg_IBStream_iid, 0xC3BF6EA2u, 0x30994752u, 0x9B6BF990u, 0x1EE33E9Bu)                  \
    X(Steinberg_Vst_IParameterChanges_iid, 0xA4779663u, 0x0BB64A56u, 0xB44384A8u, 0x466FEB9Du)     \
    X(Steinberg_Vst_IParamValueQueue_iid, 0x01263A18u, 0xED074F6Fu, 0x98C9D356u, 0x4686F9BAu)      \
    X(Steinberg_Vst_IComponentHandler_iid, 0x93A0BEA3u, 0x0BD045DBu, 0x8E890B0Cu, 0xC1E46AC6u)

#define VST3_DECLARE_IID(name, w1, w2, w3, w4) extern const TUID name;
VST3_INTERFACE_IDS(VST3_DECLARE_IID)
#undef VST3_DECLARE_IID

// Identifiers are compared byte for byte; they need not be aligned.
inline bool uidEqual(const char* a, const char* b) {
    for (int i = 0; i < 16; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Constants of the published enumerations used here.

enum : MediaType { kAudio = 0, kEvent = 1 };
enum : BusDirection { kInput = 0, kOutput = 1 };
enum : BusType { kMain = 0, kAux = 1 };
enum : uint32 { kDefaultActive = 1u << 0 };
enum : int32 { kSample32 = 0, kSample64 = 1 };
enum : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
inline constexpr SpeakerArrangement kSpeakerM = 1uLL << 19;
inline constexpr int32 kManyInstances = 0x7FFFFFFF;
inline constexpr int32 kFactoryFlagUnicode = 1 << 4;
inline constexpr uint32 kClassFlagDistributable = 1u << 0;
inline constexpr int32 kParameterCanAutomate = 1 << 0;

// ---------------------------------------------------------------------------
// Published records.

struct PFactoryInfo {
    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};

struct PClassInfo {
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    char subCategories[128];
    char vendor[64];
    char version[64];
    char sdkVersion[64];
};

struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char category[32];
    char16 name[64];
    uint32 classFlags;
    char subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

struct BusInfo {
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

struct ParameterInfo {
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct IParameterChanges;
struct IEventList;
struct ProcessContext;

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// ---------------------------------------------------------------------------
// Interfaces: a record holding the table pointer, and the table itself.
// The first three slots of every table are FUnknown's.
//
// Each slot says which thread calls it and in which state of the object's
// life, in the host sequence the plug-in is built for (it also survives
// calls out of that order):
//   [any thread]            any thread, also at the same time as any other call
//   [main thread]           the host's main thread; never at the same time as
//                           process, nor as another main-thread call
//   [audio thread]          the host's processing thread
//   [any thread but audio]  any thread but the audio thread; may overlap
//                           process and each other
//   & initialized           between initialize and terminate
//   & inactive / & active   before setActive(true) or after setActive(false) /
//                           between the two

#define VST3_INTERFACE(Name)                                                                       \
    struct Name##Vtbl;                                                                             \
    struct Name {                                                                                  \
        const Name##Vtbl* vtbl;                                                                    \
    }

// Name is a type, which cannot take parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
// All three: [any thread], in any state; counts change atomically.
#define VST3_UNKNOWN_METHODS(Name)                                                                 \
    tresult (*queryInterface)(Name * self, const TUID iid, void** obj);                            \
    uint32 (*addRef)(Name * self);                                                                 \
    uint32 (*release)(Name * self)
// NOLINTEND(bugprone-macro-parentheses)

VST3_INTERFACE(FUnknown);
VST3_INTERFACE(IPluginFactory3);
VST3_INTERFACE(IComponent);
VST3_INTERFACE(IAudioProcessor);
VST3_INTERFACE(IProcessContextRequirements);
VST3_INTERFACE(IEditController);
VST3_INTERFACE(IMidiMapping);
VST3_INTERFACE(IBStream);
VST3_INTERFACE(IParameterChanges);
VST3_INTERFACE(IParamValueQueue);
VST3_INTERFACE(IComponentHandler);
struct IPlugView;

struct FUnknownVtbl {
    VST3_UNKNOWN_METHODS(FUnknown);
};

// IPluginFactory, extended by IPluginFactory2 and IPluginFactory3: one table
// serves all three, since each extension only appends slots. The factory is
// static and holds no state: every slot may be called before the module
// entry has run.
struct IPluginFactory3Vtbl {
    VST3_UNKNOWN_METHODS(IPluginFactory3);
    // [any thread]
    tresult (*getFactoryInfo)(IPluginFactory3* self, PFactoryInfo* info);
    // [any thread]
    int32 (*countClasses)(IPluginFactory3* self);
    // [any thread]
    tresult (*getClassInfo)(IPluginFactory3* self, int32 index, PClassInfo* info);
    // [any thread]
    tresult (*createInstance)(IPluginFactory3* self, FIDString cid, FIDString iid, void** obj);
    // [any thread]
    tresult (*getClassInfo2)(IPluginFactory3* self, int32 index, PClassInfo2* info);
    // [any thread]
    tresult (*getClassInfoUnicode)(IPluginFactory3* self, int32 index, PClassInfoW* info);
    // [any thread]
    tresult (*setHostContext)(IPluginFactory3* self, FUnknown* context);
};

struct IComponentVtbl {
    VST3_UNKNOWN_METHODS(IComponent);
    // [main thread] once after creation, or again after terminate
    tresult (*initialize)(IComponent* self, FUnknown* context);
    // [main thread & initialized & inactive]
    tresult (*terminate)(IComponent* self);
    // [main thread]
    tresult (*getControllerClassId)(IComponent* self, TUID classId);
    // [main thread & inactive]
    tresult (*setIoMode)(IComponent* self, IoMode mode);
    // [main thread]
    int32 (*getBusCount)(IComponent* self, MediaType type, BusDirection dir);
    // [main thread]
    tresult (*getBusInfo)(IComponent* self, MediaType type, BusDirection dir, int32 index,
                          BusInfo* bus);
    // [main thread]
    tresult (*getRoutingInfo)(IComponent* self, RoutingInfo* inInfo, RoutingInfo* outInfo);
    // [main thread & inactive]
    tresult (*activateBus)(IComponent* self, MediaType type, BusDirection dir, int32 index,
                           TBool state);
    // [main thread & initialized]
    tresult (*setActive)(IComponent* self, TBool state);
    // [any thread but audio], also while active and during process
    tresult (*setState)(IComponent* self, IBStream* state);
    // [any thread but audio], also while active and during process
    tresult (*getState)(IComponent* self, IBStream* state);
};

struct IAudioProcessorVtbl {
    VST3_UNKNOWN_METHODS(IAudioProcessor);
    // [main thread & inactive]
    tresult (*setBusArrangements)(IAudioProcessor* self, SpeakerArrangement* inputs, int32 numIns,
                                  SpeakerArrangement* outputs, int32 numOuts);
    // [main thread]
    tresult (*getBusArrangement)(IAudioProcessor* self, BusDirection dir, int32 index,
                                 SpeakerArrangement* arr);
    // [main thread]
    tresult (*canProcessSampleSize)(IAudioProcessor* self, int32 symbolicSampleSize);
    // [main thread]
    uint32 (*getLatencySamples)(IAudioProcessor* self);
    // [main thread & inactive]
    tresult (*setupProcessing)(IAudioProcessor* self, ProcessSetup* setup);
    // [main thread or audio thread & active]
    tresult (*setProcessing)(IAudioProcessor* self, TBool state);
    // [audio thread & active], with its parameter passes
    tresult (*process)(IAudioProcessor* self, ProcessData* data);
    // [main thread]
    uint32 (*getTailSamples)(IAudioProcessor* self);
};

struct IProcessContextRequirementsVtbl {
    VST3_UNKNOWN_METHODS(IProcessContextRequirements);
    // [main thread & initialized & inactive]
    uint32 (*getProcessContextRequirements)(IProcessContextRequirements* self);
};

struct IEditControllerVtbl {
    VST3_UNKNOWN_METHODS(IEditController);
    // [main thread] once after creation, or again after terminate
    tresult (*initialize)(IEditController* self, FUnknown* context);
    // [main thread & initialized]
    tresult (*terminate)(IEditController* self);
    // [main thread] with the processor's saved state
    tresult (*setComponentState)(IEditController* self, IBStream* state);
    // [main thread]
    tresult (*setState)(IEditController* self, IBStream* state);
    // [main thread]
    tresult (*getState)(IEditController* self, IBStream* state);
    // [main thread]
    int32 (*getParameterCount)(IEditController* self);
    // [main thread]
    tresult (*getParameterInfo)(IEditController* self, int32 paramIndex, ParameterInfo* info);
    // [any thread]: the conversions keep no state
    tresult (*getParamStringByValue)(IEditController* self, ParamID id, ParamValue valueNormalized,
                                     TChar* string);
    // [any thread]
    tresult (*getParamValueByString)(IEditController* self, ParamID id, TChar* string,
                                     ParamValue* valueNormalized);
    // [any thread]
    ParamValue (*normalizedParamToPlain)(IEditController* self, ParamID id,
                                         ParamValue valueNormalized);
    // [any thread]
    ParamValue (*plainParamToNormalized)(IEditController* self, ParamID id, ParamValue plainValue);
    // [main thread]
    ParamValue (*getParamNormalized)(IEditController* self, ParamID id);
    // [main thread]
    tresult (*setParamNormalized)(IEditController* self, ParamID id, ParamValue value);
    // [main thread]
    tresult (*setComponentHandler)(IEditController* self, IComponentHandler* handler);
    // [main thread]
    IPlugView* (*createView)(IEditController* self, FIDString name);
};

struct IMidiMappingVtbl {
    VST3_UNKNOWN_METHODS(IMidiMapping);
    // [main thread]
    tresult (*getMidiControllerAssignment)(IMidiMapping* self, int32 busIndex, int16 channel,
                                           CtrlNumber midiControllerNumber, ParamID* id);
};

// Host objects the plug-in calls back, on the thread of the call that hands
// them over: a stream within setState, getState or setComponentState;
// parameter changes and their queues within process, on the audio thread;
// the component handler from the main thread.

struct IBStreamVtbl {
    VST3_UNKNOWN_METHODS(IBStream);
    // [any thread but audio] within setState, getState or setComponentState
    tresult (*read)(IBStream* self, void* buffer, int32 numBytes, int32* numBytesRead);
    // [any thread but audio] within setState, getState or setComponentState
    tresult (*write)(IBStream* self, void* buffer, int32 numBytes, int32* numBytesWritten);
    // [any thread but audio] within setState, getState or setComponentState
    tresult (*seek)(IBStream* self, int64 pos, int32 mode, int64* result);
    // [any thread but audio] within setState, getState or setComponentState
    tresult (*tell)(IBStream* self, int64* pos);
};

struct IParameterChangesVtbl {
    VST3_UNKNOWN_METHODS(IParameterChanges);
    // [audio thread] within process
    int32 (*getParameterCount)(IParameterChanges* self);
    // [audio thread] within process
    IParamValueQueue* (*getParameterData)(IParameterChanges* self, int32 index);
    // [audio thread] within process
    IParamValueQueue* (*addParameterData)(IParameterChanges* self, const ParamID* id, int32* index);
};

struct IParamValueQueueVtbl {
    VST3_UNKNOWN_METHODS(IParamValueQueue);
    // [audio thread] within process
    ParamID (*getParameterId)(IParamValueQueue* self);
    // [audio thread] within process
    int32 (*getPointCount)(IParamValueQueue* self);
    // [audio thread] within process
    tresult (*getPoint)(IParamValueQueue* self, int32 index, int32* sampleOffset,
                        ParamValue* value);
    // [audio thread] within process
    tresult (*addPoint)(IParamValueQueue* self, int32 sampleOffset, ParamValue value, int32* index);
};

struct IComponentHandlerVtbl {
    VST3_UNKNOWN_METHODS(IComponentHandler);
    // [main thread]
    tresult (*beginEdit)(IComponentHandler* self, ParamID id);
    // [main thread]
    tresult (*performEdit)(IComponentHandler* self, ParamID id, ParamValue valueNormalized);
    // [main thread]
    tresult (*endEdit)(IComponentHandler* self, ParamID id);
    // [main thread]
    tresult (*restartComponent)(IComponentHandler* self, int32 flags);
};

#undef VST3_UNKNOWN_METHODS
#undef VST3_INTERFACE

// ---------------------------------------------------------------------------
// 64-bit layouts of the published records.

static_assert(sizeof(TUID) == 16);
static_assert(sizeof(char16) == 2);
static_assert(sizeof(String128) == 256);

static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320);
static_assert(offsetof(PFactoryInfo, flags) == 448);

static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);

static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);

static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184);
static_assert(offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, version) == 440);
static_assert(offsetof(PClassInfoW, sdkVersion) == 568);

static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272);

static_assert(sizeof(RoutingInfo) == 12);

static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776);
static_assert(offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16);

static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);

static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, outputs) == 32);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, processContext) == 72);

// Slot counts of the method tables.
static_assert(sizeof(IPluginFactory3Vtbl) == 10 * sizeof(void*));
static_assert(sizeof(IComponentVtbl) == 14 * sizeof(void*));
static_assert(sizeof(IAudioProcessorVtbl) == 11 * sizeof(void*));
static_assert(sizeof(IProcessContextRequirementsVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IEditControllerVtbl) == 18 * sizeof(void*));
static_assert(sizeof(IMidiMappingVtbl) == 4 * sizeof(void*));
static_assert(sizeof(IBStreamVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IParameterChangesVtbl) == 6 * sizeof(void*));
static_assert(sizeof(IParamValueQueueVtbl) == 7 * sizeof(void*));
static_assert(sizeof(IComponentHandlerVtbl) == 7 * sizeof(void*));
