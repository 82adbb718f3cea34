#include "platform/PresetFolders.h"

#include <cstdlib>

#include "platform/ToolFolder.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

Result<std::string> UserPresetFolder() {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = Environment("HOME");
        if (home.empty())
            return Failure{
                "cannot find the user's presets: neither XDG_CONFIG_HOME nor HOME is set"};
        config = home + "/.config";
    }
    if (config.back() != '/')
        config += '/';
    return config + "Tracelyne/presets";
}

std::string ShippedPresetFolder() {
    return ToolFolder() + "/presets";
}
