// Appends that are not committed are undone: a write that fails (a file-size
// limit, in a child process) cuts the table back to its committed records
// with the end mark, and a table opened for writing that holds anything past
// its committed records is cut back the same way.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/failure.h"
#include "platform/table.h"
#include "table_python.h"
#include "table_test_util.h"

using tabletest::read_bytes;
using tabletest::ScratchDir;
using tabletest::write_bytes;

namespace {
// A committed table of `records` records of 31 bytes.
void make_table(long records) {
    tbl_create("T.DBF", {{"NAME", 'C', 20, 0}, {"CODE", 'C', 10, 0}});
    Table* t = tbl_open("T.DBF");
    for (long i = 0; i < records; ++i) tbl_append_raw(t, "Old " + std::to_string(i));
    tbl_close(t);
}

// In a child under a file-size limit: opens the table, appends `records`
// records (streamed when asked) and closes it. The exit status is 3 when the
// error routine ended the child, 0 when everything was written.
int append_limited(long limit, long records, bool streamed) {
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);  // writes past the limit fail with EFBIG instead
        rlimit lim{rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &lim);
        try {
            Table* t = tbl_open("T.DBF");
            if (streamed) tbl_stream_appends(t);
            for (long i = 0; i < records; ++i) tbl_append_raw(t, "New " + std::to_string(i));
            tbl_close(t);
        } catch (const ProgramEnded&) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

class TableUndo : public ScratchDir {};

TEST_F(TableUndo, AFailedAppendLeavesTheCommittedTableByteForByte) {
    make_table(1000);
    const std::string before = read_bytes("T.DBF");
    const long size = long(before.size());
    // The limit falls on the first record, inside one, on a record's end,
    // after the first block of records was written, and far into the append.
    for (bool streamed : {false, true}) {
        for (long extra : {0L, 1L, 17L, 31L * 10, 128L * 1024 + 5, 700L * 1000}) {
            SCOPED_TRACE(testing::Message() << "streamed " << streamed << " extra " << extra);
            ASSERT_EQ(append_limited(size + extra, 40000, streamed), 3);
            EXPECT_EQ(read_bytes("T.DBF"), before);
        }
    }
    // The module itself goes on appending at the committed count.
    ASSERT_EQ(append_limited(size + 31 * 5 + 1, 5, false), 0);
    Table* t = tbl_open_read("T.DBF");
    EXPECT_EQ(tbl_count(t), 1005);
    tbl_goto(t, 1001);
    EXPECT_EQ(tbl_get(t, 0), "New 0               ");
    tbl_close(t);

    // Both independent readers see the same records as the module.
    ASSERT_EQ(append_limited(size + 64 * 1024, 40000, false), 3);
    std::string out;
    RUN_PYTHON_OR_SKIP("t = dbf.Table('T.DBF')\nt.open()\nprint(len(t), t[-1][0].rstrip())\n"
                       "t.close()\nd = list(dbfread.DBF('T.DBF'))\n"
                       "print(len(d), d[-1]['NAME'])\n",
                       out);
    EXPECT_EQ(out, "1005 New 4\n1005 New 4\n");
}

TEST_F(TableUndo, OpeningForWritingCutsWhatLiesPastTheCommittedRecords) {
    make_table(2);
    const std::string committed = read_bytes("T.DBF");
    const std::string records = committed.substr(0, committed.size() - 1);  // no end mark
    struct Case {
        const char* what;
        std::string bytes;
        std::string after;  // the file once opened for writing and closed
    };
    const Case cases[] = {
        {"committed", committed, committed},
        {"no end mark", records, records},
        {"whole records past the count", records + std::string(31 * 2, 'x') + "\x1A", committed},
        {"a torn record over the end mark", records + " New", committed},
        {"one byte over the end mark", records + " ", committed},
        {"bytes after the end mark", committed + "junk", committed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_bytes("T.DBF", c.bytes);
        Table* t = tbl_open_read("T.DBF");
        EXPECT_EQ(tbl_count(t), 2);
        tbl_close(t);
        EXPECT_EQ(read_bytes("T.DBF"), c.bytes);  // reading changes nothing
        t = tbl_open("T.DBF");
        EXPECT_EQ(tbl_count(t), 2);
        tbl_close(t);
        EXPECT_EQ(read_bytes("T.DBF"), c.after);
    }
}

TEST_F(TableUndo, DroppingTablesUndoesTheirAppendsAndCommitsNothing) {
    make_table(3);
    const std::string before = read_bytes("T.DBF");
    tbl_create("W.DBF", {{"LINER", 'C', 60, 0}});
    Table* t = tbl_open("T.DBF");
    Table* w = tbl_open("W.DBF");
    tbl_stream_appends(w);
    for (int i = 0; i < 100000; ++i) {  // past several blocks, some written
        tbl_append_raw(t, "New");
        tbl_append_raw(w, "line");
    }
    tbl_drop_all();
    EXPECT_EQ(read_bytes("T.DBF"), before);
    t = tbl_open_read("W.DBF");
    EXPECT_EQ(tbl_count(t), 0);
    tbl_close(t);
    EXPECT_EQ(std::filesystem::file_size("W.DBF"), 32u + 32u + 2u + 1u);
}

// A table closed unsaved (it is deleted next) keeps the count of its last
// commit, and its writer has ended.
TEST_F(TableUndo, ClosedUnsavedKeepsItsLastCommit) {
    tbl_create("W.DBF", {{"LINER", 'C', 60, 0}});
    Table* w = tbl_open("W.DBF");
    tbl_append_raw(w, "kept");
    tbl_commit(w);
    tbl_stream_appends(w);
    for (int i = 0; i < 100000; ++i) tbl_append_raw(w, "line");  // some blocks written
    tbl_close_unsaved(w);
    Table* t = tbl_open_read("W.DBF");
    EXPECT_EQ(tbl_count(t), 1);
    EXPECT_EQ(tbl_get(t, "LINER"), "kept" + std::string(56, ' '));
    tbl_close(t);
}
