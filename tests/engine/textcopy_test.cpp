// The inline copies of short texts against the library's: every length on
// both sides of their pieces' sizes, the bytes around the copy untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/textcopy.h"

TEST(TextCopy, EveryLengthCopiesThoseBytesOnly) {
    std::string src(100, ' ');
    for (size_t i = 0; i < src.size(); ++i) src[i] = char('A' + i % 26);
    for (size_t n = 0; n <= 80; ++n) {
        for (size_t at : {size_t(0), size_t(3), size_t(17)}) {
            std::string dst(120, '.'), want(120, '.');
            copy_text(dst.data() + at, src.data() + 1, n);
            std::memcpy(want.data() + at, src.data() + 1, n);
            ASSERT_EQ(dst, want) << n << " " << at;
        }
    }
}
