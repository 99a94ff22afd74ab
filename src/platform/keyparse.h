// Decoding terminal input bytes into key codes ("platform/keycodes.h").
// A pure function: it looks at the start of the bytes not yet decoded and
// says which key they make and how many bytes that takes; the caller keeps
// the rest for the next call (push-back).
//
// An escape sequence that is not a key the program knows, that is malformed
// (a number of more than five digits, more than four numbers, bytes out of
// place) or that is cut off is no key at all: all of it is taken and
// dropped, and no part of it is read as another key. A control byte or a
// byte outside ASCII in the middle breaks the sequence off: what came before
// it is dropped, and the byte itself is read next (an Esc there begins a new
// sequence).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

struct KeyParse {
    int key;      // the key code, or NO_KEY for a sequence that is ignored
    size_t used;  // bytes taken; 0 = the bytes are the start of a longer sequence
};

// complete: no further byte follows for now (the Esc delay has passed), so a
// lone Esc is the Esc key and an unfinished sequence is dropped. Expects bytes
// non-empty.
KeyParse parse_key(std::string_view bytes, bool complete);

// Home, End, PgUp and PgDn with Ctrl held become their Ctrl codes (the Linux
// console reports Ctrl apart from the key's bytes).
int with_ctrl(int key, bool ctrl);

// Bytes of one unfinished sequence that a key stream holds at most; a longer
// one is broken, and the rest of it is dropped as it comes.
constexpr size_t MAX_HELD_SEQUENCE = 256;

// Keys from a stream of input bytes: parse_key over the bytes read so far,
// holding no more than MAX_HELD_SEQUENCE bytes of an unfinished sequence.
struct KeyStream {
    std::string pending;    // bytes read but not yet decoded
    bool dropping = false;  // inside a broken sequence whose end has not come yet
};

// The next key from the pending bytes, or NO_KEY when they hold none. more is
// set when they end inside a sequence: the caller then gives it the Esc delay
// to come in full and asks again, with complete set when nothing came.
int stream_key(KeyStream& stream, bool complete, bool& more);
