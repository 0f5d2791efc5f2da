#pragma once
// The programs run as tools, from the command line, with no input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/EngineProcess.h"

struct ToolRun {
    std::string out;
    int status;
};

// Runs in a directory (under the test scratch area) whose configuration file
// asks for a small table: the suites clear the table for every position.
inline ToolRun runTool(const std::string& dirName, const std::string& program, const std::vector<std::string>& args,
                       int timeoutMs = 120000) {
    std::string dir = testing::TempDir() + dirName;
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/vardek.ini") << "[Engine]\nHash=1\n";
    EngineProcess p;
    ToolRun r{"", -1};
    if (!p.start(program, args, dir)) return r;
    p.closeInput();
    for (const std::string& line : p.readAll(timeoutMs)) r.out += line + "\n";
    r.status = p.wait(timeoutMs);
    return r;
}
