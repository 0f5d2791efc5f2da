#pragma once
// Which kind of book a file holds, told by its content alone: Vardek's own
// format (book/OpeningBook.h) or Polyglot's (book/PolyglotBook.h).
#include <string>
#include <vector>

enum class BookFormat { MISSING, VARDEK, POLYGLOT, UNREADABLE };

struct BookFileContent {
    BookFormat format = BookFormat::MISSING;
    std::vector<unsigned char> data;
    std::string why;  // UNREADABLE: what makes the file neither kind
};

// Own books begin with "BOOK"; a Polyglot book whose first key happens to
// begin with those bytes is still taken for one when its records do not fill
// the file exactly as own records would.
BookFormat identifyBook(const std::vector<unsigned char>& data, std::string& why);
BookFileContent readBookFile(const std::string& path);
