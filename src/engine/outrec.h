// The output records of a reported person: one record of the output table
// MRTDBF.DBF (when an ASCII or a .DBF file is wanted) and one line of the
// fixed-width text file (when one is wanted), written into its temporary
// file as the loop goes. The end of the run turns them into the user's files.
#pragma once
#include <string>
#include <string_view>

// The record of MRTDBF.DBF (without its flag byte) from the person in G: the
// ten fields in the table's order (LASTNAME, FIRSTNAME, SSNO, BIRTHDATE,
// DEATHDATE, AGEATDEATH, BIRTHSTATE, DEATHSTATE, RESZIP, BENZIP), each cut or
// blank-filled to its width. Built into `record`, whose room is reused.
void fill_out_record(std::string& record, std::string_view reszip, std::string_view benzip);

// The text line from the person in G: CNAME2, SS, birth state, BDATE, death
// state, DDATE, age in 2, residence zip, benefit zip, one blank between each.
// The zips are used whole. Built into `line`, whose room is reused.
void text_line(std::string& line, std::string_view reszip, std::string_view benzip);

// Appends the person's records to the output table and the text lines that
// are open for this run (by ASCIIMAKE, DBFKEEP and ASCIIWITH); the work table
// stays current.
void add_out_records(std::string_view reszip, std::string_view benzip);
