/*
 * Fills a caller's list with encoded moves for the side to move, without fully testing whether
 * they leave its own king attacked; that remains for the caller. generateMoves chooses between two
 * routes: in check, generateKingEvasion lists king steps, blocks and captures of the checker;
 * otherwise generateMovesC writes captures and all promotions, and generateMovesNC appends
 * castling and the remaining quiet moves. Both routes build target bitboards and turn them into
 * moves with the same small helpers.
 */
#include "board/BitCount.h"
#include "board/ChessBoardNode.h"

namespace {

constexpr u32 PIECE_SHIFT = 12, CAPTURE_SHIFT = 15, PROMOTION_SHIFT = 18;
constexpr u32 PAWN_BITS = u32(PAWN) << PIECE_SHIFT;
// The en passant target square is empty, so a board lookup would give no captured type; the pawn
// is written into the capture field here instead.
constexpr u32 EN_PASSANT_BITS = ChessMove::EN_PASSANT_FLAG | (u32(PAWN) << CAPTURE_SHIFT) | PAWN_BITS;

// Writes only the move word of the entry and advances the count; the list must have room for it.
inline void put(ChessMoveSort* list, unsigned& n, u32 value) { list[n++].move.moveInt = value; }

// Every destination of one origin, lowest first. With Captures the captured
// type comes from the board (0 on an empty square); a list of quiet moves
// skips that lookup.
template <bool Captures>
inline void putTargets(ChessMoveSort* list, unsigned& n, const u8* pieceAt, u32 from, u64 targets, u32 pieceBits) {
    while (targets) {
        const u32 to = u32(popLsb(targets));
        u32 move = from | (to << 6) | pieceBits;
        if constexpr (Captures) move |= u32(pieceAt[to]) << CAPTURE_SHIFT;
        put(list, n, move);
    }
}

// The moves of every knight, bishop, rook and queen of one side onto the
// squares in `allowed`, in that order of types.
template <bool Captures>
inline void putPieceMoves(ChessMoveSort* list, unsigned& n, const u8* pieceAt, const u64* own, u64 occ, u64 allowed) {
    for (u64 b = own[KNIGHT]; b;) {
        const u32 f = u32(popLsb(b));
        putTargets<Captures>(list, n, pieceAt, f, bbKnightAttack[f] & allowed, u32(KNIGHT) << PIECE_SHIFT);
    }
    for (u64 b = own[BISHOP]; b;) {
        const u32 f = u32(popLsb(b));
        putTargets<Captures>(list, n, pieceAt, f, bishopMagicAttack(f, occ) & allowed, u32(BISHOP) << PIECE_SHIFT);
    }
    for (u64 b = own[ROOK]; b;) {
        const u32 f = u32(popLsb(b));
        putTargets<Captures>(list, n, pieceAt, f, rookMagicAttack(f, occ) & allowed, u32(ROOK) << PIECE_SHIFT);
    }
    for (u64 b = own[QUEEN]; b;) {
        const u32 f = u32(popLsb(b));
        putTargets<Captures>(list, n, pieceAt, f, queenMagicAttack(f, occ) & allowed, u32(QUEEN) << PIECE_SHIFT);
    }
}

// Queen, rook, knight, bishop: the order in which promotions are listed.
inline void putPromotions(ChessMoveSort* list, unsigned& n, u32 base) {
    put(list, n, base | (u32(QUEEN) << PROMOTION_SHIFT));
    put(list, n, base | (u32(ROOK) << PROMOTION_SHIFT));
    put(list, n, base | (u32(KNIGHT) << PROMOTION_SHIFT));
    put(list, n, base | (u32(BISHOP) << PROMOTION_SHIFT));
}

// Pawn moves whose origin is a fixed offset from the destination.
inline void putPawnMoves(ChessMoveSort* list, unsigned& n, const u8* pieceAt, u64 targets, int offset, u64 lastRank,
                         u32 flags) {
    while (targets) {
        // The origin is the destination minus the offset: a white push to e3 (20) with offset 8
        // comes from 12, a black push to e6 (44) with offset -8 from 52. A lastRank of 0 switches
        // promotions off. On a push the looked-up captured type is 0.
        const u32 to = u32(popLsb(targets));
        const u32 base = u32(int(to) - offset) | (to << 6) | PAWN_BITS | (u32(pieceAt[to]) << CAPTURE_SHIFT) | flags;
        if (lastRank & (1ULL << to)) putPromotions(list, n, base);
        else put(list, n, base);
    }
}

}  // namespace

