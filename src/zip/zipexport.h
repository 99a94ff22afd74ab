// The zip table written out for other programs: CSV in key order.
#pragma once

// Writes MRTZIP.DBF in key order to standard output: the header
// "zip,locality", then one record per zip record, fields without their
// trailing blanks, UTF-8, CR LF line ends. A folder without a zip table
// gives the header alone. The table is only read; a missing or stale index
// is rebuilt first, as the zip list does.
void write_zips_csv();
