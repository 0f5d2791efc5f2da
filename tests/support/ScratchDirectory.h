#pragma once
// A test that runs in a fresh working directory of its own, as the program
// reads vardek.ini from its working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class InScratchDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::current_path();
        dir = std::filesystem::path(testing::TempDir()) / ("vardek-scratch-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    void TearDown() override {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
    }
    void writeIni(const std::string& text) { std::ofstream("vardek.ini") << text; }

    std::filesystem::path home, dir;
};
