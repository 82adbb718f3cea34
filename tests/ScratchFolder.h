/*
 * ScratchFolder makes a uniquely named folder under the temporary directory and deletes it, with
 * its contents, when it is destroyed. ScopedTempDir owns one and points TMPDIR at it while it
 * lives, then puts the previous value back. ReadFile reads a whole file back as bytes.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A fresh folder of its own for one test, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tracelyne-test-XXXXXX");
        // mkdtemp fills in the six X's in place, so the pattern must be a writable string.
        path_ = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // Owner permissions are added back first, so that a test that took them from the folder
        // does not block removal; errors are ignored.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Name() const { return path_.string(); }

    std::filesystem::path Write(const std::string& name, std::string_view contents) const {
        const std::filesystem::path file = path_ / name;
        // Binary mode writes CR LF bytes exactly as given.
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points TMPDIR at a scratch folder while it lives, so the body writer's
// temporary files land there and vanish with it.
class ScopedTempDir {
  public:
    ScopedTempDir() {
        // folder_ is made before this body runs, under the TMPDIR that was set before, so it is
        // never created inside itself.
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr)
            saved_ = old;
        had_ = old != nullptr;
        ::setenv("TMPDIR", folder_.Name().c_str(), 1);
    }
    ~ScopedTempDir() {
        if (had_) {
            ::setenv("TMPDIR", saved_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    const ScratchFolder& Folder() const { return folder_; }

  private:
    ScratchFolder folder_;
    std::string saved_;
    bool had_ = false;
};
