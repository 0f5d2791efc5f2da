/*
 * Hands a test a path under the temporary directory and deletes the file there when the object
 * dies; construction creates no file, so exists() can show whether other code wrote one.
 */
#pragma once
// Scratch files for the book tests: unique per process, removed afterwards.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class ScratchFile {
public:
    explicit ScratchFile(const std::string& tag) {
        // The counter keeps two objects with the same tag apart within one process.
        path_ = (std::filesystem::temp_directory_path() /
                 ("vardek-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++) + "-" + tag))
                    .string();
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

    void write(const std::string& bytes) const {
        // Opening truncates, so a second write replaces the first.
        std::ofstream out(path_, std::ios::binary);
        out << bytes;
    }
    // A missing file reads as an empty string.
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists() const { return std::filesystem::exists(path_); }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::string path_;
};
