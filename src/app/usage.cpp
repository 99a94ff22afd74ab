/*
 * Supplies the two texts the command line can ask for: the version line, put together on each
 * call, and the usage text, a constant built into the program. Neither function prints or reads
 * any state, so output and exit status are left to the caller.
 */
#include "app/usage.h"

#ifndef MRT_VERSION
#error "MRT_VERSION comes from the build (the project's version)"
#endif

// The left operand is made a std::string first, because two string literals cannot be joined with
// +. The result has no line end.
std::string version_text() { return std::string("mrtprint ") + MRT_VERSION; }

// Returns a pointer to a literal that lasts as long as the program, so the caller must not free
// it. In the raw string, line breaks, quotes and leading blanks count as written: the text starts
// with "Usage:" and already ends in a line end. A closing parenthesis directly followed by a
// double quote would end it early. Defaults such as 132 or *.GED are plain words here and must be
// changed along with the code that sets them. For 128+N, Ctrl+C raises signal 2, hence 130.
const char* help_text() {
    return R"(Usage: mrtprint [MASK]
       mrtprint --run FILE [options]
       mrtprint --zips-list
       mrtprint -h | --help | -V | --version

Reads GEDCOM death-index files and makes paged printouts, a listing, ASCII
text files, dBASE III .DBF tables and a lasting zip-code database
(MRTZIP.DBF with MRTZIP.NTX in the current directory).

Interactive use (an 80 x 25 terminal):
  mrtprint [MASK]        lists the files matching MASK (default *.GED) and
                         asks for the outputs; "--" before a MASK that
                         begins with "-": mrtprint -- -odd*.GED
Keys:
  arrows move, Enter or Right picks, Esc or Left goes back
  F5 new mask, Del deletes the highlighted file, F10 views it
  F7 zip list, F8 zip learning on/off
  Ctrl+C ends the program, Ctrl+Z suspends it

Batch run: one run of FILE with no screen, the same run the dialogs start:
  --run FILE             the GEDCOM file to read
  --layout NAME          listing (default: no printout), vor, vor-localities,
                         single, single-localities
  --width 132|160        printer width of single-localities (default 132)
  --printer TARGET       where printouts go, as MRT_PRINTER (overrides it)
  --text NAME            write the ASCII text file NAME
  --delimiter C          enclose its fields in C (default: fixed width)
  --dbf NAME             write the .DBF table NAME
  --surname TEXT         only the persons with this surname
  --zips                 learn the zip and locality pairs first (F8 on)
  --add                  add to existing text and table files
  --replace              overwrite existing text and table files
                         (without either, an existing file is an error)
  --quiet                nothing but errors on standard error
  Names are used as given. With the listing layout and no output file the
  persons are listed on standard output, one line each. While standard
  error is a terminal it shows the progress; at the end one summary line.

Zip database:
  --zips-list            the zip table in key order as CSV on standard
                         output (header "zip,locality", UTF-8)

Environment:
  MRT_PRINTER            printer target: a file or device path (appended
                         to), "|command", or a NAME.pdf; default /dev/lp0
  PAPERSIZE              paper of PDF printouts
  LIST, PAGER            viewer of F10: LIST on the PATH, $PAGER, less, more
  ESCDELAY               milliseconds a lone Esc waits (default 25)
  NO_COLOR               treat the display as monochrome

Exit status:
  0 done; 1 no INDI line in the file; 2 bad use (unknown option, bad value,
  an existing output file without --add or --replace); 3 a file, table or
  printer error; 128+N ended by signal N (Ctrl+C: 130).
)";
}
