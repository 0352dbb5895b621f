// SPDX-License-Identifier: MIT
// A host on the published VST 3 C++ classes only: it loads the built bundle,
// asks for every interface the module exposes by the published identifiers
// and calls every method of each through the published declarations. Our
// own declarations are not seen here, so a wrong identifier, slot order or
// record layout on our side shows up as a wrong answer.
#include <gtest/gtest.h>
#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <bit>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "official_host.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "pluginterfaces/vst/vstspeaker.h"

namespace {

using namespace officialHost;

// Automation, text and value calls name a parameter by these ids and not by its position. The
// order of the two still counts in one place: getParameterInfo must give cutoffId at index 0 and
// gainId at index 1.
constexpr vst::ParamID cutoffId = 0x6A566FCD;
constexpr vst::ParamID gainId = 0x686AF6FF;
// An id that belongs to neither parameter. The processor has to pass over a queue that carries it,
// and the controller has to answer kResultFalse and leave the caller's result as it was.
constexpr vst::ParamID unknownId = 0x12345678;

// Cutoff's default, 1000 Hz, as a normalized value.
constexpr double cutoffDefault = std::bit_cast<double>(uint64_t{0x3FE21F521D3AC100});

// The response to a unit impulse at 48 kHz, Cutoff 1000 Hz, Gain +6 dB,
// glides settled.
constexpr uint32_t impulseResponse6dB[5] = {0x3FF4A14D, 0xBE1DA995, 0xBE030566, 0xBDD9C35A,
                                            0xBDB4F755};

// Bytes the plug-in must leave alone are preset to this.
constexpr unsigned char untouched = 0x5A;

// Fills every byte of the record, padding included, so that isUntouched can later compare the
// whole of it as raw memory. It also takes plain arrays such as String128, because Record is then
// deduced as the array type and sizeof still gives its full size. The cast to void pointer keeps
// compilers from warning about memset on a record that has a constructor.
template <class Record> void presetUntouched(Record& record) {
    memset(static_cast<void*>(&record), untouched, sizeof record);
}
// Compares raw bytes with a second record prepared the same way, so a single byte written anywhere
// in the record shows, also in a field the test does not name. It holds only for a record that
// went through presetUntouched just before the call under test.
template <class Record> bool isUntouched(const Record& record) {
    Record preset;
    // The fill has to follow the declaration: a constructor of Record may already have set some
    // fields, and the fill overwrites them so that both sides start from the same bytes.
    presetUntouched(preset);
    return memcmp(static_cast<const void*>(&record), static_cast<const void*>(&preset),
                  sizeof record) == 0;
}

// An 8-bit text field: the text and its terminator, nothing written after it.
template <size_t N> void expectText(const char (&field)[N], const char* text, const char* what) {
    // The field must come from a record filled by presetUntouched before the call; the check of
    // the bytes behind the terminator rests on that. For "Kelvaran" the length is 8, the
    // terminator sits at byte 8 and the bytes from 9 to the end must still hold the preset.
    size_t length = strlen(text);
    // Strictly less, since the terminator needs a byte of its own. A failure here leaves only this
    // helper; the calling test goes on with its next check.
    ASSERT_LT(length, N) << what;
    // strnlen bounds the read. The preset byte is not zero, so a field whose terminator was never
    // written would otherwise be read past its end; here it yields a string of all N characters,
    // which differs from the expected text.
    EXPECT_EQ(std::string(field, strnlen(field, N)), text) << what;
    for (size_t i = length + 1; i < N; ++i) {
        if (static_cast<unsigned char>(field[i]) != untouched) {
            ADD_FAILURE() << what << ": byte " << i << " after the terminator was written";
            // One report per field is enough; a field padded with zeros would otherwise fail once
            // for each remaining byte.
            break;
        }
    }
}

// A UTF-16 field: the text, then zero units to the end of the field.
template <size_t N>
void expectZeroFilledText(const vst::TChar (&field)[N], const char* text, const char* what) {
    // asciiOf stops at the first zero unit, so this line checks the text alone and the next one
    // checks the rest of the field.
    EXPECT_EQ(asciiOf(field, N), text) << what;
    // The check starts at the terminator itself. For "Hz" the units from index 2 to the end must
    // be zero, and as the record was preset to non-zero bytes, each of them must really have been
    // written.
    EXPECT_TRUE(zeroFrom(field, strlen(text))) << what << " is not zero-filled";
}

// A unit impulse, five samples long.
std::vector<float> impulse() {
    // The length matches the number of entries in impulseResponse6dB, which the callers compare
    // sample by sample.
    return {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

std::vector<uint32_t> bitsOfAll(const std::vector<float>& samples) {
    std::vector<uint32_t> bits;
    for (float sample : samples) {
        bits.push_back(bitsOf(sample));
    }
    return bits;
}

// The reverse of stateOf: bytes 0 to 3 are Cutoff and bytes 4 to 7 are Gain, both as plain values
// in Hz and dB and not normalized. The values are compared by their bits, so the caller must pass
// exactly the float the plug-in is to store.
void expectState(const std::vector<uint8_t>& bytes, float cutoff, float gain, const char* what) {
    // This has to be an ASSERT: the copy below reads eight bytes, which a shorter save would not
    // have.
    ASSERT_EQ(bytes.size(), 8u) << what;
    float values[2];
    memcpy(values, bytes.data(), 8);
    EXPECT_EQ(bitsOf(values[0]), bitsOf(cutoff)) << what << ": Cutoff " << values[0];
    EXPECT_EQ(bitsOf(values[1]), bitsOf(gain)) << what << ": Gain " << values[1];
}

// A test whose body calls into the plug-in (see HS1_CALLS_INTO_PLUGIN).
#define HS1_HOST_TEST(suite, name)                                                                 \
    HS1_CALLS_INTO_PLUGIN void name##Body();                                                       \
    TEST(suite, name) {                                                                            \
        name##Body();                                                                              \
    }                                                                                              \
    void name##Body()

// The same for a fixture's test: its body is the fixture's member `name`,
// declared there with HS1_CALLS_INTO_PLUGIN.
#define HS1_HOST_TEST_F(fixture, name)                                                             \
    TEST_F(fixture, name) {                                                                        \
        name();                                                                                    \
    }                                                                                              \
    void fixture::name()

// Holds the identifier by value, so a table can also take one that is computed on the spot, as
// inOtherByteOrder returns it.
struct Identity {
    const char* name;
    sdk::FUID iid;
};

// --- Factory ----------------------------------------------------------------------------

HS1_HOST_TEST(OfficialHost, FactoryAnswersThroughEveryFactoryInterface) {
    // A failed ASSERT returns from the body at once. The destructor of this object then still
    // calls the module's exit and unloads the binary, so an early end does not leave it loaded for
    // the next test.
    BundleModule module(HS1_BUNDLE_BINARY);
    // Each way the loading can fail leaves the factory null and a reason in error(), so this one
    // check covers a missing file, a failed entry and a missing factory alike.
    ASSERT_NE(module.factory(), nullptr) << module.error();
    sdk::IPluginFactory* factory = module.factory();

    // One static factory behind all four identities, never counted.
    const Identity answered[] = {
        {"FUnknown", sdk::FUnknown::iid},
        {"IPluginFactory", sdk::IPluginFactory::iid},
        {"IPluginFactory2", sdk::IPluginFactory2::iid},
        {"IPluginFactory3", sdk::IPluginFactory3::iid},
    };
    // Nothing is released after these queries, because the factory does not count its references,
    // as the addRef and release calls further down show.
    for (const Identity& c : answered) {
        void* obj = nullptr;
        EXPECT_EQ(factory->queryInterface(c.iid, &obj), sdk::kResultOk) << c.name;
        // addressOf turns the typed pointer into an untyped one, so the two raw addresses are
        // compared.
        EXPECT_EQ(obj, addressOf(factory)) << c.name;
    }
    // Besides interfaces that belong to other objects, the table asks for a supported interface
    // with its identifier bytes swapped. A factory that compared identifiers in the wrong byte
    // order would accept that one and refuse the proper one above.
    const Identity refused[] = {
        {"IPluginBase", sdk::IPluginBase::iid},
        {"IComponent", vst::IComponent::iid},
        {"IEditController", vst::IEditController::iid},
        {"IPluginFactory3 in the other byte order", inOtherByteOrder(sdk::IPluginFactory3::iid)},
    };
    for (const Identity& c : refused) {
        int sentinel = 0;
        // Starts out pointing at a real object, so a null afterwards proves that the call stored
        // it and did not merely leave the variable alone.
        void* obj = &sentinel;
        EXPECT_EQ(factory->queryInterface(c.iid, &obj), sdk::kNoInterface) << c.name;
        EXPECT_EQ(obj, nullptr) << c.name;
    }
    auto* factory2 = queryFrom<sdk::IPluginFactory2>(factory);
    auto* factory3 = queryFrom<sdk::IPluginFactory3>(factory);
    ASSERT_NE(factory2, nullptr);
    ASSERT_NE(factory3, nullptr);
    // The three pointers hold one address seen through wider and wider types, each factory
    // interface extending the one before. Going through each type checks that addRef and release
    // sit in the same slots for all of them.
    sdk::FUnknown* const factoryFaces[] = {factory, factory2, factory3};
    for (sdk::FUnknown* face : factoryFaces) {
        // The answers stay at 1 throughout, and there is one release more than there are addRefs.
        // A factory that did count would fall to zero here, yet this one has to go on answering
        // for the rest of the test.
        EXPECT_EQ(face->addRef(), 1u);
        EXPECT_EQ(face->addRef(), 1u);
        EXPECT_EQ(face->release(), 1u);
        EXPECT_EQ(face->release(), 1u);
        EXPECT_EQ(face->release(), 1u);
    }

    sdk::PFactoryInfo info;
    presetUntouched(info);
    ASSERT_EQ(factory->getFactoryInfo(&info), sdk::kResultOk);
    expectText(info.vendor, "Kelvaran", "vendor");
    // The address texts are not pinned to a wording. They must be non-empty and end within their
    // field: strnlen gives the full field size when no terminator is found, and the second check
    // of each pair refuses that.
    EXPECT_GT(strnlen(info.url, sizeof info.url), 0u);
    EXPECT_LT(strnlen(info.url, sizeof info.url), sizeof info.url);
    EXPECT_GT(strnlen(info.email, sizeof info.email), 0u);
    EXPECT_LT(strnlen(info.email, sizeof info.email), sizeof info.email);
    // An exact comparison: any further flag would fail as well.
    EXPECT_EQ(info.flags, static_cast<sdk::int32>(sdk::PFactoryInfo::kUnicode));

    // The loop below asks for the classes at index 0 and 1 and takes the expected values from a
    // table of two, so a different count ends the test here.
    ASSERT_EQ(factory->countClasses(), 2);
    // The table order is the order in which the factory lists its classes: the processor at index
    // 0, the controller at index 1.
    struct ClassCase {
        const sdk::FUID& cid;
        const char* category;
        const char* name;
        sdk::uint32 classFlags;
        const char* subCategories;
    };
    const ClassCase classes[] = {
        {pluginCid, "Audio Module Class", "Tamberlyn 1st-order high shelf example",
         vst::kDistributable, "Fx|Filter"},
        {controllerCid, "Component Controller Class",
         "Tamberlyn 1st-order high shelf example Controller", 0, ""},
    };
    // Each class is described three times, through the first, second and third factory interface.
    // The fields the three records share must agree, and each record is preset first so that stray
    // writes show.
    for (sdk::int32 index = 0; index < 2; ++index) {
        const ClassCase& c = classes[index];
        // Adds the class name to every failure inside this turn of the loop, as the field labels
        // alone would be the same for both classes.
        SCOPED_TRACE(c.name);
        sdk::PClassInfo plain;
        presetUntouched(plain);
        ASSERT_EQ(factory->getClassInfo(index, &plain), sdk::kResultOk);
        EXPECT_TRUE(sdk::FUID::fromTUID(plain.cid) == c.cid);
        EXPECT_EQ(plain.cardinality, static_cast<sdk::int32>(sdk::PClassInfo::kManyInstances));
        expectText(plain.category, c.category, "category");
        expectText(plain.name, c.name, "name");

        sdk::PClassInfo2 info2;
        presetUntouched(info2);
        ASSERT_EQ(factory2->getClassInfo2(index, &info2), sdk::kResultOk);
        EXPECT_TRUE(sdk::FUID::fromTUID(info2.cid) == c.cid);
        EXPECT_EQ(info2.cardinality, static_cast<sdk::int32>(sdk::PClassInfo::kManyInstances));
        expectText(info2.category, c.category, "category");
        expectText(info2.name, c.name, "name");
        EXPECT_EQ(info2.classFlags, c.classFlags);
        expectText(info2.subCategories, c.subCategories, "subCategories");
        // An empty text is still a written text: byte 0 must be the terminator and everything from
        // byte 1 on must hold the preset.
        expectText(info2.vendor, "", "vendor");
        expectText(info2.version, "1.3.0.1", "version");
        // The 8-bit record carries another sdkVersion text than the wide record further down. The
        // two are pinned separately, so changing one of them does not excuse the other.
        expectText(info2.sdkVersion, "VST VST 3.7.12 | Ferno", "sdkVersion");

        sdk::PClassInfoW wide;
        presetUntouched(wide);
        ASSERT_EQ(factory3->getClassInfoUnicode(index, &wide), sdk::kResultOk);
        EXPECT_TRUE(sdk::FUID::fromTUID(wide.cid) == c.cid);
        EXPECT_EQ(wide.cardinality, static_cast<sdk::int32>(sdk::PClassInfo::kManyInstances));
        // In the wide record the category and subCategories remain 8-bit fields, so they get the
        // check for untouched bytes, while the 16-bit name gets the check for zero fill.
        expectText(wide.category, c.category, "category");
        expectZeroFilledText(wide.name, c.name, "name");
        EXPECT_EQ(wide.classFlags, c.classFlags);
        expectText(wide.subCategories, c.subCategories, "subCategories");
        // The vendor gets one zero unit; the other texts come whole.
        EXPECT_EQ(wide.vendor[0], 0);
        // Two preset bytes of 0x5A seen as one 16-bit unit give 0x5A5A. Finding it at index 1
        // shows that the vendor field got its terminator and nothing more, unlike the other wide
        // texts, which are filled with zeros to the end.
        EXPECT_EQ(static_cast<uint32_t>(wide.vendor[1]), 0x5A5Au);
        expectZeroFilledText(wide.version, "1.3.0.1", "version");
        expectZeroFilledText(wide.sdkVersion, "VST 3.7.12", "sdkVersion");
    }
    // Index 2 is the first one past the last class. The negative values would slip through a check
    // of the upper bound alone.
    for (sdk::int32 index : {2, -1, 100, std::numeric_limits<sdk::int32>::min()}) {
        sdk::PClassInfo plain;
        sdk::PClassInfo2 info2;
        sdk::PClassInfoW wide;
        presetUntouched(plain);
        presetUntouched(info2);
        presetUntouched(wide);
        EXPECT_EQ(factory->getClassInfo(index, &plain), sdk::kInvalidArgument) << index;
        EXPECT_EQ(factory2->getClassInfo2(index, &info2), sdk::kInvalidArgument) << index;
        EXPECT_EQ(factory3->getClassInfoUnicode(index, &wide), sdk::kInvalidArgument) << index;
        EXPECT_TRUE(isUntouched(plain) && isUntouched(info2) && isUntouched(wide)) << index;
    }

    // The context is neither kept nor asked anything.
    HostContext context;
    // The call is refused, and the two checks after it look at the context's own counters: no
    // query was made, and the count is still the 1 that a Counted object starts with.
    EXPECT_EQ(factory3->setHostContext(&context), sdk::kNotImplemented);
    EXPECT_EQ(context.queries(), 0);
    EXPECT_EQ(context.references(), 1u);

    // Each accepted identifier makes a new object of count 1 and hands back
    // the interface it names (FUnknown and IPluginBase name the component's
    // or the controller's main interface).
    struct Creation {
        // The identifiers are held by reference; those in the table are static members or
        // constants that outlive it.
        const char* name;
        const sdk::FUID& cid;
        const sdk::FUID& iid;
        const sdk::FUID& handedBack;
    };
    const Creation created[] = {
        {"processor as FUnknown", pluginCid, sdk::FUnknown::iid, vst::IComponent::iid},
        {"processor as IPluginBase", pluginCid, sdk::IPluginBase::iid, vst::IComponent::iid},
        {"processor as IComponent", pluginCid, vst::IComponent::iid, vst::IComponent::iid},
        {"processor as IAudioProcessor", pluginCid, vst::IAudioProcessor::iid,
         vst::IAudioProcessor::iid},
        {"processor as IProcessContextRequirements", pluginCid,
         vst::IProcessContextRequirements::iid, vst::IProcessContextRequirements::iid},
        {"controller as FUnknown", controllerCid, sdk::FUnknown::iid, vst::IEditController::iid},
        {"controller as IPluginBase", controllerCid, sdk::IPluginBase::iid,
         vst::IEditController::iid},
        {"controller as IEditController", controllerCid, vst::IEditController::iid,
         vst::IEditController::iid},
    };
    // For every row the count goes from 1 after creation to 2 after the query, then back through 1
    // to 0, where the object is gone. Nothing may use the pointer after the last release.
    for (const Creation& c : created) {
        void* obj = nullptr;
        ASSERT_EQ(factory->createInstance(c.cid, c.iid, &obj), sdk::kResultOk) << c.name;
        ASSERT_NE(obj, nullptr) << c.name;
        // createInstance hands back an untyped pointer. Every interface in the table derives from
        // FUnknown first, so the object can be counted and queried through this type whichever one
        // it came as.
        auto* object = static_cast<sdk::FUnknown*>(obj);
        EXPECT_EQ(countOf(object), 1u) << c.name;
        void* named = nullptr;
        ASSERT_EQ(object->queryInterface(c.handedBack, &named), sdk::kResultOk) << c.name;
        // Equal addresses show which interface was handed back. A processor created as FUnknown
        // must be the same pointer that a query for IComponent gives.
        EXPECT_EQ(named, obj) << c.name;
        EXPECT_EQ(object->release(), 1u) << c.name;
        EXPECT_EQ(object->release(), 0u) << c.name;
    }

    // A known class asked for an interface it does not start with leaves
    // obj as it was; an unknown class stores null.
    const sdk::FUID componentOtherOrder = inOtherByteOrder(vst::IComponent::iid);
    // The swapped identifiers are named objects because the rows of the table below keep
    // references to them.
    const sdk::FUID pluginCidOtherOrder = inOtherByteOrder(pluginCid);
    // Both kinds of refusal return the same code, so what happens to the caller's pointer is the
    // one thing that tells them apart; storesNull says which of the two is expected.
    struct Refusal {
        const char* name;
        const sdk::FUID& cid;
        const sdk::FUID& iid;
        bool storesNull;
    };
    const Refusal refusals[] = {
        {"processor as IEditController", pluginCid, vst::IEditController::iid, false},
        {"processor as IMidiMapping", pluginCid, vst::IMidiMapping::iid, false},
        {"processor as IComponent in the other byte order", pluginCid, componentOtherOrder, false},
        {"controller as IMidiMapping", controllerCid, vst::IMidiMapping::iid, false},
        {"controller as IComponent", controllerCid, vst::IComponent::iid, false},
        {"controller as IAudioProcessor", controllerCid, vst::IAudioProcessor::iid, false},
        {"processor's class in the other byte order", pluginCidOtherOrder, vst::IComponent::iid,
         true},
        {"an interface identifier as class", vst::IComponent::iid, sdk::FUnknown::iid, true},
    };
    for (const Refusal& c : refusals) {
        // The address of this local is a value the plug-in cannot produce by itself, so both
        // outcomes are visible: still this address when obj was left alone, null when the plug-in
        // wrote to it.
        int sentinel = 0;
        void* obj = &sentinel;
        EXPECT_EQ(factory->createInstance(c.cid, c.iid, &obj), sdk::kNoInterface) << c.name;
        EXPECT_EQ(obj, c.storesNull ? nullptr : &sentinel) << c.name;
    }
    // Called by hand to check the module's answer. BundleModule notes the call, so its destructor
    // unloads the binary without running the exit a second time.
    EXPECT_TRUE(module.exit());
}

// --- Object identity and counting ------------------------------------------------------

struct QueryCase {
    const char* name;
    sdk::FUID iid;
    int handedBack; // index of the interface handed back, -1 for none
};

// Asks every interface of one object for every identifier of the table:
// the answer must not depend on the interface asked, and there is one
// count per object.
HS1_CALLS_INTO_PLUGIN void expectQueries(sdk::FUnknown* const* faces, size_t count,
                                         const QueryCase* cases, size_t caseCount) {
    // The first index picks the interface that is asked and the second the identifier asked for,
    // so three interfaces and ten identifiers make thirty queries. The expected answer depends on
    // the second index alone.
    for (size_t asker = 0; asker < count; ++asker) {
        for (size_t k = 0; k < caseCount; ++k) {
            const QueryCase& c = cases[k];
            SCOPED_TRACE(std::string(c.name) + " asked of interface " + std::to_string(asker));
            // The count is read through the first interface no matter which one is asked. If an
            // interface kept a count of its own, a query through it would not show up here.
            sdk::uint32 before = countOf(faces[0]);
            int sentinel = 0;
            void* obj = &sentinel;
            sdk::tresult result = faces[asker]->queryInterface(c.iid, &obj);
            if (c.handedBack < 0) {
                EXPECT_EQ(result, sdk::kNoInterface);
                EXPECT_EQ(obj, nullptr);
                EXPECT_EQ(countOf(faces[0]), before);
                // A refused query took no reference, so there is nothing to give back and the rest
                // of the loop body does not apply.
                continue;
            }
            ASSERT_EQ(result, sdk::kResultOk);
            EXPECT_EQ(obj, addressOf(faces[c.handedBack]));
            // A successful query adds exactly one reference, which the next line gives back
            // through the pointer received. For the processor held three times the count runs 3,
            // 4, 3, so every row starts from the same number.
            EXPECT_EQ(countOf(faces[0]), before + 1);
            EXPECT_EQ(static_cast<sdk::FUnknown*>(obj)->release(), before);
        }
    }
}

// Each addRef is matched by a release straight after it, so a correct count ends where it began. A
// count that is not updated atomically would very likely lose some of the many updates, and the
// caller's check afterwards would see a wrong number.
HS1_CALLS_INTO_PLUGIN void takeAndGiveBack(sdk::FUnknown* face) {
    for (int i = 0; i < 20000; ++i) {
        face->addRef();
        face->release();
    }
}

// Hosts take and give back references from several threads at once.
void countFromThreads(sdk::FUnknown* const* faces, size_t count) {
    // The caller must hold a reference of its own throughout, otherwise the count could reach zero
    // between two threads and the object would be destroyed while others still use it.
    std::vector<std::thread> threads;
    // Threads are spread over the interfaces in turn. With three of them, threads 0 to 3 use
    // interfaces 0, 1, 2 and 0; with two they use 0, 1, 0 and 1. Either way some threads meet on
    // the same interface and others on different ones of one object.
    for (size_t t = 0; t < 4; ++t) {
        threads.emplace_back(takeAndGiveBack, faces[t % count]);
    }
    // The count may be checked only after every thread has ended, and a std::thread destroyed
    // while still joinable would end the program.
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// The processor and the controller live side by side here, each with its own count. The references
// are tracked by hand through the whole test, so an added query or release changes the numbers
// that follow it.
HS1_HOST_TEST(OfficialHost, ProcessorAndControllerAnswerQueriesOnOneCountEach) {
    BundleModule module(HS1_BUNDLE_BINARY);
    ASSERT_NE(module.factory(), nullptr) << module.error();

    void* obj = nullptr;
    ASSERT_EQ(module.factory()->createInstance(pluginCid, vst::IComponent::iid, &obj),
              sdk::kResultOk);
    auto* component = static_cast<vst::IComponent*>(obj);
    auto* processor = queryFrom<vst::IAudioProcessor>(component);
    auto* requirements = queryFrom<vst::IProcessContextRequirements>(component);
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(requirements, nullptr);
    // One reference came with createInstance and one with each of the two successful queries.
    EXPECT_EQ(countOf(component), 3u);
    sdk::FUnknown* const processorFaces[] = {component, processor, requirements};
    // The last value in a row is an index into processorFaces, so the order of that array and this
    // column belong together.
    const QueryCase processorCases[] = {
        {"FUnknown", sdk::FUnknown::iid, 0},
        {"IPluginBase", sdk::IPluginBase::iid, 0},
        {"IComponent", vst::IComponent::iid, 0},
        {"IAudioProcessor", vst::IAudioProcessor::iid, 1},
        {"IProcessContextRequirements", vst::IProcessContextRequirements::iid, 2},
        {"IEditController", vst::IEditController::iid, -1},
        {"IMidiMapping", vst::IMidiMapping::iid, -1},
        {"IConnectionPoint", vst::IConnectionPoint::iid, -1},
        {"IPluginFactory", sdk::IPluginFactory::iid, -1},
        {"IComponent in the other byte order", inOtherByteOrder(vst::IComponent::iid), -1},
    };
    expectQueries(processorFaces, 3, processorCases, std::size(processorCases));
    // A reference taken through one interface is given back through another.
    EXPECT_EQ(processor->addRef(), 4u);
    EXPECT_EQ(component->release(), 3u);
    // Three references are held during the run, so the threads' releases cannot bring the count to
    // zero, and the number must be 3 again when they are done.
    countFromThreads(processorFaces, 3);
    EXPECT_EQ(countOf(component), 3u);

    ASSERT_EQ(module.factory()->createInstance(controllerCid, vst::IEditController::iid, &obj),
              sdk::kResultOk);
    auto* controller = static_cast<vst::IEditController*>(obj);
    auto* mapping = queryFrom<vst::IMidiMapping>(controller);
    // The mapping can be reached by a query on a finished controller, although createInstance
    // refuses it as the interface to start with.
    ASSERT_NE(mapping, nullptr) << "IMidiMapping refused by its published identifier";
    sdk::FUnknown* const controllerFaces[] = {controller, mapping};
    // As above, the last value is an index, here into controllerFaces.
    const QueryCase controllerCases[] = {
        {"FUnknown", sdk::FUnknown::iid, 0},
        {"IPluginBase", sdk::IPluginBase::iid, 0},
        {"IEditController", vst::IEditController::iid, 0},
        {"IMidiMapping", vst::IMidiMapping::iid, 1},
        {"IComponent", vst::IComponent::iid, -1},
        {"IAudioProcessor", vst::IAudioProcessor::iid, -1},
        {"IProcessContextRequirements", vst::IProcessContextRequirements::iid, -1},
        {"IConnectionPoint", vst::IConnectionPoint::iid, -1},
        {"IMidiMapping in the other byte order", inOtherByteOrder(vst::IMidiMapping::iid), -1},
    };
    expectQueries(controllerFaces, 2, controllerCases, std::size(controllerCases));
    // The controller is held twice, by its creation and by the query for the mapping, so this
    // addRef makes three and the release through the other interface brings it back to two.
    EXPECT_EQ(mapping->addRef(), 3u);
    EXPECT_EQ(controller->release(), 2u);
    countFromThreads(controllerFaces, 2);
    EXPECT_EQ(countOf(controller), 2u);

    // The last release may come through any interface.
    EXPECT_EQ(component->release(), 2u);
    // The three releases go through three different interfaces, and the object must survive until
    // the last. None of these pointers may be used once the count has reached zero.
    EXPECT_EQ(processor->release(), 1u);
    EXPECT_EQ(requirements->release(), 0u);
    EXPECT_EQ(controller->release(), 1u);
    EXPECT_EQ(mapping->release(), 0u);
    // The exit comes after both objects are gone, because their code lives in the module.
    EXPECT_TRUE(module.exit());
}

// --- Processor ----------------------------------------------------------------------------

class OfficialProcessor : public ::testing::Test {
  protected:
    // The test bodies are members of the fixture so that their declarations can carry the
    // attribute. TEST_F creates a subclass whose body calls the member by name, which is why
    // protected access is enough.
    HS1_CALLS_INTO_PLUGIN void RunsItsLifecycleAndDescribesItsBuses();
    HS1_CALLS_INTO_PLUGIN void ProcessesAudioAndAutomation();
    HS1_CALLS_INTO_PLUGIN void LeavesTheHostsFloatingPointModeAsItWas();
    HS1_CALLS_INTO_PLUGIN void SavesAndRestoresItsState();

    // Leaves every test with an initialised but inactive processor, held by three references, one
    // for each pointer. When an ASSERT fails in here, the test framework skips the test body but
    // still runs TearDown.
    HS1_CALLS_INTO_PLUGIN void SetUp() override {
        ASSERT_NE(module.factory(), nullptr) << module.error();
        void* obj = nullptr;
        ASSERT_EQ(module.factory()->createInstance(pluginCid, vst::IComponent::iid, &obj),
                  sdk::kResultOk);
        component = static_cast<vst::IComponent*>(obj);
        processor = queryFrom<vst::IAudioProcessor>(component);
        requirements = queryFrom<vst::IProcessContextRequirements>(component);
        ASSERT_NE(processor, nullptr);
        ASSERT_NE(requirements, nullptr);
        // The context belongs to the fixture and so outlives the processor, which TearDown
        // terminates and releases.
        ASSERT_EQ(component->initialize(&context), sdk::kResultOk);
    }

    // Undoes SetUp in reverse: deactivate, terminate, give back the three references, then leave
    // the module. A test must therefore hand the processor back initialised and with its count at
    // 3, or the numbers below do not fit.
    HS1_CALLS_INTO_PLUGIN void TearDown() override {
        // This pointer is the last one SetUp takes. If it is null, the set-up ended early and the
        // counts expected below would not apply.
        if (requirements) {
            // Also reached by tests that never activated the processor, so deactivating an
            // inactive one has to answer kResultOk too.
            EXPECT_EQ(component->setActive(false), sdk::kResultOk);
            EXPECT_EQ(component->terminate(), sdk::kResultOk);
            EXPECT_EQ(requirements->release(), 2u);
            EXPECT_EQ(processor->release(), 1u);
            EXPECT_EQ(component->release(), 0u);
        }
        // The context marks the initialised state and is never used.
        EXPECT_EQ(context.queries(), 0);
        EXPECT_EQ(context.references(), 1u);
        // Must follow the releases, since the processor's own code is in the module that is being
        // left.
        EXPECT_TRUE(module.exit());
    }

    // The host's set-up before audio: mono in and out, the buses it wants
    // on, 48 kHz, then active.
    HS1_CALLS_INTO_PLUGIN void activate(bool input = true, bool output = true) {
        // Arrangement, buses and sample rate are settled while the processor is still inactive,
        // and setActive comes last. Switching a bus while active has no effect until the next
        // activation, as the audio test shows.
        vst::SpeakerArrangement mono = vst::SpeakerArr::kMono;
        ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), sdk::kResultTrue);
        if (input) {
            ASSERT_EQ(component->activateBus(vst::kAudio, vst::kInput, 0, true), sdk::kResultOk);
        }
        if (output) {
            ASSERT_EQ(component->activateBus(vst::kAudio, vst::kOutput, 0, true), sdk::kResultOk);
        }
        // In order: processing mode, sample size, largest block in samples, sample rate. The rate
        // belongs to the expected impulse response, which holds at 48 kHz; the blocks the
        // fixture's tests send are at most 64 samples long.
        vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, 512, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), sdk::kResultOk);
        ASSERT_EQ(component->setActive(true), sdk::kResultOk);
    }

