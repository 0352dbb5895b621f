// SPDX-License-Identifier: MIT
// The cross-built macOS module, run here through our loader: its entry finds
// the bundle's directories from its own file, and its factory, processor and
// controller answer exactly as the Linux module built from the same sources,
// down to the bits of the audio.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <bit>
#include <filesystem>
#include <string>
#include <vector>

#include "ids.h"
#include "product_info.h"
#include "interface_calls.h"
#include "plugin_module.h"
#include "libsystem_imports.h"
#include "macho_image.h"
#include "macos_bundle.h"
#include "byte_stream.h"
#include "param_changes.h"
#include "process_block.h"

namespace fs = std::filesystem;

namespace {

// The ids are passed to the modules as plain numbers; a value that differs from the modules' own
// would turn the checks on that parameter into checks on an unknown one.
constexpr ParamID cutoffId = 0x6A566FCD;
constexpr ParamID gainId = 0x686AF6FF;
constexpr ParamID unknownId = 0x12345678;

// The macOS module as a host on a Mac sees it, plus its private variables.
struct MacModule {
    // Destroying this object unloads the image but does not call exit(), so a test that entered
    // the module calls exit() itself while the code is still mapped.
    MachOImage image;

    bool load(const std::string& path) { return image.load(path, libSystemImport); }
    // Looks the name up anew on each call and casts without a check. The wrappers below call the
    // result at once, so the image must be loaded and must export the name; otherwise they would
    // call a null pointer.
    template <class Function> Function* function(const char* name) {
        return reinterpret_cast<Function*>(image.exported(name));
    }
    IPluginFactory3* factory() { return function<IPluginFactory3*()>("_GetPluginFactory")(); }
    // The bundle reference is unused; a Mac host passes its CFBundleRef.
    bool enter() { return function<bool(void*)>("_bundleEntry")(nullptr); }
    bool exit() { return function<bool()>("_bundleExit")(); }
    // symbol() yields the address of the variable, hence the extra level of pointer. The name is
    // private, so exported() would not find it. Each call reads the module's memory again and
    // therefore sees what the latest enter() or exit() left there, null included.
    const char* bindir() { return *static_cast<char**>(image.symbol("_bindir")); }
    const char* datadir() { return *static_cast<char**>(image.symbol("_datadir")); }
    int32 refs() { return *static_cast<int32*>(image.symbol("_refs")); }
};

// Sets dladdr up to fail for as long as it lives.
struct DladdrFailure {
    DladdrFailure() { libSystemFailDladdr(true); }
    // This also runs when a failed ASSERT returns early from the test, so the failure does not
    // carry over into tests that run later in the same process.
    ~DladdrFailure() { libSystemFailDladdr(false); }
};

// Gives every test a fresh bundle tree with its own copy of the binary, because the directories
// under test depend on where the loaded file lies. The copy also lets a test add links beside it
// without touching the built bundle.
class MacBundleEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/hs1-macho-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "Probe.vst3/Contents/MacOS");
        binary = root / "Probe.vst3/Contents/MacOS/tl_example_fx_hs1";
        fs::copy_file(macosBinary(), binary);
        // The expected paths are compared as text, and the module is expected to report resolved
        // ones. canonical() removes links in the path of the temporary directory itself, and needs
        // that directory to exist already.
        bundle = fs::canonical(root) / "Probe.vst3";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    fs::path binary;
    fs::path bundle;
};

TEST_F(MacBundleEntry, DirectoriesComeFromTheModulesOwnLocation) {
    fs::create_directory_symlink(root / "Probe.vst3", root / "Linked.vst3");
    // This link lies outside the bundle: an entry that merely cut the last part off the load path
    // would report the temporary root as its directory instead of Contents/MacOS.
    fs::create_symlink(binary, root / "module-link");
    for (fs::path through :
         {binary, root / "Linked.vst3/Contents/MacOS/tl_example_fx_hs1", root / "module-link"}) {
        SCOPED_TRACE(through.string());
        // A new image for each path starts with fresh module variables, which is why the count is
        // 1 every time and no directory is left from the pass before.
        MacModule module;
        ASSERT_TRUE(module.load(through.string())) << module.image.error();
        ASSERT_TRUE(module.enter());
        EXPECT_STREQ(module.bindir(), (bundle / "Contents/MacOS").c_str());
        EXPECT_STREQ(module.datadir(), (bundle / "Contents/Resources").c_str());
        EXPECT_EQ(module.refs(), 1);
        module.exit();
    }
}

