// The options dialog's screen, markers, highlight and exits.
#include "options/options_test_util.h"

using namespace options_test;

namespace {
class OptionsMenu : public OptionsTest {};
}  // namespace

TEST_F(OptionsMenu, FirstScreenAfterPickingSmith) {
    // In these tests run returns false when the keys have run out with the menu still open, and
    // true once a key has ended it. With no keys at all, the screen checked below is the one first
    // drawn.
    EXPECT_FALSE(run({}));
    EXPECT_EQ(text_at(5, 26, 6), "Print:");
    EXPECT_EQ(text_at(11, 26, 6), " Text:");
    EXPECT_EQ(text_at(15, 26, 6), "  DBF:");
    EXPECT_EQ(text_at(13, 34, 29), std::string(17, ' ') + "delimiter: \"");
    EXPECT_EQ(text_at(24, 4, 29), std::string("═════════════════════════════"));
    EXPECT_EQ(text_at(24, 33, 34), "< Hi-lite choice and press ENTER >");
    EXPECT_EQ(text_at(24, 67, 11), "═══════════");
    EXPECT_EQ(text_at(1, 64, 13), "(F8) Zips OFF");
    EXPECT_EQ(text_at(10, 24, 52), std::string(52, ' ')) << "help text cleared";
    EXPECT_EQ(text_at(14, 24, 52), std::string(52, ' '));

    EXPECT_EQ(item(1), shown(true, "Do NOT send to the printer"));
    EXPECT_EQ(item(3), shown(false, "VOR text style, with localites"));
    EXPECT_EQ(item(5), shown(false, "Single line format, with localities"));
    EXPECT_EQ(item(6), shown(true, "Do NOT make an ascii file"));
    EXPECT_EQ(item(7), shown(false, "Make an ascii file, name: SMITH.ASC   "));
    EXPECT_EQ(item(8), shown(true, "Do NOT make a .DBF file"));
    EXPECT_EQ(item(9), shown(false, "Make a .DBF file,   name: SMITH   .DBF"));
    EXPECT_EQ(item(10), shown(false, "Exact surname: " + std::string(23, ' ')));
    EXPECT_EQ(item(11), shown(false, "Select a different file to process"));
    EXPECT_EQ(item(12), shown(false, "Begin printing and/or creating files"));
    EXPECT_EQ(item(13), shown(false, "Quit"));
    EXPECT_TRUE(lit(1));
    // Row 6 is one below the Print: label and is not highlighted: 0x1F is bright white (F) on blue
    // (1).
    EXPECT_EQ(cell_at(6, 34).attr, 0x1F);
}

TEST_F(OptionsMenu, ChoicesMoveTheMarkersAndTheHighlightGoesOneDown) {
    // The highlight starts on item 1, so three DOWNs reach item 4 and ENTER chooses it. PRINTTYPE
    // takes the item's number, while MKEY, the item to light next, is already 5.
    EXPECT_FALSE(run({DOWN, DOWN, DOWN, ENTER}));
    EXPECT_EQ(G.PRINTTYPE, 4);
    EXPECT_EQ(G.MKEY, 5);
    // The marker is one character on the screen but three bytes in UTF-8, hence substr(0, 3).
    // Exactly one of items 1 to 5 may carry it.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(item(i).substr(0, 3) == "►", i == 4) << i;
    EXPECT_TRUE(lit(5));

    EXPECT_FALSE(run({ENTER}, G.MKEY));  // item 5, then 6 is lit
    EXPECT_EQ(G.PRINTTYPE, 5);
    EXPECT_TRUE(lit(6));
    // MKEY is 6 after the last choice, so four UPs lead to item 2, and RIGHT chooses it just as
    // ENTER would.
    EXPECT_FALSE(run({UP, UP, UP, UP, RIGHT}, G.MKEY));  // Right chooses item 2
    EXPECT_EQ(G.PRINTTYPE, 2);
    EXPECT_TRUE(lit(3));

    // Both settings start as "Y" so that the "N" expected after items 6 and 8 can only come from
    // the choice itself.
    G.ASCIIMAKE = "Y";
    G.DBFKEEP = "Y";
    EXPECT_FALSE(run({ENTER}, 6));
    EXPECT_EQ(G.ASCIIMAKE, "N");
    EXPECT_EQ(item(6).substr(0, 3), "►");
    EXPECT_EQ(item(7).substr(0, 1), " ");
    EXPECT_FALSE(run({ENTER}, 8));
    EXPECT_EQ(G.DBFKEEP, "N");
    EXPECT_EQ(item(8).substr(0, 3), "►");
    EXPECT_EQ(item(9), shown(false, "Make a .DBF file,   name: SMITH   .DBF"));
    EXPECT_TRUE(lit(9));
}

