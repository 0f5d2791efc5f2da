// Every committed fuzz corpus file run through its target's entry function:
// inputs that once found a fault (and the seeds) must keep passing, here under
// the sanitized build too. A failing input aborts the test binary.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/targets/FuzzTargets.h"

namespace {

const std::filesystem::path corpusRoot = std::filesystem::path(VARDEK_TEST_DATA) / ".." / ".." / "fuzz" / "corpus";

std::vector<std::filesystem::path> corpusFiles(const char* target) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path dir = corpusRoot / target;
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The targets print what the engine prints; keep it out of the test output.
class QuietStdout {
public:
    QuietStdout() {
        std::fflush(stdout);
        saved = dup(1);
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        close(devNull);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    int saved;
};

TEST(CorpusReplayTest, EveryCommittedInputPassesItsTarget) {
    for (const FuzzTarget* t = fuzzTargets; t->name; t++) {
        const auto files = corpusFiles(t->name);
        EXPECT_FALSE(files.empty()) << "no corpus for target " << t->name;
        for (const auto& file : files) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            QuietStdout quiet;
            EXPECT_EQ(0, t->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        }
    }
}

}  // namespace
