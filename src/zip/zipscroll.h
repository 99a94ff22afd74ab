// The list window of the zip browser and what it shows.
//
// The current record is the zip table's current position in key order;
// CURROW is the screen row on which it stands. Rows above it show the
// records before it, rows below the records after it, blank past the end.
#pragma once

struct ZipDb;

constexpr int SCRLTOP = 4;
constexpr int SCRLBOT = 21;
constexpr int SCRLLEFT = 5;
constexpr int SCRLRIGHT = 67;
constexpr int SCRLHEIGHT = SCRLBOT - SCRLTOP + 1;
constexpr const char* LOCOLOR = "+W/gr";  // window and normal rows
constexpr const char* HICOLOR = "N/W";    // the highlighted row

// The browser's state during one call of SCRLZIP.
struct ZipListState {
    ZipDb* db = nullptr;  // the browser's own handle on the zip table
    int CURROW = SCRLTOP;
    long FIRSTREC = 0;  // record numbers of the first and last record in key order
    long LASTREC = 0;
};
extern ZipListState ZL;

// Fills the list window with a page that begins at the current record; in
// top mode the page's first record is current afterwards, otherwise the
// last record shown.
void SC_DISP(bool top);
// Writes the current record on CURROW in the highlight colour.
void SC_HIDSP();
// Writes the current record on CURROW in the normal colour.
void SC_LODSP();
