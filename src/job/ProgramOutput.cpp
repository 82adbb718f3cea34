/*
 * Gathers program bytes in a buffer of 65536 bytes and passes them to either an OutputFile or a
 * std::ostream. Write buffers, Flush empties the buffer to whichever target was given, and Finish
 * flushes, then commits the file or flushes the stream. `sent_` records whether any bytes have
 * reached the stream.
 */
#include "job/ProgramOutput.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

ProgramOutput::ProgramOutput(std::ostream& out) : stream_(&out) {
    buffer_.reserve(kBufferSize);
}

ProgramOutput::ProgramOutput(OutputFile file) : file_(std::move(file)) {
    buffer_.reserve(kBufferSize);
}

Status ProgramOutput::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBufferSize) {
        if (Status flushed = Flush(); !flushed)
            return flushed;
        // A piece as large as the buffer goes on without a copy.
        if (bytes.size() >= kBufferSize) {
            // This is reached only after a flush. A piece of 65536 bytes or more, say 70000, is
            // written straight to the target without being buffered.
            if (file_)
                return file_->Write(bytes);
            stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            sent_ = true;
            return Flush();
        }
    }
    buffer_.append(bytes);
    return {};
}

Status ProgramOutput::Flush() {
    if (file_) {
        Status written = file_->Write(buffer_);
        buffer_.clear();
        return written;
    }
    stream_->write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    // Once a non-empty buffer has been written to the stream, `sent_` stays set.
    sent_ = sent_ || !buffer_.empty();
    buffer_.clear();
    if (!*stream_)
        return Failure{"cannot write to standard output"};
    return {};
}

Status ProgramOutput::Finish() {
    if (Status flushed = Flush(); !flushed)
        return flushed;
    if (file_)
        return file_->Commit();
    stream_->flush();
    if (!*stream_)
        return Failure{"cannot write to standard output"};
    return {};
}