    // Deactivation and activation again settle every glide.
    HS1_CALLS_INTO_PLUGIN void settle() {
        // Needs an initialised processor. Tests also use this to bring a changed bus switch into
        // force, because the same activation picks that up.
        ASSERT_EQ(component->setActive(false), sdk::kResultOk);
        ASSERT_EQ(component->setActive(true), sdk::kResultOk);
    }

    // Takes the samples by value and processes them in place, with one buffer as both input and
    // output, then returns that buffer. The caller's own vector stays as it was.
    HS1_CALLS_INTO_PLUGIN std::vector<float> run(std::vector<float> samples,
                                                 vst::IParameterChanges* changes = nullptr) {
        EXPECT_EQ(processMono(processor, samples.data(), samples.data(),
                              static_cast<sdk::int32>(samples.size()), changes),
                  sdk::kResultOk);
        return samples;
    }

    // Holds only when the processor is active with both buses on, stands at 1000 Hz and +6 dB and
    // has no glide under way, so callers run settle first. The samples must match bit for bit, not
    // just closely.
    void expectImpulseResponse6dB() {
        std::vector<float> out = run(impulse());
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(bitsOf(out[i]), impulseResponse6dB[i]) << "sample " << i;
        }
    }

    // The stream lives on this function's stack, so the processor may not keep it. A count still
    // at 1 after the call shows that any reference taken was given back.
    HS1_CALLS_INTO_PLUGIN std::vector<uint8_t> saved() {
        HostStream stream;
        EXPECT_EQ(component->getState(&stream), sdk::kResultOk);
        EXPECT_EQ(stream.references(), 1);
        return stream.bytes();
    }

    // Wraps the bytes in a fresh stream placed at its start and leaves the result to the caller,
    // since some tests go on only if the state was accepted.
    HS1_CALLS_INTO_PLUGIN sdk::tresult restore(std::vector<uint8_t> bytes) {
        HostStream stream(std::move(bytes));
        return component->setState(&stream);
    }

    // Saves `times` times into one stream, as a host's saving thread does.
    HS1_CALLS_INTO_PLUGIN void saveRepeatedly(std::vector<uint8_t>* bytes, size_t times) {
        // The stream is not rewound between saves. Each one continues where the last ended, so a
        // complete run leaves eight bytes for each save, one after the other.
        HostStream stream;
        for (size_t i = 0; i < times; ++i) {
            if (component->getState(&stream) != sdk::kResultOk) {
                // A failed save ends the loop; the caller notices it by the length of the stream.
                break;
            }
        }
        *bytes = stream.bytes();
    }

    // Declared before the context and the pointers, so it is constructed first and destroyed last.
    // The binary is loaded anew for every test, which keeps one test's state from reaching the
    // next.
    BundleModule module{HS1_BUNDLE_BINARY};
    HostContext context;
    vst::IComponent* component = nullptr;
    vst::IAudioProcessor* processor = nullptr;
    vst::IProcessContextRequirements* requirements = nullptr;
};

