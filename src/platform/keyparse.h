// Decoding terminal input bytes into key codes ("platform/keycodes.h").
// A pure function: it looks at the start of the bytes not yet decoded and
// says which key they make and how many bytes that takes; the caller keeps
// the rest for the next call (push-back).
#pragma once
#include <cstddef>
#include <string_view>

struct KeyParse {
    int key;      // the key code, or NO_KEY for a sequence that is ignored
    size_t used;  // bytes taken; 0 = the bytes are the start of a longer sequence
};

// complete: no further byte follows for now (the Esc delay has passed), so a
// lone or unfinished escape is taken as the Esc key. Expects bytes non-empty.
KeyParse parse_key(std::string_view bytes, bool complete);

// Home, End, PgUp and PgDn with Ctrl held become their Ctrl codes (the Linux
// console reports Ctrl apart from the key's bytes).
int with_ctrl(int key, bool ctrl);
