#pragma once
// The engine object of a command-line tool: created fresh for one run,
// sized from the configuration file, released at the end.
class ChessBoardUCI;

// A new console engine, made the front end's current one, its table sized by
// "Hash" of vardek.ini (128 megabytes when absent), a new game started.
ChessBoardUCI* createToolEngine();
// The same with a table of the given size, whatever the configuration says.
ChessBoardUCI* createToolEngine(unsigned hashMegabytes);
// Frees the engine's tables, deletes it, clears the front end's pointer and closes the log.
void releaseToolEngine(ChessBoardUCI* engine);
