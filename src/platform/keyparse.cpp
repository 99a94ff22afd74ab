#include "platform/keyparse.h"

#include "platform/cp437.h"
#include "platform/keycodes.h"

namespace {
constexpr char ESC_BYTE = 0x1B;
constexpr KeyParse NEED_MORE{NO_KEY, 0};

// No key the program knows has more numbers or longer ones; anything beyond
// is taken as a broken sequence, so a number can never overflow.
constexpr int MAX_PARAMS = 4;
constexpr int MAX_DIGITS = 5;

int ctrl_variant(int key) {
    switch (key) {
    case HOME: return CTRL_HOME;
    case END: return CTRL_END;
    case PGUP: return CTRL_PGUP;
    case PGDN: return CTRL_PGDN;
    default: return key;
    }
}

// Keys of the form CSI n ~ (and rxvt's CSI n ^ / CSI n $ / CSI n @).
int tilde_key(int n) {
    switch (n) {
    case 1:
    case 7: return HOME;
    case 2: return INS;
    case 3: return DELE;
    case 4:
    case 8: return END;
    case 5: return PGUP;
    case 6: return PGDN;
    case 11: return F1;
    case 12: return F2;
    case 13: return F3;
    case 14: return F4;
    case 15: return F5;
    case 17: return F6;
    case 18: return F7;
    case 19: return F8;
    case 20: return F9;
    case 21: return F10;
    default: return NO_KEY;
    }
}

// Keys named by a final letter: CSI 1;mod X and SS3 X.
int letter_key(char c) {
    switch (c) {
    case 'A':
    case 'a': return UP;
    case 'B':
    case 'b': return DOWN;
    case 'C':
    case 'c': return RIGHT;
    case 'D':
    case 'd': return LEFT;
    case 'H': return HOME;
    case 'F': return END;
    case 'P': return F1;
    case 'Q': return F2;
    case 'R': return F3;
    case 'S': return F4;
    case 'M': return ENTER;  // keypad Enter in application mode
    default: return NO_KEY;
    }
}

// Keypad keys in application mode: SS3 j..y are * + , - . / 0..9.
int keypad_key(char c) {
    if (c >= 'p' && c <= 'y') return '0' + (c - 'p');
    switch (c) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return NO_KEY;
    }
}

bool ctrl_in(int mod) { return mod > 1 && ((mod - 1) & 4) != 0; }

bool final_byte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }
// Parameter bytes (digits ; : < = > ?) and intermediate bytes (space to /).
bool inner_byte(unsigned char c) { return c >= 0x20 && c <= 0x3F; }

// The body of a sequence after its introducer: numbers, then its final byte.
enum class End { FINAL, CUT, BROKEN };
struct Body {
    End end = End::CUT;
    size_t at = 0;  // index of the final byte or of the byte that broke it off
    int params[MAX_PARAMS] = {};
    int count = 0;     // numbers given; an empty one counts as 0
    bool bad = false;  // malformed, private or with intermediate bytes: no key
};

