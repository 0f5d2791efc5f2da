/*
 * Carries console lines from a reader thread to whoever pops the queue, first in, first out under
 * one mutex. The reader logs and pushes each line, pushes INPUT_ENDED when input ends, and looks
 * at its stop flag between timed reads.
 */
#include "common/InputQueue.h"

#include <utility>

#include "common/Console.h"
#include "common/Log.h"

namespace {

// How often the reader looks whether it is to end while no input comes.
constexpr int READER_POLL_MS = 50;

}  // namespace

void InputQueue::push(Item item) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        items.push_back(std::move(item));
    }
    ready.notify_one();
}

InputQueue::Item InputQueue::pop() {
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is tested under the lock, so an item pushed before the wait is not missed and
    // a spurious wake-up does no harm.
    ready.wait(lock, [this] { return !items.empty(); });
    Item item = std::move(items.front());
    items.pop_front();
    return item;
}

bool InputQueue::tryPop(Item& item) {
    std::lock_guard<std::mutex> guard(mutex);
    if (items.empty()) return false;
    item = std::move(items.front());
    items.pop_front();
    return true;
}

// The thread member is declared last, so queue and stopping are set before run() uses them.
InputReader::InputReader(InputQueue& q) : queue(q), thread([this] { run(); }) {}

InputReader::~InputReader() {
    stopping = true;
    thread.join();
}

void InputReader::run() {
    LineReader& input = consoleInput();
    std::string line;
    while (!stopping) {
        switch (input.readLineWithin(line, READER_POLL_MS)) {
        case LineReader::Read::LINE:
            Log::received(line.data(), line.size());
            queue.push({InputQueue::Kind::LINE, line});
            break;
        case LineReader::Read::ENDED:
            queue.push({InputQueue::Kind::INPUT_ENDED, std::string()});
            return;
        case LineReader::Read::NOTHING:
            break;
        }
    }
}
