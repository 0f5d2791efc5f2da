// Where a book name leads: the working directory first, then the data directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "book/BookLocation.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own directory tree, in which some names exist in one data directory and
// "both.bin" in two, so the order of the search can be seen.
class BookLocation : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // files.
        root = fs::path(testing::TempDir()) / ("vardek-booklocation-" + std::to_string(getpid()));
        // Clears what an interrupted run with the same number may have left.
        fs::remove_all(root);
        fs::create_directories(root / "first" / "sub");
        fs::create_directories(root / "second");
        touch(root / "first" / "only-first.bin");
        touch(root / "first" / "sub" / "nested.bin");
        touch(root / "first" / "both.bin");
        touch(root / "second" / "both.bin");
        touch(root / "second" / "only-second.bin");
        // The list opens with a directory that is never created, so a lookup has to get past it to
        // reach "first" and "second".
        dirs = {(root / "missing").string(), "", (root / "first").string(), (root / "second").string()};
    }
    void TearDown() override { fs::remove_all(root); }
    // The temporary stream closes here, so the file is on disk when the call returns.
    static void touch(const fs::path& p) { std::ofstream(p) << "BOOK"; }
    fs::path root;
    std::vector<std::string> dirs;
};

TEST_F(BookLocation, RelativeNamesFallBackToTheDataDirectoriesInOrder) {
    const std::string first = (root / "first").string(), second = (root / "second").string();
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"only-first.bin", first + "/only-first.bin"},
        {"only-second.bin", second + "/only-second.bin"},
        {"both.bin", first + "/both.bin"},  // the first directory wins
        {"sub/nested.bin", first + "/sub/nested.bin"},
        {"nowhere.bin", "nowhere.bin"},     // left as given: loading reports it missing
        {"", ""},
        // An absolute name is taken as it stands, even where the directories hold its file name.
        {(root / "elsewhere" / "both.bin").string(), (root / "elsewhere" / "both.bin").string()},
        {(root / "second" / "both.bin").string(), (root / "second" / "both.bin").string()},
    };
    for (const Case& c : cases) EXPECT_EQ(locateBookFile(c.name, dirs), c.expected) << c.name;
}

TEST_F(BookLocation, WorkingDirectoryComesFirst) {
    const std::string name = "vardek-booklocation-" + std::to_string(getpid()) + ".bin";
    touch(root / "first" / name);
    // Checked before the working directory holds the name, so that the same call shows both
    // outcomes.
    EXPECT_EQ(locateBookFile(name, dirs), (root / "first" / name).string());
    touch(fs::current_path() / name);
    EXPECT_EQ(locateBookFile(name, dirs), name);
    // TearDown removes only the tree under root, so this file has to be deleted here. The checks
    // above do not end the test when they fail, so this line is still reached.
    fs::remove(fs::current_path() / name);
}

TEST(BookDataDirectories, InstalledDirectoryThenTheOneBesideTheProgram) {
    const std::vector<std::string> dirs = bookDataDirectories();
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(fs::path(dirs[0]).filename(), "vardek");
    EXPECT_TRUE(fs::path(dirs[0]).is_absolute());
    // Beside the test program, as beside an installed engine: <bin>/../share/vardek by default.
    const std::string self = fs::read_symlink("/proc/self/exe").parent_path().string();
    // Compared as text, with the slash included so that a directory whose name merely begins like
    // this one does not match. The path may still contain "..".
    EXPECT_EQ(dirs[1].rfind(self + "/", 0), 0u) << dirs[1];
    EXPECT_EQ(fs::path(dirs[1]).filename(), "vardek");
}

}  // namespace