HS1_HOST_TEST_F(OfficialProcessor, RunsItsLifecycleAndDescribesItsBuses) {
    // SetUp has already initialised the processor. A second call is answered with kResultFalse and
    // must leave it usable for the rest of the test.
    EXPECT_EQ(component->initialize(&context), sdk::kResultFalse);

    sdk::TUID controllerClass = {};
    ASSERT_EQ(component->getControllerClassId(controllerClass), sdk::kResultOk);
    EXPECT_TRUE(sdk::FUID::fromTUID(controllerClass) == controllerCid);
    EXPECT_EQ(component->getControllerClassId(nullptr), sdk::kResultFalse);
    EXPECT_EQ(component->setIoMode(vst::kSimple), sdk::kNotImplemented);
    EXPECT_EQ(component->setIoMode(vst::kAdvanced), sdk::kNotImplemented);

    struct BusCount {
        vst::MediaType type;
        vst::BusDirection dir;
        sdk::int32 count;
    };
    // The processor takes no events, so both event directions report zero buses and not an error.
    for (const BusCount& c : {BusCount{vst::kAudio, vst::kInput, 1},
                              {vst::kAudio, vst::kOutput, 1},
                              {vst::kEvent, vst::kInput, 0},
                              {vst::kEvent, vst::kOutput, 0}}) {
        EXPECT_EQ(component->getBusCount(c.type, c.dir), c.count) << c.type << "/" << c.dir;
    }

    struct BusName {
        vst::BusDirection dir;
        const char* name;
    };
    for (const BusName& c : {BusName{vst::kInput, "Input"}, {vst::kOutput, "Output"}}) {
        SCOPED_TRACE(c.name);
        vst::BusInfo bus;
        // The name must come out filled with zeros to its end, and the preset makes every unit the
        // call did not write stand out.
        presetUntouched(bus);
        ASSERT_EQ(component->getBusInfo(vst::kAudio, c.dir, 0, bus), sdk::kResultOk);
        EXPECT_EQ(bus.mediaType, static_cast<vst::MediaType>(vst::kAudio));
        EXPECT_EQ(bus.direction, c.dir);
        EXPECT_EQ(bus.channelCount, 1);
        expectZeroFilledText(bus.name, c.name, "name");
        EXPECT_EQ(bus.busType, static_cast<vst::BusType>(vst::kMain));
        EXPECT_EQ(bus.flags, static_cast<sdk::uint32>(vst::BusInfo::kDefaultActive));
    }
    struct BadBus {
        vst::MediaType type;
        vst::BusDirection dir;
        sdk::int32 index;
    };
    // Index 1 and index -1 lie on either side of the one valid audio bus, event index 0 fails
    // because there are no event buses, direction 2 is neither input nor output, and the last
    // row's media type lies past the defined ones.
    const BadBus badBuses[] = {
        {vst::kAudio, vst::kInput, 1}, {vst::kAudio, vst::kOutput, -1},
        {vst::kEvent, vst::kInput, 0}, {vst::kEvent, vst::kOutput, 0},
        {vst::kAudio, 2, 0},           {vst::kNumMediaTypes, vst::kInput, 0}};
    for (const BadBus& c : badBuses) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.dir) + "/" +
                     std::to_string(c.index));
        vst::BusInfo bus;
        presetUntouched(bus);
        EXPECT_EQ(component->getBusInfo(c.type, c.dir, c.index, bus), sdk::kInvalidArgument);
        EXPECT_TRUE(isUntouched(bus));
        // Switching a bus must refuse the same descriptions as asking about it, so both calls are
        // made for each row.
        EXPECT_EQ(component->activateBus(c.type, c.dir, c.index, true), sdk::kInvalidArgument);
    }
    vst::RoutingInfo in;
    vst::RoutingInfo out;
    presetUntouched(in);
    presetUntouched(out);
    EXPECT_EQ(component->getRoutingInfo(in, out), sdk::kNotImplemented);
    EXPECT_TRUE(isUntouched(in) && isUntouched(out));

    // Only one mono input and one mono output are agreed to.
    vst::SpeakerArrangement mono = vst::SpeakerArr::kMono;
    // Each proposal has at most one bus per direction, so the address of a single variable serves
    // as the array of arrangements.
    vst::SpeakerArrangement stereo = vst::SpeakerArr::kStereo;
    struct Proposal {
        const char* name;
        vst::SpeakerArrangement* ins;
        sdk::int32 numIns;
        vst::SpeakerArrangement* outs;
        sdk::int32 numOuts;
        sdk::tresult answer;
    };
    // The answers separate two kinds of refusal. A well-formed proposal the processor does not
    // support, including one with no buses at all, gets kResultFalse, while a negative count is
    // not a proposal and gets kInvalidArgument.
    const Proposal proposals[] = {
        {"mono to mono", &mono, 1, &mono, 1, sdk::kResultTrue},
        {"stereo to stereo", &stereo, 1, &stereo, 1, sdk::kResultFalse},
        {"mono to stereo", &mono, 1, &stereo, 1, sdk::kResultFalse},
        {"no buses", nullptr, 0, nullptr, 0, sdk::kResultFalse},
        {"negative input count", &mono, -1, &mono, 1, sdk::kInvalidArgument},
        {"negative output count", &mono, 1, &mono, -1, sdk::kInvalidArgument},
    };
    for (const Proposal& c : proposals) {
        EXPECT_EQ(processor->setBusArrangements(c.ins, c.numIns, c.outs, c.numOuts), c.answer)
            << c.name;
    }
    for (vst::BusDirection dir : {vst::kInput, vst::kOutput}) {
        // Starts at a value that is not mono, so the check below shows that the call wrote the
        // answer.
        vst::SpeakerArrangement arrangement = 0;
        EXPECT_EQ(processor->getBusArrangement(dir, 0, arrangement), sdk::kResultOk);
        EXPECT_EQ(arrangement, vst::SpeakerArr::kMono);
        // Two bad indices share this variable: if either call wrote to it, the final comparison
        // fails.
        vst::SpeakerArrangement kept = 0x5A5A;
        EXPECT_EQ(processor->getBusArrangement(dir, 1, kept), sdk::kInvalidArgument);
        EXPECT_EQ(processor->getBusArrangement(dir, -1, kept), sdk::kInvalidArgument);
        EXPECT_EQ(kept, 0x5A5Au);
    }
    vst::SpeakerArrangement kept = 0x5A5A;
    EXPECT_EQ(processor->getBusArrangement(2, 0, kept), sdk::kInvalidArgument);
    EXPECT_EQ(kept, 0x5A5Au);

    EXPECT_EQ(processor->canProcessSampleSize(vst::kSample32), sdk::kResultOk);
    EXPECT_EQ(processor->canProcessSampleSize(vst::kSample64), sdk::kNotImplemented);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
    EXPECT_EQ(processor->getTailSamples(), 0u);
    EXPECT_EQ(requirements->getProcessContextRequirements(), 0u);
    // The answer means that the processor does without this call. The tests in this file process
    // audio without ever switching processing on.
    EXPECT_EQ(processor->setProcessing(true), sdk::kNotImplemented);
    EXPECT_EQ(processor->setProcessing(false), sdk::kNotImplemented);

    // Terminate, then initialize again: the defaults are back.
    activate();
    ASSERT_EQ(restore(stateOf(5000.0f, 3.0f)), sdk::kResultOk);
    // One block after the restore lets the restored values reach the audio side too, so the new
    // initialize below has to reset more than the saved copy.
    run(std::vector<float>(8, 0.0f));
    ASSERT_EQ(component->setActive(false), sdk::kResultOk);
    ASSERT_EQ(component->terminate(), sdk::kResultOk);
    ASSERT_EQ(component->initialize(&context), sdk::kResultOk);
    // The processor is initialised again at this point but inactive, which is a state TearDown can
    // deal with.
    expectState(saved(), 1000.0f, 0.0f, "after a new initialize");
}

