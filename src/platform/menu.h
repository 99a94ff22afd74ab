// The light-bar menu: prompts at screen positions, one of them highlighted.
#pragma once
#include <string>
#include <vector>

struct Prompt {
    int row;
    int col;
    std::string text;  // CP437
};

constexpr int MENU_MAX_PROMPTS = 32;

// Shows the prompts (at most 32; more are left out) in the standard colour
// and the current one in the enhanced colour, and lets the user choose.
// The current prompt starts at start (1 when start < 1, the last prompt when
// it is larger). Up/Left previous, Down/Right next (no wrap), Home first,
// End last; Enter, PgUp, PgDn choose; Esc gives 0; a printable character
// chooses the first prompt whose first character equals it (letters without
// regard to case). The cursor is hidden meanwhile. Returns the number of the
// chosen prompt, or 0; the chosen prompt stays highlighted.
int menu_to(const std::vector<Prompt>& prompts, int start);