TEST_F(MacBundleEntry, CountsEntriesAndExitsLikeTheLinuxModule) {
    MacModule mac;
    ASSERT_TRUE(mac.load(binary.string())) << mac.image.error();
    PluginModule linux;
    ASSERT_TRUE(linux.open(HS1_BUNDLE_BINARY)) << linux.error(); // its first entry

    ASSERT_TRUE(mac.enter());
    ASSERT_TRUE(mac.enter());
    // open() has already entered the Linux module once, so a single call here matches the two
    // entries on the Mac side, and the exits below are compared at equal counts, first from 2 to 1
    // and then from 1 to 0.
    ASSERT_TRUE(linux.enter());
    EXPECT_EQ(mac.refs(), 2);
    EXPECT_EQ(mac.exit(), linux.exit());
    EXPECT_EQ(mac.refs(), 1);
    // One entry is still open, so the first of two exits must leave the directories in place; they
    // go away with the last one.
    EXPECT_STREQ(mac.bindir(), (bundle / "Contents/MacOS").c_str());
    EXPECT_EQ(mac.exit(), linux.exit());
    EXPECT_EQ(mac.refs(), 0);
    EXPECT_EQ(mac.bindir(), nullptr);
    EXPECT_EQ(mac.datadir(), nullptr);

    // After the last exit a new entry computes the directories afresh.
    ASSERT_TRUE(mac.enter());
    EXPECT_STREQ(mac.datadir(), (bundle / "Contents/Resources").c_str());
    mac.exit();
}

TEST_F(MacBundleEntry, FailsAndHoldsNothingWhenItCannotFindItsFile) {
    MacModule mac;
    ASSERT_TRUE(mac.load(binary.string())) << mac.image.error();
    {
        DladdrFailure failure;
        EXPECT_FALSE(mac.enter());
        // A failed entry must not be counted. If the count stayed at 1, the entry below would
        // bring it to 2 and a single exit would no longer end the module's use.
        EXPECT_EQ(mac.refs(), 0);
        EXPECT_EQ(mac.bindir(), nullptr);
    }
    // A later entry tries again from the start.
    ASSERT_TRUE(mac.enter());
    EXPECT_EQ(mac.refs(), 1);
    mac.exit();
}

// Both modules at once, entered as their hosts would.
class BothModules : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mac.load(macosBinary())) << mac.image.error();
        ASSERT_TRUE(mac.enter());
        macFactory = mac.factory();
        ASSERT_TRUE(linux.open(HS1_BUNDLE_BINARY)) << linux.error();
        linuxFactory = linux.factory();
        ASSERT_NE(macFactory, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at a failed load. No image is mapped then, and
        // exit() would call through a null pointer.
        if (mac.image.base()) {
            mac.exit();
        }
    }

    // Calls one getter on both factories for each class index, with records
    // filled alike beforehand, and expects the same result and the same bytes.
    template <class Info, class Getter> void expectSameClassInfo(Getter get) {
        // The factory has two classes, so 0 and 1 are valid while -1 and 2 lie just outside on
        // either side and compare the refusals.
        for (int32 index : {-1, 0, 1, 2}) {
            SCOPED_TRACE(index);
            Info macInfo, linuxInfo;
            // memcmp also covers padding and the bytes behind each text's terminator. With the
            // same fill on both sides, bytes that neither module writes are equal, and a byte that
            // only one of them writes shows up.
            memset(&macInfo, 0xA5, sizeof macInfo);
            memset(&linuxInfo, 0xA5, sizeof linuxInfo);
            EXPECT_EQ(get(macFactory, index, &macInfo), get(linuxFactory, index, &linuxInfo));
            EXPECT_EQ(memcmp(&macInfo, &linuxInfo, sizeof macInfo), 0);
        }
    }

    MacModule mac;
    PluginModule linux;
    IPluginFactory3* macFactory = nullptr;
    IPluginFactory3* linuxFactory = nullptr;
};

