#pragma once
// The engine object of a command-line tool: created fresh for one run,
// sized from the configuration file, released at the end.
class ChessBoard;
class EngineEvents;

// A new engine announcing to `events` (silent when null), its table sized by
// "Hash" of vardek.ini (128 megabytes when absent), a new game started.
ChessBoard* createToolEngine(EngineEvents* events = nullptr);
// The same with a table of the given size, whatever the configuration says.
ChessBoard* createToolEngine(unsigned hashMegabytes, EngineEvents* events = nullptr);
// Frees the engine's tables, deletes it and closes the log.
void releaseToolEngine(ChessBoard* engine);