// The steps build on each other: the values one block leaves behind are where the next one starts,
// and each step states the Gain it expects to find. Reordering them or adding one in between
// changes the results that follow.
HS1_HOST_TEST_F(OfficialProcessor, ProcessesAudioAndAutomation) {
    // Only the input bus on: silence out, on every output bus, but the
    // automation is still taken.
    activate(true, false);
    HostParamChanges silentChanges;
    // Gain runs from -20 to 20 dB over 0 to 1, so 0.75 is 0.75 * 40 - 20 = 10 dB, the value the
    // saved state must show after the silent block.
    silentChanges.add(gainId, 0, 0.75);
    std::vector<float> in(16, 1.0f);
    // The outputs start at 7 and have buffers separate from the input, so silence must really be
    // written to both of them, and the input can be checked for being left alone.
    std::vector<float> out1(16, 7.0f);
    std::vector<float> out2(16, 7.0f);
    float* inChannels[1] = {in.data()};
    float* outChannels1[1] = {out1.data()};
    float* outChannels2[1] = {out2.data()};
    vst::AudioBusBuffers inBus;
    inBus.numChannels = 1;
    inBus.channelBuffers32 = inChannels;
    // Two output buses are handed over although the processor describes one, because a host may
    // pass more and they must not be left with old samples. processMono covers one output only, so
    // the record is filled by hand.
    vst::AudioBusBuffers outBuses[2];
    outBuses[0].numChannels = 1;
    outBuses[0].channelBuffers32 = outChannels1;
    outBuses[1].numChannels = 1;
    outBuses[1].channelBuffers32 = outChannels2;
    // Fields not set below keep the defaults of the record's constructor.
    vst::ProcessData data;
    data.numSamples = 16;
    data.numInputs = 1;
    data.inputs = &inBus;
    data.numOutputs = 2;
    data.outputs = outBuses;
    data.inputParameterChanges = &silentChanges;
    ASSERT_EQ(processor->process(data), sdk::kResultOk);
    for (size_t i = 0; i < 16; ++i) {
        // Comparing with the bits of zero demands +0.0; a -0.0 would fail.
        EXPECT_EQ(bitsOf(out1[i]), 0u) << i;
        EXPECT_EQ(bitsOf(out2[i]), 0u) << i;
        EXPECT_EQ(in[i], 1.0f) << i;
    }
    expectState(saved(), 1000.0f, 10.0f, "automation while silent");

    // Both buses on from the next activation; back to 0 dB, settled.
    ASSERT_EQ(component->activateBus(vst::kAudio, vst::kOutput, 0, true), sdk::kResultOk);
    // 0.5 * 40 - 20 = 0 dB.
    HostParamChanges toZeroDecibels;
    toZeroDecibels.add(gainId, 0, 0.5);
    // The output bus switched on above is not in force yet. This block carries the new Gain in,
    // and the settle after it ends the glide and brings the bus into use.
    run(std::vector<float>(16, 0.0f), &toZeroDecibels);
    settle();
    // Recorded from the processor itself at 0 dB, to compare with the block whose automation
    // arrives late.
    const std::vector<uint32_t> flat = bitsOfAll(run(impulse()));

    // A point at offset 3 is taken after the block's audio, which stays
    // as it was. From the next block on it is in force: Gain 0.65 is +6 dB,
    // the response of a restored +6 dB state, bit for bit.
    settle();
    HostParamChanges late;
    // 0.65 * 40 - 20 = 6 dB. Any offset of 1 or more counts as late here; 3 still lies inside the
    // five-sample block.
    late.add(gainId, 3, 0.65);
    // Equal to the earlier recording bit for bit, so the point has no influence on any sample of
    // its own block.
    EXPECT_EQ(bitsOfAll(run(impulse(), &late)), flat);
    settle();
    expectImpulseResponse6dB();

    // A point at offset 0 is taken before the audio: the glide back to 0 dB
    // starts in this block.
    settle();
    HostParamChanges early;
    early.add(gainId, 0, 0.5);
    // This shows only that the block differs from the settled +6 dB response. The samples of the
    // glide itself are not pinned.
    EXPECT_NE(bitsOfAll(run(impulse(), &early)),
              std::vector<uint32_t>(std::begin(impulseResponse6dB), std::end(impulseResponse6dB)));

    // The first pass takes a queue's point at offset 0, the last pass its
    // last point at offset 1 or more.
    struct Point {
        vst::ParamID id;
        sdk::int32 offset;
        double value;
    };
    // The cutoff and gain columns are the plain values expected in the saved state after the
    // block, clamped to their ranges.
    struct Block {
        const char* name;
        std::vector<Point> points;
        size_t numSamples;
        float cutoff;
        float gain;
    };
    // In the first block Cutoff has three points: 1.0 at offset 0 is taken first, 0.0 at offset 20
    // is passed over, and 0.5 at offset 40 wins, giving 20 * sqrt(1000), about 632.46 Hz. Gain's
    // single point 0.25 becomes -10 dB. The second block has no Cutoff queue, so 632.46 Hz stays.
    // In the third, 1.5 and -0.5 lie outside the range and end at 20000 Hz and -20 dB.
    const Block blocks[] = {
        {"first, middle and last points",
         {{cutoffId, 0, 1.0}, {cutoffId, 20, 0.0}, {cutoffId, 40, 0.5}, {gainId, 10, 0.25}},
         64,
         static_cast<float>(632.4555320336758),
         -10.0f},
        {"a point at offset 0 only, and an unknown parameter",
         {{unknownId, 0, 0.9}, {gainId, 0, 0.5}},
         64,
         static_cast<float>(632.4555320336758),
         0.0f},
        {"values beyond the range are clamped",
         {{cutoffId, 0, 1.5}, {gainId, 0, -0.5}},
         32,
         20000.0f,
         -20.0f},
        {"a block without samples still takes its changes",
         {{cutoffId, 0, 0.0}, {gainId, 0, 1.0}},
         0,
         20.0f,
         20.0f},
        {"the same values again", {{cutoffId, 0, 0.0}, {gainId, 0, 1.0}}, 16, 20.0f, 20.0f},
    };
    for (const Block& block : blocks) {
        HostParamChanges changes;
        for (const Point& p : block.points) {
            changes.add(p.id, p.offset, p.value);
        }
        // For the block without samples this vector is empty and its data pointer may be null,
        // which the processor has to accept along with a sample count of 0.
        std::vector<float> samples(block.numSamples, 0.25f);
        EXPECT_EQ(processMono(processor, samples.data(), samples.data(),
                              static_cast<sdk::int32>(samples.size()), &changes),
                  sdk::kResultOk);
        expectState(saved(), block.cutoff, block.gain, block.name);
        // The list of changes lives in this loop turn, so the processor may not hold on to it
        // after the block.
        EXPECT_EQ(changes.references(), 1u) << block.name;
    }

    // A bus switched off while active changes nothing until the next activation.
    ASSERT_EQ(component->activateBus(vst::kAudio, vst::kInput, 0, false), sdk::kResultOk);
    // The input has just been switched off, yet the impulse still comes through. After the settle
    // that follows, the same impulse must give pure silence.
    EXPECT_NE(run(impulse())[0], 0.0f);
    settle();
    for (float sample : run(impulse())) {
        EXPECT_EQ(bitsOf(sample), 0u);
    }
}

