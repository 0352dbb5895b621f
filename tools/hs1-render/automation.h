// SPDX-License-Identifier: MIT
// Breakpoint automation of one parameter: plain values at points in time,
// linear in between, held before the first and after the last.
#pragma once

#include <string>
#include <vector>

#include "number_text.h"

struct Breakpoint {
    double seconds;
    double value; // plain, in the parameter's units
};

class Automation {
  public:
    // "T:V,T:V,..." with T in seconds ("2", "2s") or milliseconds ("250ms"),
    // not decreasing; V a number in `values` (its unit word optional). False,
    // with `error` set, otherwise.
    bool parse(const std::string& text, Quantity values, std::string& error);

    double valueAt(double seconds) const;
    const std::vector<Breakpoint>& points() const { return points_; }

  private:
    std::vector<Breakpoint> points_;
};
