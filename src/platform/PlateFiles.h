#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// Whether two of `count` files, path `pathOf(i)` for file i, would be the
// same file: the same folder once its links are resolved (as far as the
// folder exists; the rest is taken as written) and the same name. The
// first such pair (i < j), or nothing when every file has a place of its
// own.
std::optional<std::pair<std::size_t, std::size_t>> FirstSharedFile(
    std::size_t count, const std::function<std::string(std::size_t)>& pathOf);
