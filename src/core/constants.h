// The step numbers of the main loop, the output paths and the page limits,
// with the numbers the system has always used.
#pragma once

// Steps of the main loop (G.ACTION); any other value ends the program.
constexpr int ACTION_QUIT = 0;
constexpr int ACTION_PICK = 1;     // the source-file picker
constexpr int ACTION_OPTIONS = 2;  // the output options dialog
constexpr int ACTION_RUN = 3;      // the processing run

// Output paths (G.PRINTTYPE), numbered as the options dialog lists them.
constexpr int PRINT_SCREEN = 1;             // the listing on the screen, nothing printed
constexpr int PRINT_VOR = 2;                // MRT2: text style, no localities
constexpr int PRINT_VOR_LOCALITIES = 3;     // MRT3: text style, with localities
constexpr int PRINT_SINGLE = 4;             // MRT5: single line, no localities
constexpr int PRINT_SINGLE_LOCALITIES = 5;  // single line with localities, 132 or 160

// Page limits: a page is broken once G.LINECTR passes its limit.
constexpr int PAGE_LIMIT_VOR = 57;  // MRT2
constexpr int PAGE_LIMIT = 60;      // MRT3, MRT5 and the single-line layout with localities
