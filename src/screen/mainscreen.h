// The main screen: frame, title row, file-list box, help box, help text,
// and the mask status line on the bottom edge.
#pragma once

// Draws the main frame in "+W/B" and stores that colour in G.OLDCOLOR.
void MAIN1();
// Clears the inside of the right-hand box and writes the help text.
void MAINSCRN();
// The mask status line: 74 "═" at row 24, column 4, then
// "< F5 = " + G.MASKTOUSE + " >" at row 24, column 5.
void draw_mask_line();
