// The layers of src/ and the includes each may use. The build cannot stop
// a header-only include across layers (one include root serves them all),
// so this test reads every include under src/ instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Lowest first; a layer may include its own and those before it, except
// that the command line stands beside the window's layers, not above them.
const std::vector<std::string> kLayers = {"base",     "platform", "geometry", "font",
                                          "toolpath", "gcode",    "export",   "job",
                                          "preview",  "app",      "cli"};

// Returns the layer's rank, its place in kLayers, so comparing two ranks tells which lies lower:
// "gcode" is 5 and "font" 3. A name not listed gives nothing, which Violation and the folder walk
// treat as outside the layers.
std::optional<std::size_t> LayerIndex(const std::string& name) {
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        if (kLayers[i] == name)
            return i;
    }
    return std::nullopt;
}

// The only layers allowed Qt headers; "cli", though ranked after both, is kept from their headers
// by the beside rule in Violation.
bool IsQtLayer(const std::string& layer) {
    return layer == "preview" || layer == "app";
}

// Why the line `include` in a file of `layer` breaks the order, or nothing.
std::optional<std::string> Violation(const std::string& layer, const std::string& include) {
    const std::size_t quote = include.find('"');
    const std::size_t angle = include.find('<');
    // An angle include is taken only when '<' comes before any quote. Such headers are checked for
    // Qt alone, so <vector> passes anywhere, while <QString> or <QtCore/QFile> pass only in
    // preview and app.
    if (angle != std::string::npos && (quote == std::string::npos || angle < quote)) {
        const std::string header = include.substr(angle + 1, include.find('>') - angle - 1);
        const bool qt = header.starts_with("Q") || header.starts_with("qt");
        if (qt && !IsQtLayer(layer))
            return layer + " includes Qt (" + header + ")";
        return std::nullopt;
    }
    if (quote == std::string::npos)
        return std::nullopt;
    const std::string header = include.substr(quote + 1, include.find('"', quote + 1) - quote - 1);
    // Climbing is refused before any layer is looked up, so "../font/Layout.h" fails from gcode
    // although font lies below gcode.
    if (header.find("../") != std::string::npos)
        return "an include climbs with ../: " + header;
    const std::size_t slash = header.find('/');
    // Project includes must name their layer folder first; a bare "Layout.h" has no slash and is
    // refused.
    if (slash == std::string::npos)
        return "an include not written from src/: " + header;
    const std::string target = header.substr(0, slash);
    const std::optional<std::size_t> from = LayerIndex(layer);
    const std::optional<std::size_t> to = LayerIndex(target);
    // The target is the path's first folder; an unknown including layer fails here as well as an
    // unknown target.
    if (!from || !to)
        return "an include outside the layers: " + header;
    // Equal ranks pass, so a layer may include its own files. cli (10) clears the rank test
    // against app (9), so this flag is what refuses "app/CFont.h" from cli, while "job/Job.h" (7)
    // passes.
    const bool beside = layer == "cli" && IsQtLayer(target);
    if (*to > *from || beside)
        return layer + " reaches " + target + " (" + header + ")";
    return std::nullopt;
}

struct IncludeRow {
    const char* layer;
    const char* include;
    bool allowed;
};

class LayerRuleTest : public ::testing::TestWithParam<IncludeRow> {};

TEST_P(LayerRuleTest, AllowsOnlyTheLayersBelow) {
    const IncludeRow& row = GetParam();
    EXPECT_EQ(!Violation(row.layer, row.include).has_value(), row.allowed)
        << row.layer << ": " << row.include;
}

// The rows reach each refusal in Violation: a higher layer, cli beside the Qt layers, Qt
// elsewhere, a climbing path and a bare name.
INSTANTIATE_TEST_SUITE_P(
    Rows, LayerRuleTest,
    ::testing::Values(IncludeRow{"gcode", "#include \"font/Layout.h\"", true},
                      IncludeRow{"font", "#include \"gcode/GCodeBody.h\"", false},
                      IncludeRow{"font", "#include \"base/Numbers.h\"", true},
                      IncludeRow{"base", "#include \"platform/FileDescriptor.h\"", false},
                      IncludeRow{"preview", "#include \"app/CFont.h\"", false},
                      IncludeRow{"app", "#include \"preview/PreviewView.h\"", true},
                      IncludeRow{"cli", "#include \"app/CFont.h\"", false},
                      IncludeRow{"cli", "#include \"export/Svg.h\"", true},
                      IncludeRow{"font", "#include <QString>", false},
                      IncludeRow{"gcode", "#include <QtCore/QFile>", false},
                      IncludeRow{"preview", "#include <QImage>", true},
                      IncludeRow{"font", "#include <vector>", true},
                      IncludeRow{"gcode", "#include \"../font/Layout.h\"", false},
                      IncludeRow{"font", "#include \"Layout.h\"", false},
                      IncludeRow{"geometry", "#include \"font/Font.h\"", false},
                      IncludeRow{"font", "#include \"geometry/Segment.h\"", true},
                      IncludeRow{"cli", "#include \"job/Job.h\"", true},
                      IncludeRow{"job", "#include \"preview/PreviewView.h\"", false},
                      IncludeRow{"job", "#include <QObject>", false}));

