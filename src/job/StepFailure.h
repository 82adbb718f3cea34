#pragma once

#include <string>

// Which part of a job failed: each front end names it in its own words.
enum class JobStage {
    Layout,  // the text could not be laid out in the font
    Turn,    // the laid-out text could not be turned about its anchor
    Body,    // the moves could not be planned or written as G-code
    Output,  // the program could not be written where it goes
};

struct StepFailure {
    JobStage Stage = JobStage::Body;
    std::string Description;
};