TEST_F(OptionsMenu, TheThreeExits) {
    struct Case {
        std::vector<int> keys;
        int mkey;
        int action;
    };
    // ESC and LEFT leave with action 1 whatever item is lit, as does choosing item 11. Item 12
    // gives 3, and DOWN from 12 reaches item 13, Quit, which gives 0.
    for (auto c :
         {Case{{ESC}, 4, 1}, Case{{LEFT}, 1, 1}, Case{{ENTER}, 11, 1}, Case{{RIGHT}, 11, 1},
          Case{{ENTER}, 12, 3}, Case{{RIGHT}, 12, 3}, Case{{DOWN, ENTER}, 12, 0}}) {
        // No case expects 2, so a value left over from the round before cannot pass for a result.
        G.ACTION = 2;
        // The dashes cover the spot where "<DEL active>" belongs, so finding that text later shows
        // that this exit drew it again.
        put_text(22, 6, "------------");
        EXPECT_TRUE(run(c.keys, c.mkey));
        EXPECT_EQ(G.ACTION, c.action) << c.mkey;
        if (c.action == 1) {
            EXPECT_EQ(text_at(5, 27, 43), "MRT PRINT was developed to read a .GED file");
            EXPECT_EQ(text_at(22, 6, 12), "<DEL active>");
            EXPECT_EQ(text_at(24, 4, 16), "═< F5 = *.GED >═");
            EXPECT_EQ(text_at(24, 33, 10), "══════════");
        }
    }
}

TEST_F(OptionsMenu, F8TogglesTheZipStatusDuringTheMenu) {
    EXPECT_FALSE(run({F8, DOWN}));
    EXPECT_TRUE(G.ZIPACTIVE);
    EXPECT_EQ(text_at(1, 64, 13), "(F8) Zips ON ");
    EXPECT_TRUE(lit(2));
    // F7 is the last key here, so run comes back while the box is still open and its text can be
    // looked for on every row.
    EXPECT_FALSE(run({F7}));  // no zips yet: the box says so and waits
    bool shown_box = false;
    for (int r = 0; r < SCREEN_ROWS; ++r)
        shown_box |= row_text(r).find("No zips available.") != std::string::npos;
    EXPECT_TRUE(shown_box);
    // The box takes the 'x', and the menu goes on with item 11 lit. Two DOWNs then reach 13 and
    // ENTER quits with action 0; had the box moved the highlight, the keys would have ended
    // elsewhere.
    EXPECT_TRUE(run({F7, 'x', DOWN, DOWN, ENTER}, 11));  // back in the same place: item 13
    EXPECT_EQ(G.ACTION, 0);
}

TEST_F(OptionsMenu, SurnameEntry) {
    // ENTER on item 10 opens the entry and the keys end there. The prompt fills columns 34 to 50,
    // so the 20 columns of the field run from 51 to 70, shown in black on light grey (0x70).
    EXPECT_FALSE(run({ENTER}, 10));
    EXPECT_EQ(text_at(18, 34, 17), "  Exact surname: ");
    EXPECT_EQ(cell_at(18, 51).attr, 0x70);
    EXPECT_EQ(cell_at(18, 70).attr, 0x70);
    EXPECT_TRUE(cursor_visible());

    // The first ENTER opens the entry, F8 acts without ending it or leaving a character, the
    // letters are stored as capitals, and the last ENTER closes it.
    EXPECT_FALSE(run(std::vector<int>{ENTER, F8} + chars("jones") + std::vector<int>{ENTER}, 10));
    EXPECT_TRUE(G.ZIPACTIVE) << "F8 works inside the entry";
    // SURNAMETOU keeps the full field width, 5 letters and 15 blanks, while SURNAME holds the name
    // without the blanks.
    EXPECT_EQ(G.SURNAMETOU, "JONES" + std::string(15, ' '));
    EXPECT_EQ(G.SURNAME, "JONES");
    EXPECT_EQ(item(10), shown(false, "Exact surname: JONES" + std::string(18, ' ')));
    EXPECT_TRUE(lit(11));
    EXPECT_FALSE(cursor_visible());
}
