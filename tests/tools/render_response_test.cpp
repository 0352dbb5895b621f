// SPDX-License-Identifier: MIT
// --response: the figures hs1-render prints match the analog shelf they
// approximate, with or without an input file, and the plot is written.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <map>
#include <numbers>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "render_runner.h"
#include "sound_file.h"
#include "temp_dir.h"

namespace {

// |H| in dB of H(s) = (G s + wl) / (s + wl), wl = sqrt(G) 2 pi fc.
double analogShelfDb(double hz, double cutoff, double gainDb) {
    double g = pow(10.0, gainDb / 20.0);
    double wl = sqrt(g) * 2 * std::numbers::pi * cutoff;
    double w = 2 * std::numbers::pi * hz;
    return 10 * log10((g * g * w * w + wl * wl) / (w * w + wl * wl));
}

// Frequency -> measured dB, from lines "  <hz> Hz   <dB> dB   analog shelf ...".
std::map<double, double> figures(const std::string& out) {
    std::map<double, double> result;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        double hz = 0;
        double db = 0;
        if (sscanf(line.c_str(), " %lf Hz %lf dB", &hz, &db) == 2) {
            result[hz] = db;
        }
    }
    return result;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct ResponseCase {
    const char* name;
    bool withInput;
    double rate; // of --rate, or of the input file
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ResponseCase& c, std::ostream* os) {
    *os << c.name;
}

class RenderResponse : public ::testing::TestWithParam<ResponseCase> {
  protected:
    TempDir dir;
    TempDir scratch;
};

TEST_P(RenderResponse, FiguresLieWithinATenthOfADecibelOfTheAnalogShelf) {
    const ResponseCase& c = GetParam();
    std::vector<std::string> args = {"--response",  dir / "r.svg", "--set",
                                     "Cutoff=1000", "--set",       "Gain=6"};
    if (c.withInput) {
        ASSERT_TRUE(writeSound(dir / "in.wav", testSignal(1, static_cast<int>(c.rate), 0.1,
                                                          SF_FORMAT_WAV | SF_FORMAT_PCM_16)));
        args.insert(args.end(), {dir / "in.wav", "-o", dir / "out.wav"});
    } else {
        args.insert(args.end(), {"--rate", std::to_string(static_cast<int>(c.rate))});
    }
    RunResult run = runRender(args, scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::map<double, double> measured = figures(run.out);
    ASSERT_EQ(measured.size(), 3u) << run.out;
    for (double hz : {100.0, 1000.0, 10000.0}) {
        ASSERT_EQ(measured.count(hz), 1u) << hz << " Hz missing from\n" << run.out;
        EXPECT_NEAR(measured[hz], analogShelfDb(hz, 1000, 6), 0.1) << hz << " Hz";
    }
    // Half the gain at the cutoff is the shelf's defining point.
    EXPECT_NEAR(measured[1000.0], 3.0, 0.1);

    std::string svg = fileText(dir / "r.svg");
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_EQ(count(svg, "<polyline"), 2u); // measured and analog
    EXPECT_NE(svg.find("Cutoff 1000 Hz, Gain 6 dB, at " + std::to_string(static_cast<int>(c.rate)) +
                       " Hz"),
              std::string::npos);
    if (c.withInput) {
        Sound rendered;
        EXPECT_TRUE(readSound(dir / "out.wav", rendered));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RenderResponse,
                         ::testing::Values(ResponseCase{"WithoutInputAt48k", false, 48000},
                                           ResponseCase{"AtTheInputFilesRate", true, 44100}),
                         [](const ::testing::TestParamInfo<ResponseCase>& test) {
                             return std::string(test.param.name);
                         });

} // namespace
