#pragma once
// The engine object of a command-line tool: created fresh for one run,
// sized from the configuration file, evaluating with the built-in network
// when there is one, released at the end.
#include <memory>

class ChessBoard;
class SearchEvents;

// A new engine announcing to `events` (silent when null), its table sized by
// "Hash" of vardek.ini (128 megabytes when absent), a new game started.
std::unique_ptr<ChessBoard> createToolEngine(SearchEvents* events = nullptr);
// The same with a table of the given size, whatever the configuration says.
std::unique_ptr<ChessBoard> createToolEngine(unsigned hashMegabytes, SearchEvents* events = nullptr);
// Frees the engine's tables, deletes it and closes the log.
void releaseToolEngine(std::unique_ptr<ChessBoard> engine);
