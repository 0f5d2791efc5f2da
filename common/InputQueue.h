#pragma once
// What the session thread waits for: the interface's lines, read from
// standard input on a thread of their own, and the end of a search, which the
// search thread announces here. One queue, so that both arrive in the order
// they happened and the session never has to be in two places at once.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <atomic>

class InputQueue {
public:
    enum class Kind { LINE, INPUT_ENDED, SEARCH_ENDED };
    struct Item {
        Kind kind = Kind::LINE;
        std::string line;
    };

    void push(Item item);
    // Waits for the next item.
    Item pop();
    // The next item if one waits.
    bool tryPop(Item& item);

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Item> items;
};

// Reads standard input into a queue on a thread of its own: every line, then
// INPUT_ENDED once. Ending the reader (its destructor) takes at most one
// poll period, even while the interface keeps its end open.
class InputReader {
public:
    explicit InputReader(InputQueue& queue);
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;

private:
    void run();

    InputQueue& queue;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
