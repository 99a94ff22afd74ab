// Keys the update pass already knows to be in the zip table, so that a pair
// met again does not cost an index seek.
//
// Set-associative tables of fixed size (memory does not grow with the file):
// a hash picks a set of ZIPSEEN_WAYS slots, and a set gives up an entry only
// when more than ZIPSEEN_WAYS entries fall into it, which at the load of a
// large death-index file practically never happens. An entry given up is
// simply looked up in the index again.
//
//  - Localities: the hash of the whole 50-character locality picks a set;
//    each slot holds a tag of the hash, a number for the locality and the
//    locality itself, and a tag match is confirmed by comparing all 50
//    characters. A number is never given to another locality: when the
//    numbers run out, every table starts empty again.
//  - Zips: the zip's 5 characters, compared whole, pick a slot whose cache
//    line lists the numbers of up to ZIPSEEN_PLACES_PER_ZIP localities seen
//    under that zip (a full list gives up its entries in turn).
//
// A pair is present when its zip has a slot and the list there holds its
// locality's number, so the set never answers "present" for a key that was
// not added, and the localities of one zip line, looked up one after the
// other, find their list in the same cache line. Only keys found in or added
// to the table are added, and the table only grows during the pass, so a key
// kept here is always in the table.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "zip/zipline.h"

constexpr size_t ZIPSEEN_WAYS = 8;
constexpr size_t ZIPSEEN_PLACE_SETS = size_t(1) << 13;  // 65,536 localities
constexpr size_t ZIPSEEN_ZIP_SETS = size_t(1) << 12;    // 32,768 zips
constexpr size_t ZIPSEEN_LINE = 64;                     // bytes of a cache line
constexpr size_t ZIPSEEN_PLACES_PER_ZIP = ZIPSEEN_LINE / 4 - 1;
constexpr uint32_t ZIPSEEN_LAST_NUMBER = 0xFFFFFFFFu;

struct ZipSeen {
    // Localities, per set: ZIPSEEN_WAYS tags (0: the slot is empty) and
    // numbers; per slot the locality text, one cache line each.
    std::unique_ptr<uint32_t[]> place_tags;
    std::unique_ptr<uint32_t[]> place_numbers;
    std::unique_ptr<char[]> place_store;
    char* place_texts = nullptr;                // in place_store, aligned to a line
    std::unique_ptr<uint8_t[]> place_next_out;  // the way a full set gives up next
    uint32_t last_number = 0;                   // the last number given out
    // Zips, per set: ZIPSEEN_WAYS codes (the 5 characters and a mark of a
    // slot in use; 0: empty); per slot one cache line: the numbers of its
    // localities (0: none) and, last, the entry the full list gives up next.
    std::unique_ptr<uint64_t[]> zip_codes;
    std::unique_ptr<uint8_t[]> zip_next_out;
    std::unique_ptr<char[]> zip_store;
    uint32_t* zip_places = nullptr;  // in zip_store, aligned to a line
    // The zip looked up last and its list (nullptr: it has no slot), as the
    // localities of one zip line are looked up one after the other. Only
    // the making of a slot changes which zip a list belongs to, and it sets
    // this to the slot it made.
    mutable uint64_t last_zip_code = 0;
    mutable uint32_t* last_zip_list = nullptr;
};

void zipseen_init(ZipSeen& s);
// key: ZIP_KEY_WIDTH characters, the zip followed by the locality.
bool zipseen_has(const ZipSeen& s, std::string_view key);
// For a key that zipseen_has does not hold.
void zipseen_add(ZipSeen& s, std::string_view key);

// The set of a 50-character locality and of a 5-character zip (open for the
// tests, which make entries that fall into one set).
size_t zipseen_place_set(const char* desc);
size_t zipseen_zip_set(const char* zip);