TEST_F(BothModules, TheFactoryTellsTheSameAsOnLinux) {
    PFactoryInfo macInfo, linuxInfo;
    memset(&macInfo, 0xA5, sizeof macInfo);
    memset(&linuxInfo, 0xA5, sizeof linuxInfo);
    ASSERT_EQ(macFactory->vtbl->getFactoryInfo(macFactory, &macInfo), kResultOk);
    ASSERT_EQ(linuxFactory->vtbl->getFactoryInfo(linuxFactory, &linuxInfo), kResultOk);
    EXPECT_STREQ(macInfo.vendor, HS1_VENDOR);
    EXPECT_EQ(memcmp(&macInfo, &linuxInfo, sizeof macInfo), 0);
    EXPECT_EQ(macFactory->vtbl->countClasses(macFactory), 2);

    PClassInfo2 processorInfo{};
    ASSERT_EQ(macFactory->vtbl->getClassInfo2(macFactory, 0, &processorInfo), kResultOk);
    EXPECT_STREQ(processorInfo.category, HS1_PLUGIN_CATEGORY);
    EXPECT_STREQ(processorInfo.subCategories, HS1_SUBCATEGORIES);
    EXPECT_EQ(memcmp(processorInfo.cid, dataPluginCID, 16), 0);

    // The record type is named explicitly because it cannot be deduced from the lambda, whose
    // parameter must match the pointer that the getter takes.
    expectSameClassInfo<PClassInfo>([](IPluginFactory3* f, int32 i, PClassInfo* info) {
        return f->vtbl->getClassInfo(f, i, info);
    });
    expectSameClassInfo<PClassInfo2>([](IPluginFactory3* f, int32 i, PClassInfo2* info) {
        return f->vtbl->getClassInfo2(f, i, info);
    });
    expectSameClassInfo<PClassInfoW>([](IPluginFactory3* f, int32 i, PClassInfoW* info) {
        return f->vtbl->getClassInfoUnicode(f, i, info);
    });
}

struct Rendered {
    std::vector<float> output;
    std::vector<uint8_t> state;
};

// An impulse at 48000 Hz through a processor set to 1000 Hz and +6 dB by
// automation at the first sample, then the saved state; a host's whole
// sequence from createInstance to the final release.
Rendered renderImpulse(IPluginFactory3* factory) {
    Rendered rendered;
    auto* component = hostCreate<IComponent>(factory, dataPluginCID, Steinberg_Vst_IComponent_iid);
    if (!component) {
        ADD_FAILURE() << "no processor";
        return rendered;
    }
    // A second interface of the component with a reference of its own, so both are released at the
    // end.
    auto* processor = hostQuery<IAudioProcessor>(component, Steinberg_Vst_IAudioProcessor_iid);
    FUnknown context{};
    SpeakerArrangement mono = 0x80000;
    ProcessSetup setup{0, kSample32, 256, 48000.0};
    EXPECT_EQ(component->vtbl->initialize(component, &context), kResultOk);
    // Arrangement, buses and setup all come before setActive, as VST 3 expects them on an inactive
    // component. The 256 in the setup is the largest block allowed and the size used below.
    EXPECT_EQ(processor->vtbl->setBusArrangements(processor, &mono, 1, &mono, 1), kResultOk);
    EXPECT_EQ(component->vtbl->activateBus(component, kAudio, kInput, 0, 1), kResultOk);
    EXPECT_EQ(component->vtbl->activateBus(component, kAudio, kOutput, 0, 1), kResultOk);
    EXPECT_EQ(processor->vtbl->setupProcessing(processor, &setup), kResultOk);
    EXPECT_EQ(component->vtbl->setActive(component, 1), kResultOk);

    ParamValueQueue cutoff(cutoffId), gain(gainId);
    // Normalised values: the cutoff scale is logarithmic from 20 to 20000 Hz, so 1000 Hz is
    // log(50) / log(1000), about 0.5663. The gain scale is linear from -20 to +20 dB, so +6 dB is
    // 26 / 40 = 0.65.
    cutoff.add(0, log(1000.0 / 20.0) / log(20000.0 / 20.0));
    gain.add(0, (6.0 + 20.0) / 40.0);
    ParamChanges changes;
    changes.addQueue(&cutoff);
    changes.addQueue(&gain);
    for (int block = 0; block < 4; ++block) {
        // Refilled for every block because input and output share this buffer and the last call
        // overwrote it. Only block 0 carries the impulse and the automation; the later blocks pass
        // null changes and so depend on what the processor remembers.
        std::vector<float> samples(256, 0.0f);
        samples[0] = block == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(processMono(processor, samples.data(), samples.data(), 256,
                              block == 0 ? changes.iface() : nullptr),
                  kResultOk);
        rendered.output.insert(rendered.output.end(), samples.begin(), samples.end());
    }
    ByteStream stream;
    EXPECT_EQ(component->vtbl->getState(component, stream.iface()), kResultOk);
    rendered.state = stream.bytes();

    EXPECT_EQ(component->vtbl->setActive(component, 0), kResultOk);
    EXPECT_EQ(component->vtbl->terminate(component), kResultOk);
    processor->vtbl->release(processor);
    // The processor reference is already gone, so a count of 0 shows that neither the host
    // sequence nor the module kept another one.
    EXPECT_EQ(component->vtbl->release(component), 0u);
    return rendered;
}

