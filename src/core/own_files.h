// The files the program itself keeps in the current folder: the work tables
// of a run and the zip database. An output file of the user must never be
// one of them: the run would delete it, or overwrite the lasting zip data.
#pragma once
#include <string>
#include <vector>

// True when `name` (as typed or given, any letter case, optionally "./NAME")
// names one of the program's own files in the current folder.
bool is_own_file(const std::string& name);

// The work tables a run makes and removes (the zip database not among them).
const std::vector<std::string>& work_file_names();
