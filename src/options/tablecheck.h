// The checks of "Add to it" for an existing table file or CSV text file,
// made when the user answers in the options dialog, before anything is run.
#pragma once
#include <string>

// True when the file `name` is a table with at least one field of the run's
// output table. Otherwise a box says what is wrong and waits for a key, and
// the result is false.
bool table_takes_output(const std::string& name);

// True when the file `name` begins with the CSV header row of the run's
// output table, so that its rows can follow. Otherwise a box says so and
// waits for a key, and the result is false.
bool csv_takes_output(const std::string& name);

// What keeps the run's records out of the existing table or CSV file
// `name`: the two lines of the box above, both empty when the file takes
// them.
struct AddProblem {
    std::string what;
    std::string so;
};
AddProblem table_output_problem(const std::string& name);
AddProblem csv_output_problem(const std::string& name);
