#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "platform/OutputFile.h"

// Where a program goes as it is made: standard output, or
// a file through the output writer (replaced only once complete). Small
// pieces gather in a buffer of fixed size; nothing else is kept.
class ProgramOutput {
  public:
    explicit ProgramOutput(std::ostream& out);
    explicit ProgramOutput(OutputFile file);

    Status Write(std::string_view bytes);
    // Sends what is buffered and, for a file, makes it the file's contents.
    Status Finish();

    // Whether part of the output has reached standard output: a failure
    // then leaves an incomplete program there.
    bool SentToStandardOutput() const { return sent_; }

  private:
    Status Flush();

    std::ostream* stream_ = nullptr;
    std::optional<OutputFile> file_;
    std::string buffer_;
    bool sent_ = false;
};
