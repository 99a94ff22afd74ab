// The command line: the file mask of an interactive start, or options for
// help, the version, a batch run and the zip list export.
//
// Only a first argument that begins with "-" starts options; "--" ends them,
// and what follows it is taken as the interactive start's arguments. Without
// options the arguments are the interactive start's as they stand.
#pragma once
#include <string>
#include <vector>

enum class Command {
    Interactive,  // the screen program; mask_args hold its arguments
    Help,
    Version,
    Run,       // a batch run of run.source
    ZipsList,  // the zip table as CSV on standard output
    Error,     // bad use; error says what is wrong
};

// What to do with an output file that exists already.
enum class Existing { Refuse, Add, Replace };

// The choices of a batch run, as the options dialog would record them.
struct RunChoices {
    std::string source;  // the GEDCOM file, as given
    int printtype = 1;   // 1 listing, 2 vor, 3 vor-localities, 4 single, 5 single-localities
    int type132 = 1;     // single-localities width: 1 = 132, 2 = 160
    bool printer_set = false;
    std::string printer;    // --printer: overrides MRT_PRINTER
    std::string text_name;  // empty: no text file
    char delimiter = ' ';   // blank: fixed-width text lines
    std::string dbf_name;   // empty: no table file
    std::string surname;    // upper case, code page 437; empty: every person
    bool zips = false;      // learn zip pairs first
    Existing existing = Existing::Refuse;
    bool quiet = false;
};

struct CommandLine {
    Command command = Command::Interactive;
    std::vector<std::string> mask_args;  // Interactive
    RunChoices run;                      // Run
    std::string error;                   // Error: one line, without the program name
};

// args are the arguments after the program name.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The file mask of an interactive start: exactly one argument is the mask
// as typed; none or more than one give "*.GED".
std::string startup_mask(const std::vector<std::string>& args);
