// SPDX-License-Identifier: MIT
#include "svg_plot.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

// Builds the response plot as one string of SVG text on a canvas of fixed size. The dB range is
// chosen first, from both curves together, and the resulting axes then place the grid, the labels
// and the curves, so all of them agree. SVG paints in document order, so the order in which pieces
// are appended is also their stacking order: background and title, grid, cutoff line, frame,
// labels, curves, legend.
constexpr double width = 760;
constexpr double height = 440;
constexpr double left = 64;
constexpr double right = 24;
constexpr double top = 52;
constexpr double bottom = 56;
constexpr double lowestHz = 20;
constexpr char measuredColour[] = "#1f5fbf";
constexpr char analogColour[] = "#d0651b";

// Works character by character and never rescans its output, so the ampersand of an entity just
// written is not escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// One decimal, a tenth of a canvas unit, keeps the point lists short.
std::string number(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// From 1000 Hz up the label is in thousands: 20000 gives "20k", 500 stays "500".
std::string frequencyLabel(double hz) {
    char text[32];
    if (hz >= 1000) {
        snprintf(text, sizeof text, "%gk", hz / 1000);
    } else {
        snprintf(text, sizeof text, "%g", hz);
    }
    return text;
}

struct Axes {
    double lowDb;
    double highDb;
    double stepDb;
    double nyquist;

    // Equal ratios of frequency take equal widths. With a Nyquist of 24000 the 672 units between
    // the margins span log10(1200), about 3.08 decades, so 1000 Hz lands at about 434.8.
    double x(double hz) const {
        double span = log10(nyquist) - log10(lowestHz);
        return left + (log10(hz) - log10(lowestHz)) / span * (width - left - right);
    }
    // SVG's y grows downwards, hence the distance from highDb. For a range of -3 to 9 dB, 0 dB
    // lies at 52 + 9 / 12 * 332 = 301.
    double y(double db) const {
        return top + (highDb - db) / (highDb - lowDb) * (height - top - bottom);
    }
};

// A dB range that holds 0 dB and every value, on whole grid steps, at least
// four steps tall.
Axes chooseAxes(const ResponsePlot& plot) {
    // Starting both ends at 0 is what keeps the 0 dB line in the range, even for empty curves.
    double low = 0;
    double high = 0;
    for (const std::vector<double>* curve : {&plot.measuredDb, &plot.analogDb}) {
        for (double db : *curve) {
            // A single infinite value would otherwise make the range infinite and every coordinate
            // useless.
            if (isfinite(db)) {
                low = std::min(low, db);
                high = std::max(high, db);
            }
        }
    }
    double step = high - low > 30 ? 6 : 3;
    // The extra 1 dB keeps a curve off the frame when its extreme falls on a grid step. Values
    // from 0 to 6 dB give -3 to 9.
    low = floor((low - 1) / step) * step;
    high = ceil((high + 1) / step) * step;
    // Grows upwards first, then downwards in turn. A flat 0 dB curve starts as -3 to 3, becomes -3
    // to 6, then -6 to 6, which is four steps of 3.
    while (high - low < 4 * step) {
        high += step;
        if (high - low < 4 * step) {
            low -= step;
        }
    }
    return {low, high, step, plot.nyquist};
}

std::string polyline(const Axes& axes, const std::vector<double>& frequencies,
                     const std::vector<double>& db) {
    std::string points;
    for (size_t i = 0; i < frequencies.size() && i < db.size(); ++i) {
        // A point without a finite gain is dropped, and the line joins its neighbours directly.
        if (!isfinite(db[i])) {
            continue;
        }
        // Changes nothing while the axes come from chooseAxes for the same plot, whose range
        // already covers each finite value.
        double clamped = std::clamp(db[i], axes.lowDb, axes.highDb);
        if (!points.empty()) {
            points += ' ';
        }
        points += number(axes.x(frequencies[i]));
        points += ',';
        points += number(axes.y(clamped));
    }
    return points;
}

} // namespace

std::vector<double> logSpacedFrequencies(double low, double high, int count) {
    std::vector<double> frequencies;
    for (int i = 0; i < count; ++i) {
        // Raising the ratio to t makes the spacing geometric: 20 to 2000 in three points gives 20,
        // 200 and 2000. The test on count avoids dividing by zero for a single point.
        double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        frequencies.push_back(low * pow(high / low, t));
    }
    if (!frequencies.empty()) {
        frequencies.back() = high; // exactly, not a rounding away
    }
    return frequencies;
}

