// A table filled on a helper thread while the program's thread reads it:
// the filling table announces its records as they reach the file, and the
// reading table waits for each record it reads until it is there.
#pragma once
#include <condition_variable>
#include <mutex>
#include <string>

struct Table;

struct TableFeed {
    std::mutex lock;
    std::condition_variable changed;
    long written = 0;               // records in the file so far, counted from the first
    bool ended = false;             // the filling has ended (done, stopped or failed)
    long final_count = 0;           // records in the file when it ended
    std::string failure;            // the failure that ended it; empty when none
    bool failure_reported = false;  // the reading thread has reported it
    // The pace of the filling (a reading table that gives back what it has
    // left, tbl_drop_behind): before it hands on a block that ends more than
    // `lead` records past the first record that reader still reads
    // (`left_to`), the filling waits, unless a reader waits for a record not
    // written yet (`wanted`). So the records written and not yet read stay
    // few, and the file's pages need never go to disk. lead 0: no pace.
    long lead = 0;
    long left_to = 1;
    long wanted = 0;             // the highest record a reader has waited for
    bool filling_waits = false;  // the filling waits for its pacing reader now,
    long waiting_last = 0;       // to hand on the block that ends at this record
    bool unpaced = false;        // no pace any more (tbl_feed_unpace)
};

// From now on the writes of `filling` (appends that start at record 1) are
// announced to `feed`.
void tbl_feed_from(Table* filling, TableFeed* feed);
// Writes what `filling` still holds and ends its feed; `failure` is the text
// of the failure that stopped the filling, or empty.
void tbl_feed_end(Table* filling, const std::string& failure);
// The read-only `reading` is taken to have `expected` records; reading one
// waits until the feed has it. Once the feed has ended, a table with fewer
// records than expected ends there: tbl_eof waits, as a read does, until it
// knows. A failure of the filling goes to the error routine on the reading
// thread when it comes to a record that the filling did not write. An
// `expected` below 0 stands for a number not known: the table then ends
// where the filling ends.
void tbl_follow(Table* reading, TableFeed* feed, long expected);
// Lets the filling of `feed` go on without waiting for its readers from now
// on (before waiting for the filling to end, or when another reader reads
// far ahead of the pacing one: the filling must then keep up with that one).
void tbl_feed_unpace(TableFeed* feed);
// Whether record r (from 1) is in the table. For a followed table this waits,
// as a read does, until the filling has written record r or has ended; the
// table's cursor does not move.
bool tbl_has_record(Table* t, long r);
