// SPDX-License-Identifier: MIT
// The plug-in's magnitude response, measured through the host path: an
// impulse rendered by one processor of any format at the settings, its spectrum taken by a
// direct DFT at each frequency asked for.
#pragma once

#include <string>
#include <vector>

#include "render_plugin.h"

// The impulse response is one second long: twenty periods of the lowest
// frequency plotted (20 Hz), and far past the slowest decay a first-order
// shelf in range has (a time constant of about 25 ms).
bool measureResponse(const RenderPlugin& plugin, double rate, int32_t blockSize,
                     const std::vector<ParameterValue>& settings,
                     const std::vector<double>& frequencies, std::vector<double>& gainsDb,
                     std::string& error);

// |H(j 2 pi f)| in dB of the analog shelf H(s) = (G s + wl) / (s + wl),
// wl = sqrt(G) 2 pi fc, G the linear high gain: 0 dB far below fc, the full
// gain far above and half of it at fc.
double analogShelfDb(double frequency, double cutoff, double gainDb);
