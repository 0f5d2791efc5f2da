#pragma once
// Reads a file in lines of at most `maxLine` characters, the way a fixed line
// buffer would: a longer line arrives in several pieces, each counting as a
// line of its own. Reads in blocks so that big collections go fast.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

class PgnLineReader {
public:
    PgnLineReader(const std::string& fileName, size_t maxLine) : maxLine_(maxLine ? maxLine : 1) {
        file_ = std::fopen(fileName.c_str(), "rb");
        size_ = BLOCK + maxLine_;
        buffer_ = std::make_unique_for_overwrite<char[]>(size_);
    }
    ~PgnLineReader() {
        if (file_) std::fclose(file_);
    }
    PgnLineReader(const PgnLineReader&) = delete;
    PgnLineReader& operator=(const PgnLineReader&) = delete;

    bool isOpen() const { return file_ != nullptr; }

    // Next line (with its line feed, if any); false at the end of the file.
    bool next(const char*& line, size_t& length) {
        if (begin_ == end_ || (end_ - begin_ < maxLine_ && !memchr(&buffer_[begin_], '\n', end_ - begin_))) {
            refill();
            if (begin_ == end_) return false;
        }
        const size_t available = std::min(end_ - begin_, maxLine_);
        const char* start = &buffer_[begin_];
        const char* feed = static_cast<const char*>(std::memchr(start, '\n', available));
        length = feed ? static_cast<size_t>(feed - start) + 1 : available;
        line = start;
        begin_ += length;
        return true;
    }

private:
    static constexpr size_t BLOCK = 1 << 16;
    std::FILE* file_ = nullptr;
    size_t maxLine_;
    std::unique_ptr<char[]> buffer_;
    size_t size_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool eof_ = false;

    void refill() {
        if (eof_ || !file_) return;
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        while (end_ < size_ && !eof_) {
            size_t n = std::fread(buffer_.get() + end_, 1, size_ - end_, file_);
            if (n == 0) eof_ = true;
            end_ += n;
        }
    }
};