std::string responseSvg(const ResponsePlot& plot) {
    Axes axes = chooseAxes(plot);
    double x0 = left;
    double x1 = width - right;
    double y0 = top;
    double y1 = height - bottom;
    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + number(width / 2) +
           "\" y=\"26\" text-anchor=\"middle\" font-size=\"14\">" + escaped(plot.title) +
           "</text>\n";

    // Grid: 1-2-5 steps in frequency, whole steps in dB.
    svg += "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
    // Gathered apart from the grid lines, because text inside the grid's group would inherit its
    // grey stroke. They are appended once the group is closed and the frame drawn.
    std::string labels;
    // Starts a decade below the axis so that 20 and 50 Hz get lines; 10 Hz itself is skipped. With
    // a Nyquist of 24000 the last line is at 20000.
    for (double decade = 10; decade <= plot.nyquist; decade *= 10) {
        for (double multiple : {1.0, 2.0, 5.0}) {
            double hz = decade * multiple;
            if (hz < lowestHz || hz > plot.nyquist) {
                continue;
            }
            std::string x = number(axes.x(hz));
            svg += "<line x1=\"" + x + "\" y1=\"" + number(y0) + "\" x2=\"" + x + "\" y2=\"" +
                   number(y1) + "\"/>\n";
            labels += "<text x=\"" + x + "\" y=\"" + number(y1 + 16) +
                      "\" text-anchor=\"middle\">" + frequencyLabel(hz) + "</text>\n";
        }
    }
    // The range ends and the step are whole numbers of dB, so db reaches 0 exactly and the
    // comparisons with 0 below hold.
    for (double db = axes.lowDb; db <= axes.highDb + 1e-9; db += axes.stepDb) {
        std::string y = number(axes.y(db));
        svg += "<line x1=\"" + number(x0) + "\" y1=\"" + y + "\" x2=\"" + number(x1) + "\" y2=\"" +
               y + "\"" + (db == 0 ? " stroke=\"#999999\"" : "") + "/>\n";
        char text[32];
        snprintf(text, sizeof text, "%+g", db);
        // The "%+g" format would print zero as "+0", so zero is written separately.
        labels += "<text x=\"" + number(x0 - 6) + "\" y=\"" + number(axes.y(db) + 4) +
                  "\" text-anchor=\"end\">" + (db == 0 ? std::string("0") : text) + "</text>\n";
    }
    svg += "</g>\n";
    // The strict bounds also leave out a cutoff of 0, meaning none given, which has no place on a
    // log axis.
    if (plot.cutoff > lowestHz && plot.cutoff < plot.nyquist) {
        std::string x = number(axes.x(plot.cutoff));
        svg += "<line x1=\"" + x + "\" y1=\"" + number(y0) + "\" x2=\"" + x + "\" y2=\"" +
               number(y1) + "\" stroke=\"#999999\" stroke-dasharray=\"2 3\"/>\n";
    }
    svg += "<rect x=\"" + number(x0) + "\" y=\"" + number(y0) + "\" width=\"" + number(x1 - x0) +
           "\" height=\"" + number(y1 - y0) + "\" fill=\"none\" stroke=\"#555555\"/>\n";
    svg += labels;
    svg += "<text x=\"" + number((x0 + x1) / 2) + "\" y=\"" + number(height - 12) +
           "\" text-anchor=\"middle\">Frequency (Hz)</text>\n";
    svg += "<text transform=\"translate(16 " + number((y0 + y1) / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">Gain (dB)</text>\n";

    // The measured curve first, the dashed reference over it: where the two
    // agree, both stay visible.
    svg += "<polyline fill=\"none\" stroke=\"" + std::string(measuredColour) +
           "\" stroke-width=\"2.5\" points=\"" + polyline(axes, plot.frequencies, plot.measuredDb) +
           "\"/>\n";
    if (!plot.analogDb.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(analogColour) +
               "\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\" points=\"" +
               polyline(axes, plot.frequencies, plot.analogDb) + "\"/>\n";
    }
    // The legend goes in the left corner the curve leaves free: the top when
    // the curve starts in the lower half, else the bottom.
    bool startsLow = plot.measuredDb.empty() || axes.y(plot.measuredDb.front()) > (y0 + y1) / 2;
    // With two entries the first sits 34 above the bottom edge, so that the second, 18 further
    // down, ends up at the same 16 as a single one.
    double legendY = startsLow ? y0 + 16 : y1 - (plot.analogDb.empty() ? 16 : 34);
    // Appends straight to svg, so the legend is painted over the curves. Its strings go in
    // unescaped; the calls below pass only constants without markup characters.
    auto legendEntry = [&](double y, const char* colour, const char* dash, const char* text) {
        svg += "<line x1=\"" + number(x0 + 12) + "\" y1=\"" + number(y) + "\" x2=\"" +
               number(x0 + 40) + "\" y2=\"" + number(y) + "\" stroke=\"" + colour +
               "\" stroke-width=\"2\"" + dash + "/>\n";
        svg +=
            "<text x=\"" + number(x0 + 46) + "\" y=\"" + number(y + 4) + "\">" + text + "</text>\n";
    };
    legendEntry(legendY, measuredColour, "", "measured (plug-in)");
    if (!plot.analogDb.empty()) {
        legendEntry(legendY + 18, analogColour, " stroke-dasharray=\"6 4\"", "analog shelf");
    }
    svg += "</svg>\n";
    return svg;
}