#if defined(__x86_64__)
// The x86-64 control register as a host sees it; the process tests cover
// every processor's mode.
// Denormals are flushed for the plug-in's own call only: the host's thread
// gets its flush, denormal and rounding bits back as they were.
HS1_HOST_TEST_F(OfficialProcessor, LeavesTheHostsFloatingPointModeAsItWas) {
    // Activated once, before the control register is changed, so that only the process call runs
    // under each mode.
    activate();
    constexpr unsigned flushToZero = 0x8000;
    constexpr unsigned denormalsAreZero = 0x40;
    constexpr unsigned rounding = 0x6000;
    // The other bits, such as the exception masks, are kept from here for every mode tried below.
    const unsigned hostMode = _mm_getcsr();
    for (unsigned mode : {0u, flushToZero, denormalsAreZero, flushToZero | denormalsAreZero,
                          static_cast<unsigned>(_MM_ROUND_TOWARD_ZERO)}) {
        // Clears the three settings under test and then sets one combination, leaving all other
        // bits as the thread had them. Mode 0 therefore means no flushing and rounding to nearest.
        _mm_setcsr((hostMode & ~(flushToZero | denormalsAreZero | rounding)) | mode);
        // 1e-39 is below the smallest normal float, about 1.18e-38, so the input is made of
        // denormals and the flushing matters to the processing.
        std::vector<float> samples(32, 1e-39f);
        EXPECT_EQ(processMono(processor, samples.data(), samples.data(), 32), sdk::kResultOk);
        // Read straight after the call, and the thread's own mode goes back before the comparison,
        // so the test framework does not run with changed rounding.
        unsigned after = _mm_getcsr();
        _mm_setcsr(hostMode);
        // Masked to the three settings because arithmetic also raises status bits in this
        // register, and those may differ.
        EXPECT_EQ(after & (flushToZero | denormalsAreZero | rounding), mode) << std::hex << mode;
    }
}
#endif

HS1_HOST_TEST_F(OfficialProcessor, SavesAndRestoresItsState) {
    // The defaults as bytes: 1000.0f is 0x447A0000, stored lowest byte first as 00 00 7A 44,
    // followed by four zero bytes for 0 dB.
    EXPECT_EQ(saved(), (std::vector<uint8_t>{0x00, 0x00, 0x7A, 0x44, 0x00, 0x00, 0x00, 0x00}));

    // Each case starts from an accepted state; a refused one keeps it.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<uint8_t> twelve = stateOf(1000.0f, 0.0f);
    twelve.resize(12, 0);
    std::vector<uint8_t> nanCutoff = stateOf(1000.0f, 0.0f);
    std::vector<uint8_t> nanGain = stateOf(1000.0f, 0.0f);
    // The bytes of 0x7FC00000, a quiet NaN, lowest byte first. Copied over the first four bytes it
    // replaces Cutoff, over the last four it replaces Gain.
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    memcpy(nanCutoff.data(), nan, 4);
    memcpy(nanGain.data() + 4, nan, 4);
    struct StateCase {
        const char* name;
        std::vector<uint8_t> bytes;
        // Where the stream stands when it is handed over, counted from its start.
        sdk::int64 position;
        // The most bytes one read may deliver. A limit of 4 makes the stream give half of an
        // eight-byte state in one call.
        sdk::int32 transferLimit;
        bool accepted;
        float cutoff;
        float gain;
    };
    const sdk::int32 whole = std::numeric_limits<sdk::int32>::max();
    // The row that starts at position 8 stands at the end of its eight bytes, so it succeeds only
    // if the processor goes back to the start by itself. Infinities are clamped like other values
    // beyond the range, while a NaN refuses the whole state. Twelve bytes are refused too, which
    // is stricter than the controller. A read that delivers half is a failure and is not repeated
    // for the rest.
    const StateCase cases[] = {
        {"in range", stateOf(500.0f, 3.0f), 0, whole, true, 500.0f, 3.0f},
        {"beyond both ends", stateOf(50000.0f, -100.0f), 0, whole, true, 20000.0f, -20.0f},
        {"infinities", stateOf(inf, -inf), 0, whole, true, 20000.0f, -20.0f},
        {"read from the start", stateOf(700.0f, 2.0f), 8, whole, true, 700.0f, 2.0f},
        {"twelve bytes", twelve, 0, whole, false, 0, 0},
        {"four bytes", std::vector<uint8_t>(4, 0), 0, whole, false, 0, 0},
        {"empty", {}, 0, whole, false, 0, 0},
        {"Cutoff NaN", nanCutoff, 0, whole, false, 0, 0},
        {"Gain NaN", nanGain, 0, whole, false, 0, 0},
        {"a read delivers half", stateOf(700.0f, 2.0f), 0, 4, false, 0, 0},
    };
    for (const StateCase& c : cases) {
        // Values no row expects, restored before each one. A refused state must leave both of
        // them, and an accepted one must replace both.
        ASSERT_EQ(restore(stateOf(1234.5f, -1.5f)), sdk::kResultOk);
        HostStream stream(c.bytes, c.position);
        stream.limitEachTransfer(c.transferLimit);
        EXPECT_EQ(component->setState(&stream), c.accepted ? sdk::kResultOk : sdk::kResultFalse)
            << c.name;
        EXPECT_EQ(stream.references(), 1) << c.name;
        if (c.accepted) {
            expectState(saved(), c.cutoff, c.gain, c.name);
        } else {
            // A NaN in one parameter must not let the other, valid one through, so both values are
            // compared with the starting state.
            expectState(saved(), 1234.5f, -1.5f, c.name);
        }
    }
    EXPECT_EQ(component->setState(nullptr), sdk::kResultFalse);
    ASSERT_EQ(restore(stateOf(50000.0f, -100.0f)), sdk::kResultOk);
    // The clamped values as bytes: 20000.0f is 0x469C4000, stored as 00 40 9C 46, and -20.0f is
    // 0xC1A00000, stored as 00 00 A0 C1.
    EXPECT_EQ(saved(), (std::vector<uint8_t>{0x00, 0x40, 0x9C, 0x46, 0x00, 0x00, 0xA0, 0xC1}));

    // Saving writes at the stream's position; a short write fails the save.
    EXPECT_EQ(component->getState(nullptr), sdk::kResultFalse);
    // Three bytes with the position behind them. Saving, unlike restoring, must not go back to the
    // start, or these bytes would be overwritten.
    HostStream appended(std::vector<uint8_t>{1, 2, 3}, 3);
    ASSERT_EQ(component->getState(&appended), sdk::kResultOk);
    EXPECT_EQ(appended.bytes(),
              (std::vector<uint8_t>{1, 2, 3, 0x00, 0x40, 0x9C, 0x46, 0x00, 0x00, 0xA0, 0xC1}));
    HostStream full;
    // Four bytes per call are not enough for the state of eight, and the processor has to report
    // the short write as a failure.
    full.limitEachTransfer(4);
    EXPECT_EQ(component->getState(&full), sdk::kResultFalse);

    // A restored state reaches the audio before the next block's samples.
    activate();
    ASSERT_EQ(restore(stateOf(1000.0f, 6.0f)), sdk::kResultOk);
    // The restored values enter the audio side with this block; the settle after it ends the glide
    // towards them, as the expected response assumes.
    run(std::vector<float>(16, 0.0f));
    settle();
    expectImpulseResponse6dB();

    // Saves from several threads at once: each lands whole in its own stream.
    constexpr size_t savesPerThread = 500;
    // Sized in full before any thread starts. Each thread keeps a pointer to its own element, and
    // growing the vector later would move them.
    std::vector<std::vector<uint8_t>> streams(8);
    std::vector<std::thread> savers;
    for (std::vector<uint8_t>& bytes : streams) {
        // Each thread gets its own vector, so what they share is the processor alone. Nothing
        // changes the parameters meanwhile, so each of the 4000 saves must hold the same eight
        // bytes.
        savers.emplace_back(&OfficialProcessor::saveRepeatedly, this, &bytes, savesPerThread);
    }
    // The vectors are filled as the threads end, so they may be read only after all of them are
    // joined.
    for (std::thread& saver : savers) {
        saver.join();
    }
    const std::vector<uint8_t> expected = stateOf(1000.0f, 6.0f);
    for (const std::vector<uint8_t>& bytes : streams) {
        // A save that failed would have ended its thread's loop early and left fewer than 500 * 8
        // = 4000 bytes.
        ASSERT_EQ(bytes.size(), savesPerThread * 8);
        for (size_t at = 0; at < bytes.size(); at += 8) {
            ASSERT_EQ(std::vector<uint8_t>(bytes.begin() + static_cast<ptrdiff_t>(at),
                                           bytes.begin() + static_cast<ptrdiff_t>(at + 8)),
                      expected)
                << "save " << at / 8;
        }
    }
}

