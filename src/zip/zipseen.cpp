#include "zip/zipseen.h"

#include <cstring>
#include <functional>

#include "zip/zipline.h"

namespace {
// 2^18 slots (about 14 MB): room for the pairs a large death-index file
// repeats, so that most localities are answered here.
constexpr size_t SLOTS = size_t(1) << 18;

size_t slot_of(std::string_view key) { return std::hash<std::string_view>{}(key) & (SLOTS - 1); }
}  // namespace

void zipseen_init(ZipSeen& s) {
    s.keys.assign(SLOTS * ZIP_KEY_WIDTH, ' ');
    s.used.assign(SLOTS, false);
}

bool zipseen_has(const ZipSeen& s, std::string_view key) {
    size_t slot = slot_of(key);
    return s.used[slot] &&
           std::memcmp(&s.keys[slot * ZIP_KEY_WIDTH], key.data(), ZIP_KEY_WIDTH) == 0;
}

void zipseen_add(ZipSeen& s, std::string_view key) {
    size_t slot = slot_of(key);
    std::memcpy(&s.keys[slot * ZIP_KEY_WIDTH], key.data(), ZIP_KEY_WIDTH);
    s.used[slot] = true;
}
