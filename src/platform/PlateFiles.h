#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Whether two of `count` files, path `pathOf(i)` for file i, would be the
// same file. Each path is taken to the name the output writer would write
// (the links at its last name followed); names that reach an existing file
// are the same when the file is (device and inode, so hard links too), the
// others when their folders with links resolved (as far as the folder
// exists; the rest is taken as written) and their names are. The first such
// pair (i < j), or nothing when every file has a place of its own.
std::optional<std::pair<std::size_t, std::size_t>> FirstSharedFile(
    std::size_t count, const std::function<std::string(std::size_t)>& pathOf);