// --- Controller ------------------------------------------------------------------------------

class OfficialController : public ::testing::Test {
  protected:
    HS1_CALLS_INTO_PLUGIN void DescribesAndConvertsItsParameters();
    HS1_CALLS_INTO_PLUGIN void TakesTheComponentStateAndNothingElse();

    // Leaves an initialised controller held by one reference of its own and, when the query
    // succeeds, a second one for the mapping.
    HS1_CALLS_INTO_PLUGIN void SetUp() override {
        ASSERT_NE(module.factory(), nullptr) << module.error();
        void* obj = nullptr;
        ASSERT_EQ(module.factory()->createInstance(controllerCid, vst::IEditController::iid, &obj),
                  sdk::kResultOk);
        controller = static_cast<vst::IEditController*>(obj);
        // Checked here, used only where the mapping is tested: the rest of
        // the controller's answers do not depend on it.
        mapping = queryFrom<vst::IMidiMapping>(controller);
        EXPECT_NE(mapping, nullptr) << "IMidiMapping refused by its published identifier";
        ASSERT_EQ(controller->initialize(&context), sdk::kResultOk);
    }

    HS1_CALLS_INTO_PLUGIN void TearDown() override {
        // Null when SetUp ended before the controller was created, in which case there is nothing
        // to terminate or release.
        if (controller) {
            EXPECT_EQ(controller->terminate(), sdk::kResultOk);
            if (mapping) {
                // The mapping is a second reference to the same object, so it leaves 1 behind. If
                // it was refused in SetUp, the controller is held once and its own release still
                // reaches 0.
                EXPECT_EQ(mapping->release(), 1u);
            }
            EXPECT_EQ(controller->release(), 0u);
        }
        EXPECT_EQ(context.queries(), 0);
        EXPECT_EQ(context.references(), 1u);
        EXPECT_TRUE(module.exit());
    }

    // Converts any normalized value to text, whatever the controller currently holds. The preset
    // makes a missing terminator visible: the text would run on into filler.
    HS1_CALLS_INTO_PLUGIN std::string textOf(vst::ParamID id, double normalized) {
        vst::String128 text;
        presetUntouched(text);
        EXPECT_EQ(controller->getParamStringByValue(id, normalized, text), sdk::kResultOk);
        return asciiOf(text, 128);
    }
    // Joins two calls as a host's display does: first the current normalized value, then its text.
    HS1_CALLS_INTO_PLUGIN std::string shownText(vst::ParamID id) {
        return textOf(id, controller->getParamNormalized(id));
    }

    // The text goes in as zero-terminated 16-bit units, held in a vector that lives until the call
    // returns. The result code is left to the caller, because several tests expect a refusal.
    HS1_CALLS_INTO_PLUGIN sdk::tresult read(const char* text, vst::ParamID id, double& normalized) {
        std::vector<vst::TChar> units = unitsOf(text);
        return controller->getParamValueByString(id, units.data(), normalized);
    }

    BundleModule module{HS1_BUNDLE_BINARY};
    HostContext context;
    vst::IEditController* controller = nullptr;
    vst::IMidiMapping* mapping = nullptr;
};

