// What runs on every keystroke (layout, rotation, extents) and on every
// conversion (the body writer), beside a baseline that prints the same
// numbers with std::to_chars into one buffer and writes it to a file.
//   build/bin/engine_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <string>

#include "BenchText.h"
#include "gcode/GCodeBody.h"
#include "platform/TempFile.h"

namespace {

// Keeps the temporary files of the body writer in a folder of their own.
class TemporaryFolder {
  public:
    // mkdtemp fills in the six X characters in place and creates the folder, so path_ holds its
    // real name; the old TMPDIR is saved before being replaced, and later readers of TMPDIR in
    // this process see the new folder.
    TemporaryFolder() {
        std::string pattern = std::filesystem::temp_directory_path() / "tracelyne-bench-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
        // An unset TMPDIR is kept as the empty string, which the destructor takes as the sign to
        // unset it again.
        previous_ = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", path_.c_str(), 1);
    }
    // The environment is put back before the folder and whatever is left in it are deleted.
    ~TemporaryFolder() {
        if (previous_.empty()) {
            ::unsetenv("TMPDIR");
        } else {
            ::setenv("TMPDIR", previous_.c_str(), 1);
        }
        std::filesystem::remove_all(path_);
    }
    // Deletes each entry directly inside the folder but keeps the folder, so the next iteration
    // finds it empty again.
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::filesystem::remove(entry.path());
        }
    }

  private:
    std::filesystem::path path_;
    std::string previous_;
};

void BM_KeystrokeChain(benchmark::State& state) {
    // The argument is the text's length; every iteration reuses segments and extents, and the
    // count set after the loop comes from the last layout.
    const std::string text = TextOf(static_cast<std::size_t>(state.range(0)));
    SegmentList segments;
    Extents extents;
    for (auto _ : state) {
        LayOut(text, segments, extents);
        benchmark::DoNotOptimize(extents);
    }
    state.counters["segments"] = static_cast<double>(RealSegmentCount(segments));
}
BENCHMARK(BM_KeystrokeChain)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The same for a plate: 1,000 characters in 20 lines, centred, on an arc.
void BM_KeystrokeChainCentredArc(benchmark::State& state) {
    std::string text = TextOf(1000);
    // Every 50th character from position 50 on becomes a line break: for 1,000 characters that is
    // 19 breaks, at 50, 100, ..., 950, hence 20 lines.
    for (std::size_t i = 50; i < text.size(); i += 50)
        text[i] = '\n';
    TextLayout layout;
    layout.Align = HorizontalAlign::Centre;
    layout.ArcRadius = 400.0;
    SegmentList segments;
    Extents extents;
    for (auto _ : state) {
        if (!LayOutText(text, 5.0, 10.0, 20.0, layout, DefaultFont(), segments) ||
            !RotateGeometry({10.0, 20.0, 0.0}, 12.5, segments) ||
            !ComputeExtents(segments, extents)) {
            std::abort();
        }
        benchmark::DoNotOptimize(extents);
    }
    state.counters["segments"] = static_cast<double>(RealSegmentCount(segments));
}
BENCHMARK(BM_KeystrokeChainCentredArc)->Unit(benchmark::kMicrosecond);

void BM_GeometryToGCode(benchmark::State& state) {
    SegmentList segments;
    Extents extents;
    // The layout runs once before the loop and its segments never change, so only the writer is
    // timed and every body has the same size, which the throughput below relies on.
    LayOut(TextOf(static_cast<std::size_t>(state.range(0))), segments, extents);
    const GCodeParams params{2.0, 0.5, -0.2, 100.0, 400.0};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Result<std::string> body = GeometryToGCode(params, segments);
        if (!body)
            std::abort();
        bytes = body.Value().size();
        benchmark::DoNotOptimize(body.Value().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_GeometryToGCode)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The same coordinates, each in its shortest form behind its letter, one
// line per segment, into one buffer written to a fresh file.
void BM_ToCharsBaseline(benchmark::State& state) {
    // Made before the first iteration so TMPDIR names the private folder for the whole run; it is
    // removed when the benchmark returns.
    const TemporaryFolder folder;
    SegmentList segments;
    Extents extents;
    LayOut(TextOf(static_cast<std::size_t>(state.range(0))), segments, extents);
    const std::size_t count = RealSegmentCount(segments);
    std::string buffer;
    for (auto _ : state) {
        buffer.clear();
        // Each segment writes two lines of two numbers; 64 bytes per segment is an estimate that
        // lets the appends mostly avoid regrowing.
        buffer.reserve(64 * count);
        // The shortest round-trip form of a double is at most 24 characters, as in
        // -1.7976931348623157e+308, so 32 bytes always suffice.
        char number[32];
        auto put = [&](char letter, double value) {
            buffer += letter;
            buffer.append(number, std::to_chars(number, number + sizeof number, value).ptr);
        };
        for (std::size_t i = 0; i < count; ++i) {
            const Segment& s = segments.Elements[i];
            put('X', s.Start.X);
            put('Y', s.Start.Y);
            buffer += "\r\n";
            put('X', s.End.X);
            put('Y', s.End.Y);
            buffer += "\r\n";
        }
        const std::string name = TempFileName().Value();
        // open has no O_CREAT, so the named file must already exist; if it does not, or the write
        // fails, the run aborts.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || ::write(fd, buffer.data(), buffer.size()) < 0)
            std::abort();
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        // Deleting the written file is kept out of the timing; without it the files would pile up
        // across iterations.
        state.PauseTiming();
        folder.Empty();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_ToCharsBaseline)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