TEST(Layers, EveryIncludeUnderSrcKeepsTheOrder) {
    const std::filesystem::path src = TRACELYNE_SOURCE_DIR "/src";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        // The layer is the first folder under src, so a file placed directly in src yields its own
        // file name here and fails the assertion.
        const std::string layer = std::filesystem::relative(entry.path(), src).begin()->string();
        ASSERT_TRUE(LayerIndex(layer).has_value()) << "a folder outside the layers: " << layer;
        ++files;
        std::ifstream in(entry.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (!line.starts_with("#include"))
                continue;
            const std::optional<std::string> violation = Violation(layer, line);
            // gtest builds the streamed message only when the expectation fails, so *violation is
            // read only when a reason exists.
            EXPECT_FALSE(violation.has_value())
                << entry.path().string() << ":" << number << ": " << *violation;
        }
    }
    // Keeps the test from passing when the walk finds few or no files, as it would with src at the
    // wrong place.
    EXPECT_GT(files, 30u);
}

}  // namespace

// A unit is a header with its source ("app/CFont" for CFont.h and CFont.cpp);
// `uses` lists for each unit the units it includes. The first loop found,
// as the units along it (the first again at its end), or nothing.
namespace {

using UnitGraph = std::map<std::string, std::set<std::string>>;

// Depth-first search: state 0 is unseen (std::map inserts it on first lookup), 1 on the current
// path, 2 finished. Reaching a unit on the path closes a loop, copied from that unit onward with
// the unit appended. Once loop is set, both the inner and the outer loops stop. std::map and
// std::set iterate sorted, so the same loop is reported every run.
std::optional<std::vector<std::string>> FirstLoop(const UnitGraph& uses) {
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::optional<std::vector<std::string>> loop;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        if (const auto found = uses.find(unit); found != uses.end()) {
            for (const std::string& next : found->second) {
                if (loop)
                    break;
                if (state[next] == 1) {
                    loop.emplace(std::find(path.begin(), path.end(), next), path.end());
                    loop->push_back(next);
                } else if (state[next] == 0) {
                    visit(next);
                }
            }
        }
        // A finished unit reached again is skipped rather than followed, which keeps a shared
        // include from counting as a loop.
        path.pop_back();
        state[unit] = 2;
    };
    for (const auto& [unit, unused] : uses) {
        if (!loop && state[unit] == 0)
            visit(unit);
    }
    return loop;
}

}  // namespace

TEST(Layers, FindsALoopOfIncludes) {
    EXPECT_EQ(FirstLoop({{"app/A", {"app/B"}}, {"app/B", {"app/C"}}, {"app/C", {"app/A"}}}),
              (std::vector<std::string>{"app/A", "app/B", "app/C", "app/A"}));
    // A diamond: C is already finished when A reaches it a second time, so no loop is reported.
    EXPECT_FALSE(FirstLoop({{"app/A", {"app/B", "app/C"}}, {"app/B", {"app/C"}}}));
}

// Within a layer too, what a file uses never uses it back: each part of the
// window can be read, built and tested without the ones that use it.
TEST(Layers, NoFilesIncludeEachOtherInALoop) {
    const std::filesystem::path src = TRACELYNE_SOURCE_DIR "/src";
    UnitGraph uses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        // Stripping the extension merges "app/CFont.h" and "app/CFont.cpp" into "app/CFont";
        // include paths are written from src, so they strip to the same form.
        const std::string unit =
            std::filesystem::relative(entry.path(), src).replace_extension().string();
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            const std::size_t quote = line.find('"');
            // Only quoted includes form edges; angle includes are left out of the graph.
            if (!line.starts_with("#include") || quote == std::string::npos)
                continue;
            const std::string header =
                line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
            const std::string used = std::filesystem::path(header).replace_extension().string();
            // Dropping a unit's include of its own header, as CFont.cpp including CFont.h, keeps
            // it from reading as a loop of one.
            if (used != unit)
                uses[unit].insert(used);
        }
    }
    const std::optional<std::vector<std::string>> loop = FirstLoop(uses);
    std::string shown;
    for (const std::string& unit : loop.value_or(std::vector<std::string>{}))
        shown += (shown.empty() ? "" : " -> ") + unit;
    EXPECT_FALSE(loop.has_value()) << shown;
    // Counts only units that include at least one other unit, since only those get an entry.
    EXPECT_GT(uses.size(), 30u);
}