bool ChessBoardNode::castleSafe(const CastleRule& rule, int attacker) const {
    for (u64 b = rule.kingPath; b;)
        if (isAttacked(unsigned(popLsb(b)), attacker)) return false;
    // The castling rook may itself be hiding an attack. With the king on c1, the rook on b1 and an
    // enemy rook on a1, c1 looks unattacked until the rook goes to d1. The line is therefore
    // looked at again with the rook removed.
    if (rule.rookShields) {
        const u64 straight = bbPiece[attacker][ROOK] | bbPiece[attacker][QUEEN];
        if (rookMagicAttack(rule.kingTo, bbOccupied & ~(1ULL << rule.rookSquare)) & straight) return false;
    }
    return true;
}

unsigned ChessBoardNode::generateMovesC(ChessMoveSort* list) {
    unsigned n = 0;
    const int c = int(side), o = int(xside);
    const u64 enemy = bbColor[o], occ = bbOccupied;
    const u64* own = bbPiece[c];

    putPieceMoves<true>(list, n, pieceAt, own, occ, enemy);
    {
        const u32 k = kingSquare[c];
        putTargets<true>(list, n, pieceAt, k, bbKingAttack[k] & enemy, u32(KING) << PIECE_SHIFT);
    }

    const u64 pawns = own[PAWN];
    if (c == WHITE) {
        // Promotions by a plain push are listed with the captures, so generateMovesNC must leave
        // them out.
        putPawnMoves(list, n, pieceAt, ((pawns & BB_RANK_7) << 8) & ~occ, 8, BB_RANK_8, 0);
        // The file masks drop captures that wrap round the board edge: a pawn on a2 (8) shifted by
        // 7 lands on h2 (15), and one on h2 (15) shifted by 9 lands on a4 (24).
        putPawnMoves(list, n, pieceAt, (pawns << 7) & enemy & ~(BB_FILE_H | BB_RANK_1), 7, BB_RANK_8, 0);
        putPawnMoves(list, n, pieceAt, (pawns << 9) & enemy & ~(BB_FILE_A | BB_RANK_1), 9, BB_RANK_8, 0);
        if (enPassant) {
            const u32 target = enPassantTarget(WHITE, enPassant);
            // Looked up backwards: the squares a black pawn on the target would attack are those
            // from which a white pawn can take there.
            for (u64 b = bbPawnAttack[BLACK][target] & pawns; b;) put(list, n, u32(popLsb(b)) | (target << 6) | EN_PASSANT_BITS);
        }
    } else {
        putPawnMoves(list, n, pieceAt, ((pawns & BB_RANK_2) >> 8) & ~occ, -8, BB_RANK_1, 0);
        putPawnMoves(list, n, pieceAt, (pawns >> 7) & enemy & ~(BB_FILE_A | BB_RANK_8), -7, BB_RANK_1, 0);
        putPawnMoves(list, n, pieceAt, (pawns >> 9) & enemy & ~(BB_FILE_H | BB_RANK_8), -9, BB_RANK_1, 0);
        if (enPassant) {
            const u32 target = enPassantTarget(BLACK, enPassant);
            for (u64 b = bbPawnAttack[WHITE][target] & pawns; b;) put(list, n, u32(popLsb(b)) | (target << 6) | EN_PASSANT_BITS);
        }
    }
    return n;
}

