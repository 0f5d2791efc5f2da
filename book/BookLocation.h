#pragma once
// Where a book file named by the user is looked for. A GUI may start the
// engine in any directory, so a relative name that is not found there is also
// looked up in the installed data directory.
#include <string>
#include <vector>

// Directories searched after the working directory: the data directory fixed
// when the program was built, then the one that lies beside the running
// program's own installation (for a tree installed under another prefix).
std::vector<std::string> bookDataDirectories();

// The path to open for the book named `name`: the name itself when it is
// absolute, empty or readable as it stands; otherwise the first readable
// <directory>/<name>; the name itself again when none is.
std::string locateBookFile(const std::string& name, const std::vector<std::string>& directories);
