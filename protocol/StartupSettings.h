#pragma once
// The vardek.ini keys that hold for the whole run, read once when the program
// starts: LogFile (the debug log) and MoveOverhead.

// MoveOverhead in milliseconds, clamped to 0..MOVE_OVERHEAD_MAX_MS; every
// engine object the front end creates starts with it.
extern int configuredMoveOverheadMs;

// Opens the log that LogFile names (a missing or empty key leaves it closed)
// and reads MoveOverhead.
void readStartupSettings();