unsigned ChessBoardNode::generateMovesNC(ChessMoveSort* list) {
    unsigned n = 0;
    const int c = int(side), o = int(xside);
    const u64 occ = bbOccupied, empty = ~occ;
    const u64* own = bbPiece[c];

    if (castle) {
        // The right must still be held, the squares in path empty, and the attack test passed.
        // castleSafe comes last, so its lookups run only when the cheap tests succeed.
        for (const CastleRule& r : castling[c])
            if ((castle & r.right) && !(occ & r.path) && castleSafe(r, o)) put(list, n, r.move.moveInt);
    }

    putPieceMoves<false>(list, n, pieceAt, own, occ, empty);
    {
        const u32 k = kingSquare[c];
        putTargets<false>(list, n, pieceAt, k, bbKingAttack[k] & empty, u32(KING) << PIECE_SHIFT);
    }

    const u64 pawns = own[PAWN];
    if (c == WHITE) {
        const u64 single = (pawns << 8) & empty;
        // Pushes to the last rank are skipped because generateMovesC has already listed them as
        // promotions.
        for (u64 t = single & ~BB_RANK_8; t;) {
            const u32 to = u32(popLsb(t));
            put(list, n, (to - 8) | (to << 6) | PAWN_BITS);
        }
        // A double step continues from a single step that reached rank 3, so both squares are
        // known to be empty and the pawn must have started on rank 2: e2 (12), e3 (20), e4 (28).
        for (u64 t = ((single & BB_RANK_3) << 8) & empty; t;) {
            const u32 to = u32(popLsb(t));
            put(list, n, (to - 16) | (to << 6) | PAWN_BITS | ChessMove::PAWN_DOUBLE);
        }
    } else {
        const u64 single = (pawns >> 8) & empty;
        for (u64 t = single & ~BB_RANK_1; t;) {
            const u32 to = u32(popLsb(t));
            put(list, n, (to + 8) | (to << 6) | PAWN_BITS);
        }
        for (u64 t = ((single & BB_RANK_6) >> 8) & empty; t;) {
            const u32 to = u32(popLsb(t));
            put(list, n, (to + 16) | (to << 6) | PAWN_BITS | ChessMove::PAWN_DOUBLE);
        }
    }
    return n;
}

