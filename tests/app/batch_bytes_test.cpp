// A batch run makes the same bytes as the same choices made in the dialogs:
// for every layout, every text form and the table, new, added to and
// overwritten, the printout, the user's files and the zip database of a
// batch run (build/mrtprint) equal those of a dialog run on the headless
// screen, file for file.
#include "platform/failure.h"  // before gtest, whose fail_fatal macro would spoil it
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/picker.h"
#include "app/shell.h"
#include "core/run_tables.h"
#include "core/state.h"
#include "e2e/batch_harness.h"
#include "fixtures/picker/headless_main.h"
#include "platform/colour.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/printer.h"
#include "platform/table.h"

namespace fs = std::filesystem;
using namespace picker_test;

namespace {

const std::string SOURCE = std::string(MRT_SOURCE_DIR) + "/tests/fixtures/reports/AWKWARD.GED";

struct Choices {
    const char* layout;  // batch name
    int printtype;
    int type132;
    const char* text;  // nullptr: no text file
    char delimiter;    // the dialog's delimiter field; blank: fixed width
    bool dbf;          // OUT.dbf
    const char* surname;
    bool zips;
};

enum class Round { New, Add, Replace };

// The keys that make the choices in the options dialog and answer the
// run's questions.
std::vector<int> dialog_keys(const Choices& c, Round round) {
    std::vector<int> keys;
    int at = 1;  // the highlighted item
    auto choose = [&](int item) {
        for (; at < item; ++at) keys.push_back(DOWN);
        keys.push_back(ENTER);
        at = item + 1;
    };
    // The answer of an "already exists!" box, which starts on its first item.
    auto exists_answer = [&] {
        if (round == Round::New) return;
        keys.push_back(DOWN);
        if (round == Round::Replace) keys.push_back(DOWN);
        keys.push_back(ENTER);
    };
    if (c.zips) keys.push_back(F8);
    choose(c.printtype);
    if (c.text) {
        choose(7);
        keys.insert(keys.end(), {ENTER, ENTER});  // name and delimiter as filled in
        exists_answer();
    }
    if (c.dbf) {
        choose(9);
        keys.push_back(ENTER);
        exists_answer();
    }
    if (*c.surname) {
        choose(10);
        for (const char* p = c.surname; *p; ++p) keys.push_back(*p);
        keys.push_back(ENTER);
    }
    choose(12);  // "Begin printing and/or creating files"
    if (c.printtype == 5) {
        if (c.type132 == 2) keys.push_back(DOWN);
        keys.push_back(ENTER);
    }
    if (c.printtype == 1) keys.push_back(ENTER);  // "Continuous"
    return keys;
}

std::vector<std::string> batch_args(const Choices& c, Round round) {
    std::vector<std::string> args = {"--run", "AWKWARD.GED", "--layout", c.layout};
    if (c.printtype == 5) args.insert(args.end(), {"--width", c.type132 == 2 ? "160" : "132"});
    if (c.printtype != 1) args.insert(args.end(), {"--printer", "PRINTER.PRN"});
    if (c.text) args.insert(args.end(), {"--text", c.text});
    if (c.text && c.delimiter != ' ') args.insert(args.end(), {"--delimiter", {c.delimiter}});
    if (c.dbf) args.insert(args.end(), {"--dbf", "OUT.dbf"});
    if (*c.surname) args.insert(args.end(), {"--surname", c.surname});
    if (c.zips) args.push_back("--zips");
    if (round == Round::Add) args.push_back("--add");
    if (round == Round::Replace) args.push_back("--replace");
    args.push_back("--quiet");
    return args;
}

// The dialog run in the current folder, through the main loop as the
// program runs it after a pick.
void dialog_run(const Choices& c, Round round, const fs::path& dir) {
    start_main_screen();
    set_color("+W/B");
    set_margin(0);
    screen_copy_on();
    setenv("MRT_PRINTER", (dir / "PRINTER.PRN").c_str(), 1);
    G.MASKTOUSE = "*.GED";
    note_pick("AWKWARD.GED");
    if (c.text) G.ASCIITOMAK = std::string(c.text) + std::string(12 - strlen(c.text), ' ');
    G.ASCIIWITH = std::string(1, c.delimiter);
    G.DBFTOMAKE = "OUT     ";
    script_keys(dialog_keys(c, round));
    script_hold(1 << 30);  // typed only when the file picker waits again:
    script_keys({ESC});    // quit there
    G.ACTION = 2;
    try {
        main_loop();
    } catch (const KeyScriptExhausted&) {
        ADD_FAILURE() << "the dialogs waited for more keys";
    }
    printer_off();
    close_tables();
    unsetenv("MRT_PRINTER");
}

std::map<std::string, std::string> folder_files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        files[e.path().filename().string()] = e2e::slurp_file(e.path());
    return files;
}

}  // namespace

TEST(BatchBytes, SameFilesAsTheDialogRun) {
    const Choices cases[] = {
        {"listing", 1, 1, "OUT.ASC", ' ', true, "", false},
        {"vor", 2, 1, "OUT.ASC", '"', true, "", false},
        {"vor-localities", 3, 1, "OUT.CSV", '"', false, "", false},
        {"single", 4, 1, "OUT.ASC", ' ', true, "ABCD", false},
        {"single-localities", 5, 1, "OUT.ASC", ',', true, "", true},
        {"single-localities", 5, 2, "OUT.CSV", ' ', true, "", false},
        {"listing", 1, 1, "OUT.CSV", '"', false, "CLEMENS", true},
        {"vor", 2, 1, nullptr, ' ', false, "", true},  // a printout alone
    };
    fs::path old = fs::current_path();
    for (const Choices& c : cases) {
        e2e::ScratchDir dialog_dir, batch_dir;
        fs::copy_file(SOURCE, dialog_dir / "AWKWARD.GED");
        fs::copy_file(SOURCE, batch_dir / "AWKWARD.GED");
        for (Round round : {Round::New, Round::Add, Round::Replace}) {
            SCOPED_TRACE(std::string(c.layout) + " " + std::to_string(c.type132) + " " +
                         (c.text ? c.text : "-") + " '" + c.delimiter + "' " +
                         (c.dbf ? "dbf " : "") + c.surname + " round " +
                         std::to_string(static_cast<int>(round)));
            fs::current_path(dialog_dir.path);
            dialog_run(c, round, dialog_dir.path);
            fs::current_path(old);
            e2e::Ran r = e2e::run_program(batch_dir.path, batch_args(c, round));
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");

            std::map<std::string, std::string> dialog = folder_files(dialog_dir.path),
                                               batch = folder_files(batch_dir.path);
            std::vector<std::string> dialog_names, batch_names;
            for (const auto& [name, bytes] : dialog) dialog_names.push_back(name);
            for (const auto& [name, bytes] : batch) batch_names.push_back(name);
            ASSERT_EQ(batch_names, dialog_names);
            for (const auto& [name, bytes] : dialog)
                EXPECT_TRUE(batch[name] == bytes) << name << " differs";
            if (c.text) {
                EXPECT_TRUE(dialog.count(c.text));
            }
            if (c.printtype != 1) {
                EXPECT_TRUE(dialog.count("PRINTER.PRN"));
            }
            EXPECT_EQ(dialog.count("MRTZIP.DBF"), 1u);
        }
    }
}