HS1_HOST_TEST_F(OfficialController, DescribesAndConvertsItsParameters) {
    // The loop below reads a table of two entries with the same index it passes to the controller,
    // so the count has to fit first.
    ASSERT_EQ(controller->getParameterCount(), 2);
    struct InfoCase {
        vst::ParamID id;
        const char* title;
        const char* units;
        double defaultNormalized;
    };
    const InfoCase infos[] = {{cutoffId, "Cutoff", "Hz", cutoffDefault},
                              {gainId, "Gain", "dB", 0.5}};
    for (sdk::int32 index = 0; index < 2; ++index) {
        const InfoCase& c = infos[index];
        SCOPED_TRACE(c.title);
        vst::ParameterInfo info;
        presetUntouched(info);
        ASSERT_EQ(controller->getParameterInfo(index, info), sdk::kResultOk);
        EXPECT_EQ(info.id, c.id);
        expectZeroFilledText(info.title, c.title, "title");
        expectZeroFilledText(info.shortTitle, c.title, "shortTitle");
        expectZeroFilledText(info.units, c.units, "units");
        // A step count of 0 marks a continuous parameter.
        EXPECT_EQ(info.stepCount, 0);
        // Compared by bits: the default for Cutoff is one particular double, and a neighbour that
        // prints the same would not do.
        EXPECT_EQ(bitsOf(info.defaultNormalizedValue), bitsOf(c.defaultNormalized));
        EXPECT_EQ(info.unitId, vst::kRootUnitId);
        EXPECT_EQ(info.flags, static_cast<sdk::int32>(vst::ParameterInfo::kCanAutomate));
        // The defaults are what the controller starts with.
        EXPECT_EQ(bitsOf(controller->getParamNormalized(c.id)), bitsOf(c.defaultNormalized));
    }
    // Unlike the factory, which calls a bad class index an invalid argument, the controller
    // answers kResultFalse here, again without touching the record.
    for (sdk::int32 index : {-1, 2, std::numeric_limits<sdk::int32>::min()}) {
        vst::ParameterInfo info;
        presetUntouched(info);
        EXPECT_EQ(controller->getParameterInfo(index, info), sdk::kResultFalse) << index;
        EXPECT_TRUE(isUntouched(info)) << index;
    }

    // Plain and normalized values, both ways, never clamped.
    struct Mapping {
        vst::ParamID id;
        double normalized;
        double plain;
    };
    // Cutoff follows 20 * 1000^n, so 0.5 gives 20 * sqrt(1000), about 632.46 Hz, and 1.5 gives
    // about 632455.5 Hz, far beyond the range. Gain follows 40 * n - 20, so -0.5 gives -40 dB. The
    // top of Cutoff comes out as 19999.999999999996 and not 20000, and the exact double is part of
    // what is tested.
    const Mapping toPlain[] = {
        {cutoffId, 0.0, 20.0},
        {cutoffId, 1.0, 19999.999999999996},
        {cutoffId, cutoffDefault, 999.9999999999999},
        {cutoffId, 0.5, 632.4555320336758},
        {cutoffId, 1.5, 632455.5320336756},
        {gainId, 0.0, -20.0},
        {gainId, 0.5, 0.0},
        {gainId, 0.75, 10.0},
        {gainId, 1.0, 20.0},
        {gainId, -0.5, -40.0},
    };
    for (const Mapping& c : toPlain) {
        EXPECT_EQ(bitsOf(controller->normalizedParamToPlain(c.id, c.normalized)), bitsOf(c.plain))
            << std::hex << c.id << " normalized " << c.normalized;
    }
    // The inverse: Cutoff is ln(plain / 20) / ln(1000) and Gain is (plain + 20) / 40, so -3.5 dB
    // gives 16.5 / 40 = 0.4125. Both 1000 and 999.9999999999999 lead to the same default, so going
    // to plain and back does not drift.
    const Mapping toNormalized[] = {
        {cutoffId, cutoffDefault, 1000.0},
        {cutoffId, 1.0, 20000.0},
        {cutoffId, 0.0, 20.0},
        {cutoffId, cutoffDefault, 999.9999999999999},
        {cutoffId, 1.0, 19999.999999999996},
        {cutoffId, 1.1003433318879938, 40000.0},
        {gainId, 0.4125, -3.5},
        {gainId, 1.5, 40.0},
    };
    for (const Mapping& c : toNormalized) {
        EXPECT_EQ(bitsOf(controller->plainParamToNormalized(c.id, c.plain)), bitsOf(c.normalized))
            << std::hex << c.id << " plain " << c.plain;
    }

    // Text: two decimals, cut off rather than rounded.
    struct Shown {
        vst::ParamID id;
        double normalized;
        const char* text;
    };
    // The cut shows where the double lies just short of a round number. Cutoff 1.0 is a hair below
    // 20000 and reads "19999.99", and Gain 0.49 should be -0.4 but lies slightly closer to zero
    // and reads "-0.39". At 0.25 Cutoff is about 112.468, which rounding would show as 112.47.
    const Shown shown[] = {
        {cutoffId, 0.0, "20.00"},
        {cutoffId, 1.0, "19999.99"},
        {cutoffId, 0.5, "632.45"},
        {cutoffId, 0.25, "112.46"},
        {cutoffId, cutoffDefault, "999.99"},
        {gainId, 0.0, "-20.00"},
        {gainId, 0.5, "0.00"},
        {gainId, 1.0, "20.00"},
        {gainId, 0.4125, "-3.50"},
        {gainId, 0.49, "-0.39"},
    };
    for (const Shown& c : shown) {
        EXPECT_EQ(textOf(c.id, c.normalized), c.text) << std::hex << c.id << " " << c.normalized;
    }
    vst::String128 kept;
    presetUntouched(kept);
    EXPECT_EQ(controller->getParamStringByValue(unknownId, 0.5, kept), sdk::kResultFalse);
    EXPECT_TRUE(isUntouched(kept));

    struct Typed {
        vst::ParamID id;
        const char* text;
        double normalized;
    };
    // Reading stops at the first character that is not part of a number, so "20000 Hz" counts as
    // 20000. A text without a number counts as 0, which for Gain is 0 dB and so 0.5 normalized. As
    // "40" shows, the result may lie above 1.
    const Typed typed[] = {
        {cutoffId, "1000", cutoffDefault},
        {cutoffId, "20000", 1.0},
        {cutoffId, "20", 0.0},
        {cutoffId, "20000 Hz", 1.0},
        {gainId, "-3.5", 0.4125},
        {gainId, "40", 1.5},
        {gainId, "abc", 0.5},
        {gainId, "", 0.5},
        {gainId, "-20", 0.0},
    };
    for (const Typed& c : typed) {
        // No row expects -7, so a call that reported success without writing a value would be
        // noticed.
        double normalized = -7.0;
        EXPECT_EQ(read(c.text, c.id, normalized), sdk::kResultOk) << c.text;
        EXPECT_EQ(bitsOf(normalized), bitsOf(c.normalized)) << c.text << ": " << normalized;
    }
    // Below Cutoff's lowest value the answer is below 0, not clamped.
    double belowRange = 0.0;
    ASSERT_EQ(read("5", cutoffId, belowRange), sdk::kResultOk);
    // ln(5 / 20) / ln(1000) is about -0.2007. The expected value is computed here with the host's
    // own logarithm, so the comparison allows for a difference in the last digits.
    EXPECT_DOUBLE_EQ(belowRange, log(5.0 / 20.0) / 6.907755278982137);
    // A shown text reads back a hair below the value it came from.
    double readBack = 0.0;
    ASSERT_EQ(read("999.99", cutoffId, readBack), sdk::kResultOk);
    // The display shows the default as "999.99", and typing that back gives 0.56632188...,
    // slightly below the default itself. Showing and reading back therefore do not return the same
    // value.
    EXPECT_DOUBLE_EQ(readBack, 0.5663218871231617);
    EXPECT_LT(readBack, cutoffDefault);
    // Texts without a finite normalized value, and unknown ids, are refused.
    const Typed refused[] = {{cutoffId, "0", 0},
                             {cutoffId, "", 0},
                             {cutoffId, "abc", 0},
                             {cutoffId, "-5", 0},
                             {unknownId, "1000", 0}};
    // Cutoff needs a logarithm: a plain value of 0, which is also what "abc" and the empty text
    // amount to, gives minus infinity, and a negative one gives NaN. The same texts are accepted
    // for Gain, whose mapping is linear.
    for (const Typed& c : refused) {
        double normalized = 0.123;
        EXPECT_EQ(read(c.text, c.id, normalized), sdk::kResultFalse) << c.text;
        // A refusal must leave the caller's variable alone; 0.123 is just a value that no
        // conversion in the table yields.
        EXPECT_EQ(normalized, 0.123) << c.text;
    }

    // Values set by the host are mapped, then clamped, and shown.
    struct Edit {
        vst::ParamID id;
        double value;
        double normalizedAfter;
        const char* textAfter;
    };
    // The last row for each parameter matters beyond this loop: Cutoff is left at 0.25 and Gain at
    // 0.4125, and the checks below count on both.
    const Edit edits[] = {
        {cutoffId, 1.0, 1.0, "19999.99"}, {cutoffId, 1.5, 1.0, "19999.99"},
        {cutoffId, 0.25, 0.25, "112.46"}, {gainId, -0.5, 0.0, "-20.00"},
        {gainId, 0.75, 0.75, "10.00"},    {gainId, 0.4125, 0.4125, "-3.50"},
    };
    for (const Edit& c : edits) {
        ASSERT_EQ(controller->setParamNormalized(c.id, c.value), sdk::kResultOk);
        EXPECT_EQ(bitsOf(controller->getParamNormalized(c.id)), bitsOf(c.normalizedAfter))
            << std::hex << c.id << " " << c.value;
        EXPECT_EQ(shownText(c.id), c.textAfter);
    }
    EXPECT_EQ(controller->setParamNormalized(unknownId, 0.5), sdk::kResultFalse);
    // The refused edit for an unknown id must not have landed on a known parameter.
    EXPECT_EQ(bitsOf(controller->getParamNormalized(gainId)), bitsOf(0.4125));

    // A second initialize keeps the values; after terminate one resets them.
    EXPECT_EQ(controller->initialize(&context), sdk::kResultFalse);
    // Still the value of the last Cutoff edit, so a repeated initialize does not reset anything.
    EXPECT_EQ(bitsOf(controller->getParamNormalized(cutoffId)), bitsOf(0.25));
    ASSERT_EQ(controller->terminate(), sdk::kResultOk);
    ASSERT_EQ(controller->initialize(&context), sdk::kResultOk);
    EXPECT_EQ(bitsOf(controller->getParamNormalized(cutoffId)), bitsOf(cutoffDefault));
    EXPECT_EQ(bitsOf(controller->getParamNormalized(gainId)), bitsOf(0.5));

    // A NaN passes the clamp and is kept as it is.
    ASSERT_EQ(controller->setParamNormalized(cutoffId, std::numeric_limits<double>::quiet_NaN()),
              sdk::kResultOk);
    // Cutoff is left as a NaN, so this has to stay the last step of the test; TearDown terminates
    // the controller without reading it.
    EXPECT_TRUE(isnan(controller->getParamNormalized(cutoffId)));
}

// In this test the controller acts on the host's streams and handlers, so each check looks at the
// host object as well as at the controller: its reference count, its bytes, its position or its
// calls.
HS1_HOST_TEST_F(OfficialController, TakesTheComponentStateAndNothingElse) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<uint8_t> twelve = stateOf(1000.0f, 0.0f);
    // The filler differs from the zeros used in the processor's test, so the bytes behind the
    // state could not pass for a Gain of 0 dB if they were read.
    twelve.resize(12, 0xFF);
    std::vector<uint8_t> nanGain = stateOf(1000.0f, 0.0f);
    const uint8_t nan[4] = {0x00, 0x00, 0xC0, 0x7F};
    memcpy(nanGain.data() + 4, nan, 4);
    struct StateCase {
        const char* name;
        std::vector<uint8_t> bytes;
        sdk::int32 transferLimit;
        bool accepted;
        // These are normalized values, unlike in the processor's table, because the controller
        // converts the plain state when it takes it in.
        double cutoff;
        double gain;
    };
    const sdk::int32 whole = std::numeric_limits<sdk::int32>::max();
    // Plain values are clamped and then normalized: 50000 Hz becomes 20000 and so 1.0, and -30 dB
    // becomes -20 and so 0.0. The controller reads eight bytes and does not look for more, so
    // twelve bytes pass here although the processor refuses them.
    const StateCase cases[] = {
        {"defaults", stateOf(1000.0f, 0.0f), whole, true, cutoffDefault, 0.5},
        {"beyond both ends", stateOf(50000.0f, -30.0f), whole, true, 1.0, 0.0},
        {"infinities", stateOf(inf, -inf), whole, true, 1.0, 0.0},
        {"twelve bytes, the first eight read", twelve, whole, true, cutoffDefault, 0.5},
        {"Gain NaN", nanGain, whole, false, 0, 0},
        {"four bytes", std::vector<uint8_t>(4, 0), whole, false, 0, 0},
        {"empty", {}, whole, false, 0, 0},
        {"a read delivers half", stateOf(20.0f, 20.0f), 4, false, 0, 0},
    };
    for (const StateCase& c : cases) {
        // 20 Hz and 20 dB are 0.0 and 1.0 normalized, opposite ends of the two ranges. These are
        // the values a refused state must leave behind.
        HostStream start(stateOf(20.0f, 20.0f));
        ASSERT_EQ(controller->setComponentState(&start), sdk::kResultOk);
        HostStream stream(c.bytes);
        stream.limitEachTransfer(c.transferLimit);
        EXPECT_EQ(controller->setComponentState(&stream),
                  c.accepted ? sdk::kResultOk : sdk::kResultFalse)
            << c.name;
        EXPECT_EQ(stream.references(), 1) << c.name;
        // The row with the NaN Gain also carries a valid Cutoff of 1000 Hz. Finding 0.0 here shows
        // that a refused state is not taken over in part.
        EXPECT_EQ(bitsOf(controller->getParamNormalized(cutoffId)),
                  bitsOf(c.accepted ? c.cutoff : 0.0))
            << c.name;
        EXPECT_EQ(bitsOf(controller->getParamNormalized(gainId)), bitsOf(c.accepted ? c.gain : 1.0))
            << c.name;
    }
    EXPECT_EQ(controller->setComponentState(nullptr), sdk::kResultFalse);

    // The controller has no state of its own: its streams stay as they are.
    HostStream own(stateOf(1.0f, 2.0f), 3);
    // Both calls are refused without touching the stream, so the same one can serve for both, and
    // its bytes and its position of 3 are checked once afterwards.
    EXPECT_EQ(controller->setState(&own), sdk::kNotImplemented);
    EXPECT_EQ(controller->getState(&own), sdk::kNotImplemented);
    EXPECT_EQ(own.bytes(), stateOf(1.0f, 2.0f));
    EXPECT_EQ(own.position(), 3);

    // One reference per handler held, given back when replaced; no edit is
    // ever reported, also not for values the host sets.
    HostComponentHandler first;
    HostComponentHandler second;
    EXPECT_EQ(controller->setComponentHandler(&first), sdk::kResultOk);
    EXPECT_EQ(controller->setComponentHandler(&first), sdk::kResultOk);
    // Setting the same handler twice must not add up: the host's own reference plus one from the
    // controller make 2.
    EXPECT_EQ(first.references(), 2u);
    EXPECT_EQ(controller->setParamNormalized(gainId, 0.75), sdk::kResultOk);
    EXPECT_EQ(controller->setComponentHandler(&second), sdk::kResultOk);
    // Replacing the handler returns the first to the host's single reference, and setting null
    // further down does the same for the second. Both live on this function's stack, so the
    // controller must let go of them before the test ends.
    EXPECT_EQ(first.references(), 1u);
    EXPECT_EQ(second.references(), 2u);
    EXPECT_EQ(controller->setComponentHandler(nullptr), sdk::kResultOk);
    EXPECT_EQ(second.references(), 1u);
    EXPECT_EQ(first.calls() + second.calls(), 0);
    EXPECT_EQ(first.queries() + second.queries(), 0);

    // No editor, no MIDI controller mapped.
    EXPECT_EQ(controller->createView(vst::ViewType::kEditor), nullptr);
    EXPECT_EQ(controller->createView("anything"), nullptr);
    // The pointer was checked in SetUp without ending the test there, so it has to be confirmed
    // here before it is used.
    ASSERT_NE(mapping, nullptr);
    struct Assignment {
        sdk::int32 bus;
        sdk::int16 channel;
        vst::CtrlNumber number;
    };
    // The rows mix ordinary assignments with ones out of range, and all get the same answer, as
    // the controller maps no MIDI controller at all.
    for (const Assignment& c :
         {Assignment{0, 0, 0}, {0, 0, 1}, {0, 15, 7}, {1, 3, 127}, {-1, -1, -1}, {0, 0, 129}}) {
        // The id has to stay as it is, so a host that ignored the result could not mistake it for
        // one of the two parameters.
        vst::ParamID id = 0xDEADBEEF;
        EXPECT_EQ(mapping->getMidiControllerAssignment(c.bus, c.channel, c.number, id),
                  sdk::kInvalidArgument)
            << c.bus << "/" << c.channel << "/" << c.number;
        EXPECT_EQ(id, 0xDEADBEEFu);
    }
}

