/*
 * Turns the program's arguments into one CommandLine. parse_command_line walks the options from
 * left to right and hands them to Parser, which fills out.run and remembers which options it saw.
 * Rules that tie options to each other wait for finish, because the order of options is free and a
 * later --layout can still make an earlier --width valid. The first bad option ends the walk with
 * an Error result.
 */
#include "app/cmdline.h"

#include <optional>
#include <string_view>

#include "core/constants.h"
#include "platform/cp437.h"

namespace {

constexpr size_t SURNAME_WIDTH = 20;  // the options dialog's surname field

struct LayoutName {
    const char* name;
    int printtype;
};
// set_value spells these names out again in its error text, so a new layout must be added in both
// places.
constexpr LayoutName LAYOUTS[] = {
    {"listing", PRINT_SCREEN},
    {"vor", PRINT_VOR},
    {"vor-localities", PRINT_VOR_LOCALITIES},
    {"single", PRINT_SINGLE},
    {"single-localities", PRINT_SINGLE_LOCALITIES},
};

// Options of a batch run that take a value.
constexpr const char* VALUE_OPTIONS[] = {"--run",  "--layout",    "--width", "--printer",
                                         "--text", "--delimiter", "--dbf",   "--surname"};
// Options of a batch run that take none.
constexpr const char* FLAG_OPTIONS[] = {"--zips", "--add", "--replace", "--quiet"};

// Each table entry becomes a string_view, so the texts are compared and not the pointers.
bool one_of(std::string_view name, const auto& names) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

struct Parser {
    CommandLine out;
    bool zips_list = false;
    std::string first_run_option;  // the first batch option but --run, for "needs --run"
    bool any_run_option = false;   // --run included
    // Empty until the option was accepted. finish needs this because the value alone does not show
    // it: "--width 132" stores 1 in type132, which is also the default.
    std::string width_option, printer_option, delimiter_option;

    // Builds a fresh result, so none of the choices gathered so far travel with the error.
    CommandLine fail(std::string text) {
        CommandLine e;
        e.command = Command::Error;
        e.error = std::move(text);
        return e;
    }

    // The value of option `name` (already split off "--name=value"), or an
    // error text.
    std::optional<std::string> set_value(const std::string& name, const std::string& value) {
        RunChoices& r = out.run;
        // Refusing empty values here, "--text=" included, lets finish read an empty source or
        // text_name as "option not given".
        if (value.empty()) return name + " needs a value";
        if (name == "--run") {
            r.source = value;
        } else if (name == "--layout") {
            for (const LayoutName& l : LAYOUTS)
                if (value == l.name) {
                    r.printtype = l.printtype;
                    return std::nullopt;
                }
            return "--layout: '" + value +
                   "' is not one of listing, vor, vor-localities, single, single-localities";
        } else if (name == "--width") {
            if (value == "132") r.type132 = 1;
            else if (value == "160") r.type132 = 2;
            else return "--width: '" + value + "' is not 132 or 160";
            width_option = name;
        } else if (name == "--printer") {
            r.printer_set = true;
            r.printer = value;
            printer_option = name;
        } else if (name == "--text") {
            r.text_name = value;
        } else if (name == "--delimiter") {
            // Code page 437 has one byte per character, so the size test counts characters: "é" is
            // two bytes in UTF-8 but one here.
            std::string c = cp437(value);
            // The cast matters where char is signed: codes from 128 up would be negative and fail
            // the test. Control characters such as tab (9) are refused, a blank (32) passes.
            if (c.size() != 1 || static_cast<unsigned char>(c[0]) < 32)
                return "--delimiter: '" + value + "' is not one character";
            r.delimiter = c[0];
            delimiter_option = name;
        } else if (name == "--dbf") {
            r.dbf_name = value;
        } else if (name == "--surname") {
            std::string s = cp437(value);
            // Measured before trailing blanks are cut, so 18 letters and 3 blanks are refused.
            if (s.size() > SURNAME_WIDTH) return "--surname: at most 20 characters";
            // Only a to z are raised; accented letters keep their code.
            for (char& ch : s)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            // "smith " ends up as "SMITH". A value of blanks only becomes empty, which selects
            // every person.
            size_t end = s.find_last_not_of(' ');
            r.surname = end == std::string::npos ? std::string() : s.substr(0, end + 1);
        }
        return std::nullopt;
    }

