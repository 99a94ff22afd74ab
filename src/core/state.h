// The program-wide shared state record. It lives from start to exit; every
// subsystem reads and writes the fields by name. Texts are blank-padded to
// their width where one is given.
#pragma once
#include <string>
#include <vector>

#include "core/constants.h"
#include "platform/cells.h"
#include "platform/table_reader.h"

struct Table;
struct FixedLinesOut;

struct SharedState {
    // Shell and file picking
    int ACTION = ACTION_PICK;
    std::string MASKTOUSE = "*.GED";
    std::string FILETOUSE;
    std::string READTHIS;
    // The picked file's path as the folder listed it (the name byte for
    // byte); empty when READTHIS was not picked from the list, and is then
    // opened by the rules of typed names.
    std::string READPATH;
    int WHERESL = 0;
    int WHERECO = 0;
    int AESTART = 1;
    int ASTART = 1;
    std::string FILETOERAS = " ";
    int KEY = 0;
    ScreenBuf TEMPBUF;
    std::string OLDCOLOR;
    int X = 0;
    std::vector<std::string> NEWONE;
    ScreenBuf MRTWARN;
    int RET_VAL = 0;

    // Output options
    int PRINTTYPE = PRINT_SCREEN;
    std::string ASCIIMAKE = "N";
    std::string ASCIITOMAK = std::string(12, ' ');
    std::string ASCIIWITH = "\"";
    std::string ASCNAME = std::string(12, ' ');
    std::string DBFKEEP = "N";
    std::string DBFTOMAKE = std::string(8, ' ');
    std::string DBFEXT = ".DBF";
    std::string DBFNAME = std::string(12, ' ');
    std::string SURNAMETOU = std::string(20, ' ');
    std::string SURNAME = std::string(8, ' ');
    int MKEY = 1;
    std::string OWASC = "Y";
    std::string OWDBF = "Y";
    int AKEY = 1;
    int WKEY = 1;

    // Processing run
    int TYPE132 = 1;
    int OLDTYPE132 = 1;
    int STOPPER = 1;
    std::string STOPLETTER = " ";
    bool LINECK = true;
    int PGCTR = 1;
    int LINECTR = 0;
    int NAMECTR = 0;
    long PROCREC = 0;
    long TOTLINES = 0;  // lines of the work table; -1 while they are counted (core/run_tables.h)
    std::string CNAME;
    std::string CNAME2;
    std::string LNAME;
    std::string FNAME;
    int LSLASH = 0;
    int RSLASH = 0;
    int LCOLON = 0;
    std::string SS;
    std::string BDATE;
    std::string DDATE;
    std::string BPLAC;
    std::string DPLAC;
    int AGELSTBD = 0;
    std::string CURRTYPE;
    std::string CURRZIP;
    int NOTECTR = 0;
    std::string BZIP1;
    std::string RZIP1;
    bool ZIPACTIVE = false;
    std::string PREZIPCOLO;
    std::vector<std::string> NOTEA;  // residence localities of the person
    std::vector<std::string> NOTEB;  // benefit localities of the person
    int PRTLINE = 5;                 // screen row of the next name in the listing
    bool PRINTIT = false;            // the current person passes the surname filter

    // Tables open during the run's record loop (nullptr when not open): the
    // work table MRT.DBF and the output table MRTDBF.DBF; and the
    // fixed-width text file's lines, written as the loop makes them.
    Table* WORKTABLE = nullptr;
    Table* OUTTABLE = nullptr;
    FixedLinesOut* LINEOUT = nullptr;
    // The record loops' reader of WORKTABLE (see open_run_tables).
    TableReader WORKREADER;
};

// The one record of the running program.
extern SharedState G;
