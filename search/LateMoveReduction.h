#pragma once
// How many plies shallower a late move is searched first: a base that grows
// with the depth and the move's number, adjusted by what the node and the
// move say about the chance that it matters.

// What a move's reduction depends on.
struct ReductionInputs {
    int depthPlies;     // depth left at the node
    int moveNumber;     // 1 for the first move searched
    int newDepthPlies;  // depth the move would get unreduced
    bool pvNode;
    // Expected to fail high (a null-window child searched for its cutoff):
    // a late move there rarely is the one that does.
    bool cutNode;
    bool improving;
    bool checks;        // the move gives check, or the node is in check
    bool killer;
    // The node's table move is a capture, and this move is quiet: the
    // capture is the likely best move, the quiet ones rarely are.
    bool tableCaptureQuiet;
    int history;        // the quiet move's history, 0 for captures
};

// In plies, from 0 to one less than the move's unreduced depth.
int lateMoveReduction(const ReductionInputs& in);
