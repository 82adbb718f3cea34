/*
 * Add folds each plate's findings into entries matched by exact text, counting the plates that
 * have each one and keeping the first five plate numbers. Merged then gives one finding per
 * distinct text, in the order first seen. Only a finding that fewer plates have than Add was
 * called for gets the plate list in front of its text. Every plate must be added before Merged is
 * called, since plates_ is the count that a finding is checked against.
 */
#include "gcode/SeriesFindings.h"

#include <string>

namespace {

// Enough to find the plates in question without a list as long as the
// series.
constexpr std::size_t kNamedPlates = 5;

// Worked examples: first {7}, count 1 gives "Plate 7: ". First {7, 9}, count 2 gives "Plates 7 and
// 9: ". First {1, 2, 3, 4, 5}, count 8 leaves more = 3 and gives "Plates 1, 2, 3, 4, 5 and 3 more:
// ".
std::string PlatesNamed(const std::vector<std::int64_t>& first, std::int64_t count,
                        const std::string& one, const std::string& many) {
    std::string text = (count == 1 ? one : many) + " ";
    const std::int64_t more = count - static_cast<std::int64_t>(first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        if (i > 0)
            text += i + 1 == first.size() && more == 0 ? " and " : ", ";
        text += std::to_string(first[i]);
    }
    if (more > 0)
        text += " and " + std::to_string(more) + " more";
    return text + ": ";
}

}  // namespace

void SeriesFindings::Add(std::int64_t plate, const std::vector<PreflightFinding>& findings) {
    ++plates_;
    for (const PreflightFinding& finding : findings) {
        Entry* entry = nullptr;
        // Matching is by text alone: a later finding with equal text joins the first entry and
        // keeps that entry's other fields.
        for (Entry& known : entries_) {
            if (known.Finding.Text == finding.Text)
                entry = &known;
        }
        if (entry == nullptr)
            entry = &entries_.emplace_back(Entry{finding, {}, 0});
        if (entry->FirstPlates.size() < kNamedPlates)
            entry->FirstPlates.push_back(plate);
        ++entry->PlateCount;
    }
}

std::vector<PreflightFinding> SeriesFindings::Merged() const {
    std::vector<PreflightFinding> merged;
    merged.reserve(entries_.size());
    for (const Entry& entry : entries_) {
        PreflightFinding finding = entry.Finding;
        // plates_ counts Add calls, so a finding every plate had keeps its text unchanged.
        if (entry.PlateCount < plates_)
            finding.Text =
                PlatesNamed(entry.FirstPlates, entry.PlateCount, one_, many_) + finding.Text;
        merged.push_back(std::move(finding));
    }
    return merged;
}
