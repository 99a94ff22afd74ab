// The pass's set of keys known to be in the zip table: every key added is
// kept while its sets have room, and a key never added is never reported.
#include "zip/zipseen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::string key_of(const std::string& zip, const std::string& desc) {
    std::string z = zip, d = desc;
    z.resize(ZIP_WIDTH, ' ');
    d.resize(DESC_WIDTH, ' ');
    return z + d;
}

// A key of a generated file: 5,000 zips, each with the same 9 localities.
std::string bench_key(long i) {
    static const char* const towns[] = {"DEARBORN",    "COLUMBIA",       "NORTH LITTLE ROCK",
                                        "RIVERSIDE",   "MOUNT PLEASANT", "OAK PARK",
                                        "SPRINGFIELD", "FAIRVIEW",       "SALEM"};
    return key_of(std::to_string(10000 + (i / 9) * 17), towns[i % 9]);
}

class ZipSeenTest : public ::testing::Test {
protected:
    void SetUp() override { zipseen_init(seen); }
    bool has(const std::string& k) const { return zipseen_has(seen, k); }
    void add(const std::string& k) {
        ASSERT_FALSE(has(k)) << k;
        zipseen_add(seen, k);
    }
    ZipSeen seen;
};
}  // namespace

TEST_F(ZipSeenTest, KeepsEveryKeyOfALargeFileAndClaimsNoOther) {
    const long pairs = 45000;
    for (long i = 0; i < pairs; ++i) add(bench_key(i));
    for (long i = 0; i < pairs; ++i) ASSERT_TRUE(has(bench_key(i))) << i;

    // A character changed anywhere in the 55 makes another key, whether the
    // zip, the locality, or both exist under other keys.
    const std::string base = bench_key(12345);
    for (size_t at = 0; at < size_t(ZIP_KEY_WIDTH); ++at) {
        for (char c : {'X', ' ', '\0', char(0xE9)}) {
            std::string other = base;
            if (other[at] == c) continue;
            other[at] = c;
            EXPECT_FALSE(has(other)) << "position " << at << " as " << int(c);
        }
    }
    EXPECT_FALSE(has(key_of("10000", " DEARBORN")));
    EXPECT_FALSE(has(key_of("10000", "dearborn")));
    EXPECT_FALSE(has(key_of("1000", "DEARBORN")));
    // A known zip and a known locality that were never paired.
    add(key_of("99999", "ONLY HERE"));
    EXPECT_FALSE(has(key_of("10000", "ONLY HERE")));
    EXPECT_FALSE(has(key_of("99999", "DEARBORN")));
}

TEST_F(ZipSeenTest, AFullSetGivesUpItsOldestAndNothingElse) {
    // Nine localities of one set: the ninth takes the place of the first.
    std::vector<std::string> places;
    const size_t set = zipseen_place_set(key_of("", "PLACE 0").data() + ZIP_WIDTH);
    for (long i = 0; places.size() < ZIPSEEN_WAYS + 1; ++i) {
        std::string k = key_of("12345", "PLACE " + std::to_string(i));
        if (zipseen_place_set(k.data() + ZIP_WIDTH) == set) places.push_back(k);
    }
    for (const std::string& k : places) add(k);
    EXPECT_FALSE(has(places[0]));
    for (size_t i = 1; i < places.size(); ++i) EXPECT_TRUE(has(places[i])) << i;
    // Added again, it takes its number anew, and the list under the zip
    // finds it by that one only.
    add(places[0]);
    EXPECT_TRUE(has(places[0]));
    EXPECT_FALSE(has(places[1]));

    // Nine zips of one set.
    std::vector<std::string> zips;
    const size_t zset = zipseen_zip_set(key_of("00000", "").data());
    for (long z = 0; zips.size() < ZIPSEEN_WAYS + 1; ++z) {
        std::string k = key_of(std::to_string(100000 + z).substr(1), "SPRINGFIELD");
        if (zipseen_zip_set(k.data()) == zset) zips.push_back(k);
    }
    for (const std::string& k : zips) add(k);
    EXPECT_FALSE(has(zips[0]));
    for (size_t i = 1; i < zips.size(); ++i) EXPECT_TRUE(has(zips[i])) << i;
    // The zip looked up last, given up for another zip of its set, is not
    // found through the list it had (now the other zip's).
    ASSERT_TRUE(has(zips[1]));
    std::string next_zip;
    for (long z = 0; next_zip.empty(); ++z) {
        std::string k = key_of("A" + std::to_string(10000 + z).substr(1), "SPRINGFIELD");
        if (zipseen_zip_set(k.data()) == zset) next_zip = k;
    }
    zipseen_add(seen, next_zip);
    EXPECT_FALSE(has(zips[1]));
    EXPECT_TRUE(has(next_zip));

    // More localities under one zip than its list holds: the latest are kept.
    const size_t many = ZIPSEEN_PLACES_PER_ZIP + 3;
    auto town = [](size_t i) { return key_of("54321", "TOWN " + std::to_string(i)); };
    for (size_t i = 0; i < many; ++i) add(town(i));
    for (size_t i = 0; i < many; ++i) EXPECT_EQ(has(town(i)), i >= 3) << i;
}

TEST_F(ZipSeenTest, NumbersRunningOutEmptyTheSetRatherThanMatchAnotherLocality) {
    add(key_of("11111", "FIRST PLACE"));  // number 1 in the list of 11111
    seen.last_number = ZIPSEEN_LAST_NUMBER;
    add(key_of("22222", "SECOND PLACE"));  // numbers start again at 1
    EXPECT_FALSE(has(key_of("11111", "SECOND PLACE")));
    EXPECT_FALSE(has(key_of("11111", "FIRST PLACE")));
    EXPECT_TRUE(has(key_of("22222", "SECOND PLACE")));
}

TEST_F(ZipSeenTest, ZipsThatDifferOnlyInTheirLastByteAreKeptApart) {
    // The last of the zip's bytes, high-bit bytes among them, under one
    // locality: each zip is its own key, and a last byte never added is not.
    const std::string lasts = std::string("09 ") + '\0' + char(0x80) + char(0xE9) + char(0xFF);
    for (char c : lasts) add(key_of(std::string("1234") + c, "SALEM"));
    for (char c : lasts) EXPECT_TRUE(has(key_of(std::string("1234") + c, "SALEM"))) << int(c);
    for (char c : {'8', char(0x7F), char(0xFE)})
        EXPECT_FALSE(has(key_of(std::string("1234") + c, "SALEM"))) << int(c);
}
