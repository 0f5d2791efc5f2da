#pragma once
// The published table of Polyglot's book format: the 781 numbers whose XOR
// over a position's features is its key (see book/PolyglotKey.h for the
// features' order). bench/book/recover-polyglot-keys.sh rebuilds it from
// books the polyglot program makes.
#include "board/ChessTypes.h"

extern const u64 POLYGLOT_RANDOM[781];
