/*
 * Decides whether an existing table or CSV file can take the records of this run. The two problem
 * functions compare the file with output_table_structure() and return the wording of what is
 * wrong, or an empty AddProblem. The two takes_output functions pass that result to
 * no_problem_shown, so the same check can be made with or without a box.
 */
#include "options/tablecheck.h"

#include <cerrno>
#include <vector>

#include "engine/createit.h"
#include "platform/csv.h"
#include "platform/files.h"
#include "platform/table.h"
#include "screen/patbox.h"

namespace {
// Folds only a to z, so the result does not depend on the locale: "Name" equals "NAME".
bool same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

bool has_an_output_field(const std::vector<FieldDef>& fields) {
    for (const StructureRow& row : output_table_structure())
        for (const FieldDef& f : fields)
            if (same_name(f.name, row.name)) return true;
    return false;
}

// Shows the problem in a box and waits for a key; true when there is none.
bool no_problem_shown(const AddProblem& problem) {
    // Only what is tested, so an AddProblem that reports something must fill it.
    if (problem.what.empty()) return true;
    PATBOX(" ", problem.what, problem.so);
    return false;
}
}  // namespace

AddProblem table_output_problem(const std::string& name) {
    std::vector<FieldDef> fields;
    int got = tbl_read_fields(resolve_path(name), fields);
    if (got > 0)
        return {name + " cannot be read (" + std::to_string(got) + ").",
                "Nothing can be added to it."};
    if (got < 0) return {name + " is not a .DBF table.", "Nothing can be added to it."};
    // One shared field is enough; the table may lack others or have extra ones.
    if (!has_an_output_field(fields))
        return {name + " has none of the fields of this output.", "Nothing would be added to it."};
    return {};
}

bool table_takes_output(const std::string& name) {
    return no_problem_shown(table_output_problem(name));
}

AddProblem csv_output_problem(const std::string& name) {
    std::vector<std::string> names;
    // The names are put in upper case and keep the order of the structure rows, since the header
    // is built from this list.
    for (const StructureRow& row : output_table_structure()) {
        std::string upper = row.name;
        for (char& c : upper) c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
        names.push_back(upper);
    }
    int got = csv_file_has_header(name, csv_header(names));
    if (got > 0)
        return {name + " cannot be read (" + std::to_string(got) + ").",
                "Nothing can be added to it."};
    if (got < 0)
        return {name + " has no CSV header of this output.", "Nothing can be added to it."};
    return {};
}

bool csv_takes_output(const std::string& name) {
    return no_problem_shown(csv_output_problem(name));
}
