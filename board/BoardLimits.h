#pragma once
// Sizes of the fixed buffers that the node, the generators' callers and the
// search all allocate.

constexpr int MAX_PLY = 128;         // plies of search below the root (undo room, pickers, killers, PV lines)
constexpr int MAX_LIST_MOVES = 256;  // moves one position's list may hold; no legal position comes near it