unsigned ChessBoardNode::generateKingEvasion(ChessMoveSort* list) {
    unsigned n = 0;
    const int c = int(side), o = int(xside);
    const u64 own = bbColor[c], occ = bbOccupied;
    const u64* enemy = bbPiece[o];
    const u64* mine = bbPiece[c];
    const u32 k = kingSquare[c];

    // Attacks are traced outwards from the king's square: a knight checks if it stands a knight's
    // move away, a pawn if an own pawn on k would attack it.
    const u64 checkers = (enemy[PAWN] & bbPawnAttack[c][k]) | (enemy[KNIGHT] & bbKnightAttack[k]) |
                         ((enemy[ROOK] | enemy[QUEEN]) & rookMagicAttack(k, occ)) |
                         ((enemy[BISHOP] | enemy[QUEEN]) & bishopMagicAttack(k, occ));

    // King steps, filtered with the king still on its square: a step straight
    // away from a slider passes here and fails the caller's legality test.
    for (u64 t = bbKingAttack[k] & ~own; t;) {
        const u32 to = u32(popLsb(t));
        if (!isAttacked(to, o)) put(list, n, k | (to << 6) | (u32(KING) << PIECE_SHIFT) | (u32(pieceAt[to]) << CAPTURE_SHIFT));
    }
    // checkers & (checkers - 1) removes the lowest bit, so anything left means a double check. One
    // block or capture cannot answer both, so the king steps are all there is.
    if (!checkers || (checkers & (checkers - 1))) return n;

    const u32 q = u32(lsb(checkers));
    const int checker = pieceAt[q];

    // Blocking needs a sliding checker that is not next to the king; the range test relies on
    // bishop, rook and queen having consecutive type numbers.
    if (checker >= BISHOP && checker <= QUEEN && !(bbKingAttack[k] & checkers)) {
        // Squares that pass the block test; only squares that see the king
        // along a line can, so the test runs on those alone.
        u64 blocks = 0;
        for (u64 b = queenMagicAttack(k, occ) & ~own & ~checkers; b;) {
            const u32 d = u32(popLsb(b));
            if (isPinned(d, c)) blocks |= 1ULL << d;
        }
        if (blocks) {
            const u64 empty = ~occ;
            const u64 pawns = mine[PAWN];
            if (c == WHITE) {
                const u64 single = (pawns << 8) & empty;
                putPawnMoves(list, n, pieceAt, single & blocks, 8, BB_RANK_8, 0);
                // Offset 16 leads back to the pawn's start square, and lastRank is 0 because a
                // double step cannot promote.
                putPawnMoves(list, n, pieceAt, ((single & BB_RANK_3) << 8) & empty & blocks, 16, 0, ChessMove::PAWN_DOUBLE);
            } else {
                const u64 single = (pawns >> 8) & empty;
                putPawnMoves(list, n, pieceAt, single & blocks, -8, BB_RANK_1, 0);
                putPawnMoves(list, n, pieceAt, ((single & BB_RANK_6) >> 8) & empty & blocks, -16, 0, ChessMove::PAWN_DOUBLE);
            }
            putPieceMoves<true>(list, n, pieceAt, mine, occ, blocks);
        }
    }

    // Captures of the checker.
    const u32 captureBits = (q << 6) | (u32(checker) << CAPTURE_SHIFT);
    const u64 lastRank = c == WHITE ? BB_RANK_8 : BB_RANK_1;
    for (u64 b = mine[PAWN] & bbPawnAttack[o][q]; b;) {
        const u32 base = u32(popLsb(b)) | captureBits | PAWN_BITS;
        // One checker remains at this point, so checkers is the single bit of q, and this asks
        // whether the capture lands on the last rank.
        if (lastRank & checkers) putPromotions(list, n, base);
        else put(list, n, base);
    }
    if (enPassant) {
        const u32 target = enPassantTarget(u32(c), enPassant);
        const u32 pawnSquare = c == WHITE ? target - 8 : target + 8;
        // En passant removes the checker only if that checker is the pawn that just made the
        // double step. For White with target d6 (43) that pawn is on d5 (35).
        if (q == pawnSquare)
            for (u64 b = mine[PAWN] & bbPawnAttack[o][target]; b;) put(list, n, u32(popLsb(b)) | (target << 6) | EN_PASSANT_BITS);
    }
    for (u64 b = mine[KNIGHT] & bbKnightAttack[q]; b;) put(list, n, u32(popLsb(b)) | captureBits | (u32(KNIGHT) << PIECE_SHIFT));
    // Bishops and queens share this loop, so the mover's type is read from the board. A queen sees
    // q along a diagonal or a straight line, not both, so the next loop cannot list it twice.
    for (u64 b = (mine[BISHOP] | mine[QUEEN]) & bishopMagicAttack(q, occ); b;) {
        const u32 f = u32(popLsb(b));
        put(list, n, f | captureBits | (u32(pieceAt[f]) << PIECE_SHIFT));
    }
    for (u64 b = (mine[ROOK] | mine[QUEEN]) & rookMagicAttack(q, occ); b;) {
        const u32 f = u32(popLsb(b));
        put(list, n, f | captureBits | (u32(pieceAt[f]) << PIECE_SHIFT));
    }
    return n;
}

unsigned ChessBoardNode::generateMoves(ChessMoveSort* list, bool inCheck) {
    // inCheck is taken from the caller as given. It must be right, because the normal generators
    // do not look for checkers.
    if (inCheck) return generateKingEvasion(list);
    const unsigned n = generateMovesC(list);
    // The quiet moves start right after the captures, so the list stays contiguous and the sum is
    // its total length.
    return n + generateMovesNC(list + n);
}
