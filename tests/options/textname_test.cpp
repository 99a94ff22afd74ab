/*
 * Runs names as a user may type them through normalise_text_name and checks the DOS name that
 * comes back, including its padding to twelve characters.
 */
#include <gtest/gtest.h>

#include "options/textname.h"

TEST(NormaliseTextName, NamesAsTypedBecomeDosNames) {
    struct Case {
        const char* typed;
        const char* name;
    };
    // Only the first dot divides the name, so a later one becomes "!": A.B.C gives A.B!C.
    for (auto c :
         {Case{"SMITH", "SMITH.ASC"}, Case{"ABCDEFGHIJ", "ABCDEFGH.ASC"},
          Case{"ABCDEFGHIJ.X", "ABCDEFGH.X"}, Case{"A.", "A.ASC"}, Case{".TXT", "MRTTEXT.TXT"},
          Case{".", "MRTTEXT.ASC"}, Case{"MY-FILE.TXT", "MY!FILE.TXT"}, Case{"A.B.C", "A.B!C"},
          Case{"AB CD", "AB!CD.ASC"}, Case{"SMITH.ASC", "SMITH.ASC"},
          Case{"ABCDEFGHI.TX", "ABCDEFGH.TX"}, Case{"ABCDEFG.TEXT", "ABCDEFG.TEX"},
          Case{"A. B", "A.!B"}, Case{"ABCDEFGHIJK.", "ABCDEFGH.ASC"}}) {
        std::string field = c.typed;
        field.resize(12, ' ');
        std::string want = c.name;
        want.resize(12, ' ');
        EXPECT_EQ(normalise_text_name(field), want) << "typed: " << c.typed;
    }
}