TEST_F(BothModules, TheProcessorRendersTheLinuxBits) {
    Rendered macOut = renderImpulse(macFactory);
    Rendered linuxOut = renderImpulse(linuxFactory);
    // renderImpulse returns an empty result when there is no processor, so the size, 4 blocks of
    // 256, is settled before anything is indexed.
    ASSERT_EQ(macOut.output.size(), 1024u);
    ASSERT_EQ(linuxOut.output.size(), 1024u);
    size_t differing = 0;
    for (size_t i = 0; i < macOut.output.size(); ++i) {
        // Comparing bits tells 0.0 from -0.0 and lets equal NaNs match, which comparing floats
        // would not. The loop stops at the fifth difference to keep the log short.
        if (std::bit_cast<uint32_t>(macOut.output[i]) !=
            std::bit_cast<uint32_t>(linuxOut.output[i])) {
            ADD_FAILURE() << "sample " << i << ": macOS " << std::hex
                          << std::bit_cast<uint32_t>(macOut.output[i]) << ", Linux "
                          << std::bit_cast<uint32_t>(linuxOut.output[i]);
            if (++differing == 5) {
                break;
            }
        }
    }
    // The impulse was filtered, not passed or dropped.
    EXPECT_NE(std::bit_cast<uint32_t>(macOut.output[0]), std::bit_cast<uint32_t>(1.0f));
    // A gain alone would change sample 0 but leave sample 1 at zero; a value here is the tail of
    // the filter.
    EXPECT_NE(macOut.output[1], 0.0f);
    EXPECT_EQ(macOut.state.size(), 8u);
    EXPECT_EQ(macOut.state, linuxOut.state);
}

// Always 16 digits, so 1.0 gives 3ff0000000000000; with the terminator that fits the 24 bytes.
// Unlike rounded decimals, this shows a difference in the last bit.
std::string hexBits(double value) {
    char text[24];
    snprintf(text, sizeof text, "%016llx",
             static_cast<unsigned long long>(std::bit_cast<uint64_t>(value)));
    return text;
}

// Keeps ASCII and turns every other 16-bit unit into one '?', so a surrogate pair becomes two. The
// text must end in a zero.
std::string utf8(const char16* text) {
    std::string out;
    for (; *text; ++text) {
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    }
    return out;
}

const char16* const texts[] = {u"1000", u"12.5", u"-3.5", u"-.5", u"0.3", u"5 Hz",
                               u"1e3",  u"+5",   u"abc",  u"",    u"-",   u"19999.99"};

