#include "reports/reportlines.h"

#include "app/state.h"
#include "engine/numtext.h"

std::string VORLINE1() {
    return G.CNAME.substr(0, 27) + " B: " + G.BDATE + "   (" + NUMTEXT(G.AGELSTBD, 2) + ")  " +
           G.BPLAC;
}

std::string VORLINE2() {
    return G.SS + std::string(16, ' ') + " D: " + G.DDATE + std::string(9, ' ') + G.DPLAC;
}

std::string MRT5LINE() {
    return G.CNAME.substr(0, 25) + " " + G.SS + "    " + "(" + G.BPLAC + ")" + " " + G.BDATE +
           "     " + "(" + G.DPLAC + ")" + " " + G.DDATE + "   " + "(" + NUMTEXT(G.AGELSTBD, 2) +
           ")";
}