    // For --add and --replace the later one overwrites the earlier, so their clash cannot be seen
    // in r.existing; parse_command_line tracks it in two flags of its own.
    void set_flag(const std::string& name) {
        RunChoices& r = out.run;
        if (name == "--zips") r.zips = true;
        else if (name == "--add") r.existing = Existing::Add;
        else if (name == "--replace") r.existing = Existing::Replace;
        else if (name == "--quiet") r.quiet = true;
    }

    // The checks that need the whole command line.
    CommandLine finish(bool add_and_replace) {
        const RunChoices& r = out.run;
        // --zips-list does not set any_run_option itself, so repeating it is accepted.
        if (zips_list) {
            if (any_run_option) return fail("--zips-list takes no other options");
            if (!out.mask_args.empty())
                return fail("unexpected argument '" + out.mask_args[0] + "'");
            out.command = Command::ZipsList;
            return out;
        }
        // No --run was given. With no other batch option either, this is an interactive start: "--
        // -A.GED" arrives here with "-A.GED" as its mask.
        if (r.source.empty()) {
            if (!first_run_option.empty()) return fail(first_run_option + " needs --run FILE");
            out.command = Command::Interactive;
            return out;
        }
        if (!out.mask_args.empty()) return fail("unexpected argument '" + out.mask_args[0] + "'");
        if (add_and_replace) return fail("--add and --replace exclude each other");
        // The layout defaults to the listing, so --width without --layout is refused too, and so
        // is --printer below.
        if (!width_option.empty() && r.printtype != PRINT_SINGLE_LOCALITIES)
            return fail("--width applies to --layout single-localities only");
        if (!printer_option.empty() && r.printtype == PRINT_SCREEN)
            return fail("--printer needs a printed --layout (not listing)");
        if (!delimiter_option.empty() && r.text_name.empty())
            return fail("--delimiter needs --text NAME");
        out.command = Command::Run;
        return out;
    }
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    Parser p;
    // Only the first argument decides: in "A.GED --quiet" both are plain arguments, and
    // startup_mask then answers "*.GED".
    if (args.empty() || args[0].empty() || args[0][0] != '-') {
        p.out.mask_args = args;
        return p.out;
    }
    bool add = false, replace = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            p.out.mask_args.assign(args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        // The first plain argument ends the options and is kept, unlike "--" above. After "--run
        // A.GED B.GED" the rest is "B.GED", which finish rejects as unexpected.
        if (arg.empty() || arg[0] != '-') {
            p.out.mask_args.assign(args.begin() + static_cast<long>(i), args.end());
            break;
        }
        // Answers at once: a mistake further left has already been reported, and what follows is
        // not looked at.
        if (arg == "-h" || arg == "--help") return CommandLine{Command::Help, {}, {}, {}};
        if (arg == "-V" || arg == "--version") return CommandLine{Command::Version, {}, {}, {}};
        size_t eq = arg.find('=');
        // Cut at the first "=", so "--text=a=b" has the value "a=b". Without one, eq is npos and
        // the whole argument is the name.
        std::string name = arg.substr(0, eq);
        if (name == "--zips-list") {
            if (eq != std::string::npos) return p.fail("--zips-list takes no value");
            p.zips_list = true;
            continue;
        }
        if (one_of(name, FLAG_OPTIONS)) {
            if (eq != std::string::npos) return p.fail(name + " takes no value");
            p.set_flag(name);
            add |= name == "--add";
            replace |= name == "--replace";
        } else if (one_of(name, VALUE_OPTIONS)) {
            std::string value;
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
            } else {
                if (i + 1 == args.size()) return p.fail(name + " needs a value");
                // The next argument is the value whatever it looks like: "--text --add" names the
                // text file "--add". Moving i on keeps it from being read as an option.
                value = args[++i];
            }
            if (std::optional<std::string> err = p.set_value(name, value)) return p.fail(*err);
        } else {
            return p.fail("unknown option '" + arg + "'");
        }
        p.any_run_option = true;
        if (name != "--run" && p.first_run_option.empty()) p.first_run_option = name;
    }
    return p.finish(add && replace);
}

std::string startup_mask(const std::vector<std::string>& args) {
    return args.size() == 1 ? args[0] : "*.GED";
}
