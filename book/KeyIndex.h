#pragma once
// Open-addressing map from 64-bit keys to 32-bit positions in an array: the
// index behind the book's nodes and the builder's beginnings. One flat block,
// linear probing, no per-entry allocation.
#include <vector>

#include "board/ChessTypes.h"

class KeyIndex {
public:
    static constexpr u32 NONE = 0xffffffffu;

    void clear() {
        slots_.clear();
        slots_.shrink_to_fit();
        used_ = 0;
    }
    void reserve(size_t count) {
        size_t capacity = 16;
        while (capacity * 3 < count * 4) capacity *= 2;  // at most 3/4 full
        if (capacity > slots_.size()) rehash(capacity);
    }
    size_t size() const { return used_; }

    u32 find(u64 key) const {
        if (slots_.empty()) return NONE;
        for (size_t i = slot(key);; i = (i + 1) & mask_) {
            if (slots_[i].value == NONE) return NONE;
            if (slots_[i].key == key) return slots_[i].value;
        }
    }

    // The value stored for the key; stores `value` first when the key is new.
    u32 findOrInsert(u64 key, u32 value, bool& inserted) {
        if ((used_ + 1) * 4 > slots_.size() * 3) rehash(slots_.empty() ? 16 : slots_.size() * 2);
        for (size_t i = slot(key);; i = (i + 1) & mask_) {
            if (slots_[i].value == NONE) {
                slots_[i] = Slot{key, value};
                used_++;
                inserted = true;
                return value;
            }
            if (slots_[i].key == key) {
                inserted = false;
                return slots_[i].value;
            }
        }
    }

private:
    struct Slot {
        u64 key;
        u32 value;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;

    size_t slot(u64 key) const { return static_cast<size_t>((key * 0x9e3779b97f4a7c15ULL) >> 32) & mask_; }

    void rehash(size_t capacity) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(capacity, Slot{0, NONE});
        mask_ = capacity - 1;
        for (const Slot& s : old)
            if (s.value != NONE)
                for (size_t i = slot(s.key);; i = (i + 1) & mask_)
                    if (slots_[i].value == NONE) {
                        slots_[i] = s;
                        break;
                    }
    }
};
