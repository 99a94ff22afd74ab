#include "reports/reportlines.h"

#include "core/state.h"
#include "engine/numtext.h"

std::string vor_line1() {
    return G.CNAME.substr(0, 27) + " B: " + G.BDATE + "   (" + num_text(G.AGELSTBD, 2) + ")  " +
           G.BPLAC;
}

std::string vor_line2() {
    return G.SS + std::string(16, ' ') + " D: " + G.DDATE + std::string(9, ' ') + G.DPLAC;
}

std::string mrt5_line() {
    return G.CNAME.substr(0, 25) + " " + G.SS + "    " + "(" + G.BPLAC + ")" + " " + G.BDATE +
           "     " + "(" + G.DPLAC + ")" + " " + G.DDATE + "   " + "(" + num_text(G.AGELSTBD, 2) +
           ")";
}
