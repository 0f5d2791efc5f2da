#pragma once
// Front-end state and the command loop: one input line per turn, handed to
// the protocol the GUI chose with its first line.

class ChessBoardUCI;

constexpr const char* VARDEK_VERSION = "1.6.1";
constexpr int COMMAND_SIZE = 4096;

enum GuiMode : int { GUI_WAITING = 0, GUI_UCI = 1, GUI_XBOARD = 2 };

// The one engine object; null until a protocol or a tool creates it.
extern ChessBoardUCI* board;
// Copy of the latest input line, cut at COMMAND_SIZE - 1 characters. Handlers
// receive the whole line as their argument and should use that.
extern char* command;
extern int guiMode;
// Set once a handler says the program must end.
extern int Quit;
// Build description shown in the banner and the protocols' engine names.
extern char archi[8];
// Own opening book: file name, and whether it is switched on.
extern char ownbook[256];
extern int useownbook;

// Allocates the zero-filled command buffer; 0 when out of memory.
int allocateCommand();
void releaseCommand();

// Prints "Vardek <version> (<archi>) by Jaltemir".
void sendBanner();

// Reads one line and hands it, unless empty, to the handler of the current
// protocol; a handler's 0 sets Quit. Returns 1 when a line was read, 0 at end of
// input (which then ends the program as "quit" does) or without a command buffer.
int parseCommand();
// Handler until the GUI names a protocol: "uci", "xboard" and "setvalue <name> <number>";
// any other line returns 0.
int parseWaitGUI(char* line);
// Trims blanks and tabs from both ends of the line and turns every run of
// them between words into one blank, in place. When keepAfter names a word,
// the text after that word's first appearance is kept as it is (a value that
// may hold blanks of its own), only trimmed at its end.
void normaliseBlanks(char* line, const char* keepAfter = nullptr);
// Calls parseCommand until Quit is set or input has ended.
void runCommandLoop();
// Forgets what was read of standard input, and that it ended: the next read
// starts on whatever descriptor 0 now is (fuzz targets feed one session per input).
void restartInput();
// Stops what the engine object is doing, releases it and sets board to null.
void releaseEngine();