// dollar_ends: rxvt's Shift keys end in '$' (CSI n $), which is otherwise an
// intermediate byte; it ends a sequence that has at most one number so far.
Body scan_body(std::string_view b, size_t from, bool dollar_ends) {
    Body s;
    int digits = 0;
    bool sub = false, marker = false, intermediate = false;
    for (size_t i = from; i < b.size(); ++i) {
        unsigned char c = b[i];
        if (final_byte(c) ||
            (c == '$' && dollar_ends && s.count <= 1 && !marker && !intermediate)) {
            s.end = End::FINAL;
            s.at = i;
            return s;
        }
        if (!inner_byte(c)) {
            s.end = End::BROKEN;
            s.at = i;
            return s;
        }
        if (c < 0x30) {  // intermediate byte
            intermediate = true;
            s.bad = true;
        } else if (intermediate) {
            s.bad = true;  // a parameter byte after an intermediate one
        } else if (c >= '0' && c <= '9') {
            if (s.count == 0) s.count = 1;
            if (sub) continue;  // sub-parameters (after ':') are not used
            // Once the sequence is bad its numbers are not needed: past the
            // last place, every further number would add to that place.
            if (++digits > MAX_DIGITS) s.bad = true;
            else if (!s.bad) s.params[s.count - 1] = s.params[s.count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            s.count = (s.count == 0 ? 1 : s.count) + 1;
            digits = 0;
            sub = false;
            if (s.count > MAX_PARAMS) {
                s.bad = true;
                s.count = MAX_PARAMS;
            }
        } else if (c == ':') {
            sub = true;
        } else {  // < = > ?: a private sequence (terminal replies)
            marker = true;
            s.bad = true;
        }
    }
    s.end = End::CUT;
    s.at = b.size();
    return s;
}

// An unfinished sequence: wait for more, or drop all of it once none comes.
KeyParse unfinished(std::string_view b, bool complete) {
    return complete ? KeyParse{NO_KEY, b.size()} : NEED_MORE;
}

KeyParse parse_csi(std::string_view b, bool complete) {
    // b starts with ESC [
    if (b.size() > 2 && b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (b.size() < 4) return unfinished(b, complete);
        unsigned char c = b[3];
        if (!final_byte(c)) return {NO_KEY, 3};
        static const int FKEYS[5] = {F1, F2, F3, F4, F5};
        return {c >= 'A' && c <= 'E' ? FKEYS[c - 'A'] : NO_KEY, 4};
    }
    Body s = scan_body(b, 2, true);
    if (s.end == End::CUT) return unfinished(b, complete);
    if (s.end == End::BROKEN) return {NO_KEY, s.at};
    size_t used = s.at + 1;
    if (s.bad) return {NO_KEY, used};
    char final = b[s.at];
    int n = s.params[0];
    int mod = s.count >= 2 ? s.params[1] : 1;
    int key = NO_KEY;
    bool ctrl = ctrl_in(mod);
    switch (final) {
    case '~': key = tilde_key(n); break;
    case '^':
    case '@':
        key = tilde_key(n);
        ctrl = true;
        break;                            // rxvt Ctrl
    case '$': key = tilde_key(n); break;  // rxvt Shift
    case 'M':                             // mouse report
    case 'Z': break;                      // Shift+Tab
    default: key = letter_key(final); break;
    }
    return {ctrl ? ctrl_variant(key) : key, used};
}

KeyParse parse_ss3(std::string_view b, bool complete) {
    // b starts with ESC O; xterm may put a modifier number before the letter.
    Body s = scan_body(b, 2, false);
    if (s.end == End::CUT) return unfinished(b, complete);
    if (s.end == End::BROKEN) return {NO_KEY, s.at};
    size_t used = s.at + 1;
    if (s.bad || s.count > 1) return {NO_KEY, used};
    char c = b[s.at];
    int key = letter_key(c);
    if (key == NO_KEY) key = keypad_key(c);
    int mod = s.count == 1 ? s.params[0] : 1;
    return {ctrl_in(mod) ? ctrl_variant(key) : key, used};
}

KeyParse parse_utf8(std::string_view b, bool complete) {
    unsigned char c = b[0];
    size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (len == 0) return {NO_KEY, 1};  // stray continuation byte or no lead byte at all
    uint32_t cp = c & (0x3F >> (len - 1));
    for (size_t k = 1; k < len; ++k) {
        if (k >= b.size()) return unfinished(b, complete);
        unsigned char d = b[k];
        if ((d & 0xC0) != 0x80) return {NO_KEY, k};
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are malformed.
    static const uint32_t LEAST[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < LEAST[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {NO_KEY, len};
    int code = cp437_from_unicode(cp);
    return {code < 32 ? NO_KEY : code, len};
}
}  // namespace

KeyParse parse_key(std::string_view b, bool complete) {
    unsigned char c = b[0];
    if (c != ESC_BYTE) {
        if (c == '\r' || c == '\n') return {ENTER, 1};
        if (c == 0x7F || c == 0x08) return {BACKSPACE, 1};
        if (c == 0) return {NO_KEY, 1};
        if (c < 0x80) return {c, 1};
        return parse_utf8(b, complete);
    }
    if (b.size() == 1) return complete ? KeyParse{ESC, 1} : NEED_MORE;
    if (b[1] == '[') return parse_csi(b, complete);
    if (b[1] == 'O') return parse_ss3(b, complete);
    return {ESC, 1};  // Esc followed by another key: each stands alone
}

int with_ctrl(int key, bool ctrl) { return ctrl ? ctrl_variant(key) : key; }

int stream_key(KeyStream& s, bool complete, bool& more) {
    more = false;
    std::string& p = s.pending;
    size_t at = 0;  // bytes taken
    int key = NO_KEY;
    while (at < p.size() && key == NO_KEY) {
        if (s.dropping) {
            unsigned char c = p[at];
            if (inner_byte(c)) {
                ++at;
                continue;
            }
            s.dropping = false;
            if (final_byte(c)) ++at;  // the end of the broken sequence
            continue;
        }
        std::string_view rest(p.data() + at, p.size() - at);
        KeyParse k = parse_key(rest, complete);
        if (k.used == 0) {
            if (rest.size() < MAX_HELD_SEQUENCE) {
                more = true;
                break;
            }
            // Far too long for a key: drop it, and the rest of it as it comes.
            at = p.size();
            s.dropping = true;
            break;
        }
        at += k.used;
        key = k.key;
    }
    p.erase(0, at);
    // The end of a broken sequence gets the Esc delay like any other; once
    // it has passed, the next byte is read afresh.
    if (s.dropping && p.empty()) {
        if (complete) s.dropping = false;
        else more = true;
    }
    return key;
}