// Every conversion the controller offers, written down with its result code
// and the exact bits of each value.
std::string controllerTranscript(IPluginFactory3* factory) {
    auto* controller =
        hostCreate<IEditController>(factory, dataControllerCID, Steinberg_Vst_IEditController_iid);
    if (!controller) {
        ADD_FAILURE() << "no controller";
        return "";
    }
    FUnknown context{};
    EXPECT_EQ(controller->vtbl->initialize(controller, &context), kResultOk);
    std::string out;
    for (ParamID id : {cutoffId, gainId, unknownId}) {
        out += "parameter " + std::to_string(id) + "\n";
        // 0.4125 is -3.5 dB on the gain scale, 0.5663233347786729 is 1000 Hz on the cutoff scale,
        // and 1.5 lies above the normalised range.
        for (double normalized : {0.0, 0.25, 0.4125, 0.49, 0.5, 0.5663233347786729, 1.0, 1.5}) {
            // The '#' stays visible in the transcript when a call returns without writing any
            // text.
            String128 text = {u'#', 0};
            tresult result =
                controller->vtbl->getParamStringByValue(controller, id, normalized, text);
            out += "  text " + hexBits(normalized) + " " + std::to_string(result) + " " +
                   utf8(text) + "\n";
            // The factor 1000 makes plain values of very different fit: 0.25 becomes 250, which is
            // inside the cutoff range but far above the gain's 20 dB.
            out += "  plain " +
                   hexBits(controller->vtbl->normalizedParamToPlain(controller, id, normalized)) +
                   " normalized " +
                   hexBits(controller->vtbl->plainParamToNormalized(controller, id,
                                                                    normalized * 1000.0)) +
                   "\n";
        }
        for (const char16* text : texts) {
            // The call takes a pointer to writable text, so it gets a copy instead of the constant
            // table entry. The value starts at -1.0, which reads bff0000000000000 if nothing is
            // written.
            std::u16string copy(text);
            double value = -1.0;
            tresult result =
                controller->vtbl->getParamValueByString(controller, id, copy.data(), &value);
            out += "  value " + utf8(text) + " " + std::to_string(result) + " " + hexBits(value) +
                   "\n";
        }
        out += "  default " + hexBits(controller->vtbl->getParamNormalized(controller, id)) + "\n";
    }
    EXPECT_EQ(controller->vtbl->terminate(controller), kResultOk);
    EXPECT_EQ(controller->vtbl->release(controller), 0u);
    return out;
}

TEST_F(BothModules, TheControllerConvertsAsOnLinux) {
    std::string macTranscript = controllerTranscript(macFactory);
    EXPECT_EQ(macTranscript, controllerTranscript(linuxFactory));
    // Not two empty answers: Gain 0.4125 reads -3.50. (Appended piece by
    // piece: GCC 12 misreads " " + string at -O3 as an overlapping copy.)
    std::string gainLine = " ";
    // Built like a text line of the transcript: bits, result code 0, then the text. 0.4125 * 40 -
    // 20 is -3.5.
    gainLine += hexBits(0.4125);
    gainLine += " 0 -3.50\n";
    EXPECT_NE(macTranscript.find(gainLine), std::string::npos) << macTranscript;
}

TEST_F(BothModules, TheExportedTextParserReadsAsOnLinux) {
    using Parser = void(const TChar*, double*);
    // Mach-O names carry a leading underscore that the Linux symbol lacks, hence the two spellings
    // of one function.
    Parser* macParse = mac.function<Parser>("_TCharToD");
    auto* linuxParse = reinterpret_cast<Parser*>(linux.symbol("TCharToD"));
    ASSERT_NE(linuxParse, nullptr);
    for (const char16* text : texts) {
        SCOPED_TRACE(utf8(text));
        // Equal starting values make the results agree when neither parser writes one, and differ
        // when only one does.
        double macValue = 7.0, linuxValue = 7.0;
        macParse(text, &macValue);
        linuxParse(text, &linuxValue);
        EXPECT_EQ(hexBits(macValue), hexBits(linuxValue));
    }
    double value = 0.0;
    macParse(u"0.3", &value);
    // Pins the parser's own rounding: this is the double just above the one nearest to 0.3, with
    // last hex digit 4 instead of 3, so a correctly rounding parser would fail here.
    EXPECT_EQ(hexBits(value), hexBits(0.30000000000000004));
}

} // namespace
