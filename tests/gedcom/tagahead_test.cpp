// Blocks read by their tags ahead of the record loop, on a helper thread:
// the runs give what the loop gives reading every block itself, in batches
// of any size; blocks the helper cannot read are read by the loop; a
// failure the helper meets ends the run with the loop's message; Esc
// leaves no thread and no open work table behind.
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>

#include "../../bench/gen_ged.h"
#include "core/run_tables.h"
#include "engine/recloop.h"
#include "engine/tagahead.h"
#include "gedcom/gedcom_test_util.h"

using namespace gedtest;

namespace {

class TagAhead : public GedRun {
protected:
    void TearDown() override {
        tag_ahead_set_batch(4096);
        GedRun::TearDown();
    }
    struct Out {
        std::string text;
        std::vector<std::string> records;
        TagAheadCounts counts;
    };
    Out run_with_batch(const std::string& source, size_t batch, const char* surname = "") {
        tag_ahead_set_batch(batch);
        set_up_run(source);
        G.SURNAME = std::string(surname) + std::string(8 - std::strlen(surname), ' ');
        MRT4();
        EXPECT_EQ(G.ACTION, 1);
        EXPECT_TRUE(runtest::no_work_tables());
        Out out;
        out.text = runtest::read_bytes("OUT.ASC");
        out.records = layout_harness::table_rows("OUT.DBF");
        out.counts = tag_ahead_counts();
        std::filesystem::remove("OUT.ASC");
        std::filesystem::remove("OUT.DBF");
        return out;
    }
};

// A file of persons in the standard form with their notes inline, each
// person's block ten lines.
void write_inline_notes(const std::string& path, int persons) {
    std::string ged = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n";
    for (int i = 1; i <= persons; ++i) {
        ged += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Ann /LEE" + std::to_string(i % 97) +
               "/\n1 SEX F\n1 BIRT\n2 DATE 1 jan 1900\n1 DEAT\n2 DATE 2 FEB 1990\n"
               "1 NOTE Death Residence Localities\n2 CONT Zip Code: 06875\n2 CONT REDDING\n";
    }
    runtest::write_bytes(path, ged + "0 TRLR\n");
}

// Threads of this process.
size_t threads() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Files of this process still open on a work table (removed or not).
int open_work_files() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
        if (target.find("/MRT.DBF") != std::string::npos) ++n;
    }
    return n;
}

}  // namespace

TEST_F(TagAhead, BatchesGiveWhatTheLoopReadsItself) {
    gen::write_standard("STD.GED", 300, 4);
    gen::write_standard("REV.GED", 300, 4, gen::NoteOrder::Reversed);
    write_inline_notes("INLINE.GED", 50);
    const struct {
        std::string source;
        long persons;
        long read_here;  // blocks the loop reads itself, with the helper
        const char* surname;
    } cases[] = {
        // The first block is the loop's: it starts the helper.
        {fixture("STANDARD551.GED"), 5, -1, ""},
        {fixture("STANDARD70.GED"), 5, -1, ""},
        {"STD.GED", 300, 1, ""},
        // The second person's note is not ahead of the first's: the helper
        // stops before it, and the loop reads it, making the notes' index.
        {"REV.GED", 300, 2, ""},
        {"INLINE.GED", 50, 1, ""},
        {"INLINE.GED", 50, 1, "LEE1"},  // a surname filter takes from the same reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " " + c.surname);
        const Out want = run_with_batch(c.source, 0, c.surname);
        EXPECT_EQ(want.counts.taken, 0);
        ASSERT_FALSE(want.records.empty());
        for (size_t batch : {1, 3, 64, 4096}) {
            SCOPED_TRACE(batch);
            const Out got = run_with_batch(c.source, batch, c.surname);
            EXPECT_EQ(got.text, want.text);
            EXPECT_EQ(got.records, want.records);
            EXPECT_EQ(got.counts.taken + got.counts.read_here, c.persons);
            EXPECT_GT(got.counts.taken, 0);
            if (c.read_here >= 0) {
                EXPECT_EQ(got.counts.read_here, c.read_here);
            }
        }
    }
}

TEST_F(TagAhead, FailureMetByTheHelperEndsTheRunWithTheLoopsMessage) {
    write_inline_notes("BIG.GED", 8000);  // about 4.9 MB of work table
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    std::string messages[2];
    TagAheadCounts counts[2];
    for (size_t batch : {0, 4096}) {
        SCOPED_TRACE(batch);
        tag_ahead_set_batch(batch);
        set_up_run("BIG.GED", 1, " ", false);
        rlimit lim = old;
        lim.rlim_cur = 1024 * 1024;  // as a full disk after 1 MB of work table
        setrlimit(RLIMIT_FSIZE, &lim);
        EXPECT_THROW(MRT4(), ProgramEnded);
        setrlimit(RLIMIT_FSIZE, &old);
        messages[batch ? 1 : 0] = row_text(0);
        counts[batch ? 1 : 0] = tag_ahead_counts();
        close_tables();
        delete_work();
    }
    EXPECT_NE(messages[0].find("Write error MRT.DBF"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1], messages[0]);
    EXPECT_GT(counts[1].taken, 0);
    EXPECT_TRUE(counts[1].failure_kept);  // the helper met the failure first
}

TEST_F(TagAhead, EscLeavesNoThreadAndNoOpenWorkTable) {
    write_inline_notes("MANY.GED", 3000);
    const size_t before = threads();
    set_up_run("MANY.GED", 1, " ", false);
    script_hold(40);  // Esc while the persons go by
    script_keys({ESC});
    MRT4();
    EXPECT_GT(G.PROCREC, 0);
    EXPECT_LT(G.PROCREC, 3000);
    EXPECT_GT(tag_ahead_counts().taken, 0);  // the helper was reading ahead
    EXPECT_FALSE(std::filesystem::exists("OUT.ASC"));
    EXPECT_TRUE(runtest::no_work_tables());
    EXPECT_EQ(open_work_files(), 0);
    EXPECT_EQ(threads(), before);
}
