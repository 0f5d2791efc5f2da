/*
 * Turns a book name into a path to open by probing candidates in order. locateBookFile tries the
 * name as given, then joins it to each directory from its caller, for which bookDataDirectories
 * supplies the usual list. A probe opens the file for reading and closes it again, so the caller
 * still has to open the result and handle failure.
 */
#include "book/BookLocation.h"

#include <cstdio>
#include <limits.h>
#include <unistd.h>

#ifndef VARDEK_DATA_DIR
#define VARDEK_DATA_DIR ""
#endif
#ifndef VARDEK_DATA_FROM_BIN
#define VARDEK_DATA_FROM_BIN ""
#endif

namespace {

bool readable(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Directory of the running program, from the kernel's link to it; "" when unknown.
std::string programDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "";
    // readlink writes no terminating null, so the returned length sets the end of the string.
    std::string exe(path, std::size_t(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash);
}

}  // namespace

std::vector<std::string> bookDataDirectories() {
    std::vector<std::string> dirs;
    if (*VARDEK_DATA_DIR) dirs.push_back(VARDEK_DATA_DIR);
    const std::string programDir = programDirectory();
    if (*VARDEK_DATA_FROM_BIN && !programDir.empty()) dirs.push_back(programDir + "/" + VARDEK_DATA_FROM_BIN);
    return dirs;
}

std::string locateBookFile(const std::string& name, const std::vector<std::string>& directories) {
    if (name.empty() || name[0] == '/' || readable(name)) return name;
    for (const std::string& dir : directories) {
        if (dir.empty()) continue;
        const std::string path = dir + "/" + name;
        if (readable(path)) return path;
    }
    return name;
}