// --- A whole session ------------------------------------------------------------------------

HS1_CALLS_INTO_PLUGIN sdk::FUnknown* createFrom(sdk::IPluginFactory* factory, const sdk::TUID cid,
                                                const sdk::FUID& iid) {
    // If the creation fails without writing here, null is returned, so callers check the pointer
    // before they use it. The caller owns the one reference that comes with the object and casts
    // it to the interface it asked for.
    void* obj = nullptr;
    EXPECT_EQ(factory->createInstance(cid, iid, &obj), sdk::kResultOk);
    return static_cast<sdk::FUnknown*>(obj);
}

// The text a controller shows for a parameter's current value.
HS1_CALLS_INTO_PLUGIN std::string textShownBy(vst::IEditController* controller, vst::ParamID id) {
    // Works like the fixture's own text helper, but takes the controller as an argument, since the
    // session below has two of them at once.
    vst::String128 text = {};
    EXPECT_EQ(controller->getParamStringByValue(id, controller->getParamNormalized(id), text),
              sdk::kResultOk);
    return asciiOf(text, 128);
}

HS1_CALLS_INTO_PLUGIN std::vector<uint8_t> savedFrom(vst::IComponent* component) {
    // A separate function and not code in the test's lambda, so that it carries the attribute when
    // it runs on another thread.
    HostStream stream;
    EXPECT_EQ(component->getState(&stream), sdk::kResultOk);
    return stream.bytes();
}

// What a host does from loading to unloading: find the classes by their
// categories, pair processor and controller through the controller class
// id, bring the controller in step with the processor's state, let the user
// type a value, send it as automation, save from another thread and open
// the saved state in fresh instances.
HS1_HOST_TEST(OfficialHost, RunsAWholeSessionAndHandsTheStateToTheController) {
    BundleModule module(HS1_BUNDLE_BINARY);
    ASSERT_NE(module.factory(), nullptr) << module.error();
    sdk::IPluginFactory* factory = module.factory();
    // Filled from what the factory reports and not from the known class id, so the session depends
    // on nothing that a host could not find out by itself.
    sdk::TUID componentClass = {};
    bool found = false;
    for (sdk::int32 i = 0; i < factory->countClasses(); ++i) {
        sdk::PClassInfo info;
        ASSERT_EQ(factory->getClassInfo(i, &info), sdk::kResultOk);
        // A host recognises processors by this category; the controller class has another one and
        // is passed over.
        if (strcmp(info.category, kVstAudioEffectClass) == 0) {
            memcpy(componentClass, info.cid, sizeof componentClass);
            found = true;
        }
    }
    ASSERT_TRUE(found);

    HostContext context;
    HostComponentHandler handler;
    // The attribute of a function does not extend to a lambda inside it, so this one makes no call
    // into the plug-in itself and leaves that to createFrom.
    auto create = [factory](const sdk::TUID cid, const sdk::FUID& iid) {
        return createFrom(factory, cid, iid);
    };
    auto* component = static_cast<vst::IComponent*>(create(componentClass, vst::IComponent::iid));
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->initialize(&context), sdk::kResultOk);
    auto* processor = queryFrom<vst::IAudioProcessor>(component);
    ASSERT_NE(processor, nullptr);
    // The processor names its controller, so the two classes are paired without the test knowing
    // the second id.
    sdk::TUID controllerClass = {};
    ASSERT_EQ(component->getControllerClassId(controllerClass), sdk::kResultOk);
    auto* controller =
        static_cast<vst::IEditController*>(create(controllerClass, vst::IEditController::iid));
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->initialize(&context), sdk::kResultOk);
    ASSERT_EQ(controller->setComponentHandler(&handler), sdk::kResultOk);
    auto* mapping = queryFrom<vst::IMidiMapping>(controller);
    EXPECT_NE(mapping, nullptr);

    // The controller learns the processor's values from its state.
    HostStream initial;
    ASSERT_EQ(component->getState(&initial), sdk::kResultOk);
    // After the save the stream stands at its end, and it is handed on without being rewound. This
    // works because the controller reads the state from the start of the stream.
    ASSERT_EQ(controller->setComponentState(&initial), sdk::kResultOk);
    auto shown = [controller](vst::ParamID id) { return textShownBy(controller, id); };
    // The default of 1000 Hz shows as "999.99": normalized and converted back it lies just under
    // 1000, and the text is cut off and not rounded.
    EXPECT_EQ(shown(cutoffId), "999.99");
    EXPECT_EQ(shown(gainId), "0.00");

    // Every default-active bus on, as described, then audio.
    for (vst::BusDirection dir : {vst::kInput, vst::kOutput}) {
        for (sdk::int32 b = 0; b < component->getBusCount(vst::kAudio, dir); ++b) {
            vst::BusInfo bus = {};
            ASSERT_EQ(component->getBusInfo(vst::kAudio, dir, b, bus), sdk::kResultOk);
            // The session switches on what the description marks as active by default, where the
            // fixture's activate names the buses directly.
            if (bus.flags & vst::BusInfo::kDefaultActive) {
                ASSERT_EQ(component->activateBus(vst::kAudio, dir, b, true), sdk::kResultOk);
            }
        }
    }
    vst::SpeakerArrangement mono = vst::SpeakerArr::kMono;
    // In this session the arrangement is agreed after the buses are switched on; the fixture does
    // it the other way round, and both orders have to work while the processor is inactive.
    ASSERT_EQ(processor->setBusArrangements(&mono, 1, &mono, 1), sdk::kResultTrue);
    vst::ProcessSetup setup{vst::kRealtime, vst::kSample32, 256, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), sdk::kResultOk);
    ASSERT_EQ(component->setActive(true), sdk::kResultOk);

    // The user types +6 dB; the host stores it in the controller and sends
    // it to the processor as automation.
    double typed = 0.0;
    std::vector<vst::TChar> six = unitsOf("6");
    ASSERT_EQ(controller->getParamValueByString(gainId, six.data(), typed), sdk::kResultOk);
    // (6 + 20) / 40 = 0.65, the same value the automation test uses for +6 dB.
    EXPECT_EQ(bitsOf(typed), bitsOf(0.65));
    ASSERT_EQ(controller->setParamNormalized(gainId, typed), sdk::kResultOk);
    EXPECT_EQ(shown(gainId), "6.00");
    HostParamChanges changes;
    // The controller and the processor do not talk to each other here. The host gives both the
    // same normalized value, one call each, and that alone keeps them in step.
    changes.add(gainId, 0, typed);
    std::vector<float> silence(64, 0.0f);
    ASSERT_EQ(processMono(processor, silence.data(), silence.data(), 64, &changes), sdk::kResultOk);
    // Switching off and on ends the glide that the automation started, which the fixed response
    // below assumes.
    ASSERT_EQ(component->setActive(false), sdk::kResultOk);
    ASSERT_EQ(component->setActive(true), sdk::kResultOk);
    float pulse[5] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(processMono(processor, pulse, pulse, 5), sdk::kResultOk);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bitsOf(pulse[i]), impulseResponse6dB[i]) << "sample " << i;
    }

    // The project is saved from the host's own thread.
    std::vector<uint8_t> project;
    // The thread is joined in the same statement, so the vector is filled before it is read. The
    // processor is active during the save, but no block is being processed.
    std::thread([&] { project = savedFrom(component); }).join();
    EXPECT_EQ(project, stateOf(1000.0f, 6.0f));

    // Opened again in new instances, it shows and saves the same values.
    auto* reopened = static_cast<vst::IComponent*>(create(componentClass, vst::IComponent::iid));
    auto* reopenedController =
        static_cast<vst::IEditController*>(create(controllerClass, vst::IEditController::iid));
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopenedController, nullptr);
    ASSERT_EQ(reopened->initialize(&context), sdk::kResultOk);
    ASSERT_EQ(reopenedController->initialize(&context), sdk::kResultOk);
    // Two streams on the same bytes, one for each receiver, so neither depends on where the other
    // left its position.
    HostStream toProcessor(project);
    ASSERT_EQ(reopened->setState(&toProcessor), sdk::kResultOk);
    HostStream toController(project);
    ASSERT_EQ(reopenedController->setComponentState(&toController), sdk::kResultOk);
    // The plain 6 dB from the saved state arrives as exactly the normalized value that was typed
    // in the first session.
    EXPECT_EQ(bitsOf(reopenedController->getParamNormalized(gainId)), bitsOf(0.65));
    EXPECT_EQ(textShownBy(reopenedController, gainId), "6.00");
    // The new processor saves the same bytes although it was never activated and has not processed
    // a block.
    EXPECT_EQ(savedFrom(reopened), project);
    EXPECT_EQ(reopened->terminate(), sdk::kResultOk);
    EXPECT_EQ(reopenedController->terminate(), sdk::kResultOk);
    EXPECT_EQ(reopened->release(), 0u);
    EXPECT_EQ(reopenedController->release(), 0u);

    // Orderly shutdown: nothing reported to the handler, its reference and
    // every object given back, the context never touched.
    EXPECT_EQ(component->setActive(false), sdk::kResultOk);
    // Setting null makes the controller give back the handler, which is a local of this test and
    // would otherwise be left with a reference held on it.
    EXPECT_EQ(controller->setComponentHandler(nullptr), sdk::kResultOk);
    EXPECT_EQ(handler.references(), 1u);
    EXPECT_EQ(handler.calls(), 0);
    EXPECT_EQ(controller->terminate(), sdk::kResultOk);
    EXPECT_EQ(component->terminate(), sdk::kResultOk);
    if (mapping) {
        // The controller is held twice if the mapping was handed out, so this release leaves 1.
        // Without the mapping the single release that follows still ends at 0.
        EXPECT_EQ(mapping->release(), 1u);
    }
    EXPECT_EQ(controller->release(), 0u);
    // The processor pointer is a second reference to the component, so the object goes only with
    // the release after this one.
    EXPECT_EQ(processor->release(), 1u);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(context.queries(), 0);
    EXPECT_EQ(context.references(), 1u);
    // The exit comes once the objects of both sessions are released, since no code of the plug-in
    // may be needed after it.
    EXPECT_TRUE(module.exit());
}

} // namespace
