#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gcode/Preflight.h"

// The pre-flight findings of a whole series, gathered plate by plate so
// that the user is asked once. A finding every plate has (the machine's
// values, say) is listed once as it is; one that only some plates have (a
// digit the font lacks) is listed once behind the plates it concerns:
// "Plate 7: ", "Plates 7 and 9: ", or the first five and how many more.
class SeriesFindings {
  public:
    // `one` and `many` name what the numbers count ("Row", "Rows").
    explicit SeriesFindings(std::string one = "Plate", std::string many = "Plates")
        : one_(std::move(one)), many_(std::move(many)) {}
    void Add(std::int64_t plate, const std::vector<PreflightFinding>& findings);
    // In the order first found.
    std::vector<PreflightFinding> Merged() const;

  private:
    struct Entry {
        PreflightFinding Finding;
        std::vector<std::int64_t> FirstPlates;  // the first few that have it
        std::int64_t PlateCount = 0;
    };
    std::vector<Entry> entries_;
    std::int64_t plates_ = 0;
    std::string one_;
    std::string many_;
};
