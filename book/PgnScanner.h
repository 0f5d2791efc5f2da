#pragma once
// Character-by-character PGN reader shared by the game library and the book
// builder. It keeps its state across the pieces of text it is fed and hands
// complete tags, moves, glyph numbers and game ends to a handler:
//   void onTag(const char* name, const char* value);
//   void onMove(const char* text, bool white);
//   void onGlyph(int number);
//   void onGameEnd();
// Variations and comments are skipped with their nesting; move numbers may be
// glued to the move ("1.e4"), and "1..." after a glyph introduces black's move.
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// Copies a text cut to `capacity` - 1 characters, always terminated.
inline void copyTextCut(char* out, size_t capacity, const char* text) {
    const size_t length = strnlen(text, capacity - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

template <class Handler>
class PgnScanner {
public:
    // Longest token kept; longer tag values or move texts are cut, never
    // written past the buffer.
    static constexpr size_t MAX_TOKEN = 4095;

    explicit PgnScanner(Handler& handler) : handler_(handler) {}

    // Scans one piece of text (one line as read). A NUL ends the piece.
    void scan(const char* text, size_t length) {
        if (skipping_) {
            // The rest of a game is skipped up to a line that opens a tag.
            if (length == 0 || text[0] != '[') return;
            skipping_ = false;
            restart();
        }
        for (size_t i = 0; i < length; i++) {
            const char c = text[i];
            if (c == '\0') return;
            step(c);
            if (skipping_) return;
        }
    }

    // Ignores everything up to the next line that starts with "[", which then
    // starts the next game's tags.
    void skipRestOfGame() { skipping_ = true; }

private:
    enum State { BETWEEN_GAMES, TAG, VARIATION, COMMENT, MOVE_TEXT };
    enum Expect { MOVE_NUMBER, WHITE_MOVE, BLACK_MOVE, GLYPH };

    Handler& handler_;
    State state_ = BETWEEN_GAMES;
    Expect expect_ = MOVE_NUMBER;
    State savedState_ = BETWEEN_GAMES;
    Expect savedExpect_ = MOVE_NUMBER;
    int nesting_ = 0;
    bool blackAfterGlyph_ = false;
    bool skipping_ = false;
    int tagQuotes_ = 0;
    char token_[MAX_TOKEN + 1] = {};
    size_t tokenLength_ = 0;
    char tagName_[MAX_TOKEN + 1] = {};

    void restart() {
        state_ = BETWEEN_GAMES;
        expect_ = MOVE_NUMBER;
        nesting_ = 0;
        blackAfterGlyph_ = false;
        tokenLength_ = 0;
    }

    void append(char c) {
        if (tokenLength_ < MAX_TOKEN) token_[tokenLength_++] = c;
    }

    void enterNested(char c) {
        savedState_ = state_;
        savedExpect_ = expect_;
        state_ = c == '(' ? VARIATION : COMMENT;
        nesting_ = 1;
    }

    void leaveNested() {
        if (--nesting_ == 0) {
            state_ = savedState_;
            expect_ = savedExpect_;
        }
    }

    static bool isResult(const char* t) {
        return std::strcmp(t, "1-0") == 0 || std::strcmp(t, "0-1") == 0 || std::strcmp(t, "1/2-1/2") == 0 ||
               std::strcmp(t, "*") == 0;
    }

    // atoi without its undefined behaviour on huge numbers.
    static int toInt(const char* t) {
        long v = std::strtol(t, nullptr, 10);
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    }

    void endGame() {
        restart();
        handler_.onGameEnd();
    }

    void completeToken() {
        token_[tokenLength_] = '\0';
        tokenLength_ = 0;
        switch (expect_) {
        case MOVE_NUMBER:
            if (isResult(token_)) endGame();
            break;
        case WHITE_MOVE:
            if (token_[0] == '\0') break;
            if (isResult(token_)) {
                endGame();
                break;
            }
            expect_ = BLACK_MOVE;
            handler_.onMove(token_, true);
            break;
        case BLACK_MOVE:
            if (token_[0] == '\0') break;
            if (isResult(token_)) {
                endGame();
                break;
            }
            blackAfterGlyph_ = false;
            expect_ = MOVE_NUMBER;
            handler_.onMove(token_, false);
            break;
        case GLYPH:
            expect_ = MOVE_NUMBER;
            handler_.onGlyph(toInt(token_));
            break;
        }
    }

    void step(char c) {
        switch (state_) {
        case BETWEEN_GAMES:
            if (c == '(' || c == '{') {
                enterNested(c);
            } else if (c == '[') {
                state_ = TAG;
                tagQuotes_ = 0;
                tagName_[0] = '\0';
                tokenLength_ = 0;
            } else if (c >= '1' && c <= '9') {
                state_ = MOVE_TEXT;
                tokenLength_ = 0;
                append(c);
            }
            break;
        case TAG:
            if (c == ' ' && tagQuotes_ == 0) {
                // Every blank before the value takes the word before it as
                // the name: [Event  "x"] has an empty name and is ignored.
                std::memcpy(tagName_, token_, tokenLength_);
                tagName_[tokenLength_] = '\0';
                tokenLength_ = 0;
            } else if (c == '"') {
                if (tagQuotes_ == 0) {
                    tokenLength_ = 0;
                } else if (tagQuotes_ == 1) {
                    token_[tokenLength_] = '\0';
                    tokenLength_ = 0;
                    handler_.onTag(tagName_, token_);
                }
                if (tagQuotes_ < 2) tagQuotes_++;
            } else if (c == ']') {
                state_ = BETWEEN_GAMES;
                tokenLength_ = 0;
            } else if (tagQuotes_ < 2) {
                append(c);
            }
            break;
        case VARIATION:
            if (c == ')')
                leaveNested();
            else if (c == '(')
                nesting_++;
            break;
        case COMMENT:
            if (c == '}')
                leaveNested();
            else if (c == '{')
                nesting_++;
            break;
        case MOVE_TEXT:
            if (c == ' ' || c == '\r' || c == '\n') {
                completeToken();
            } else if (c == '$') {
                if (expect_ == BLACK_MOVE) blackAfterGlyph_ = true;
                expect_ = GLYPH;
            } else if (c == '(' || c == '{') {
                enterNested(c);
            } else if (c == '.') {
                tokenLength_ = 0;
                if (expect_ == MOVE_NUMBER) expect_ = blackAfterGlyph_ ? BLACK_MOVE : WHITE_MOVE;
            } else {
                append(c);
            }
            break;
        }
    }
};
