#include "platform/keyparse.h"

#include "platform/cp437.h"
#include "platform/keycodes.h"

namespace {
constexpr char ESC_BYTE = 0x1B;
constexpr KeyParse NEED_MORE{NO_KEY, 0};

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

KeyParse parse_csi(std::string_view b, bool complete) {
    // b starts with ESC [
    if (b.size() < 3) return complete ? KeyParse{ESC, 1} : NEED_MORE;
    if (b[2] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (b.size() < 4) return complete ? KeyParse{ESC, 1} : NEED_MORE;
        char c = b[3];
        static const int FKEYS[5] = {F1, F2, F3, F4, F5};
        return {c >= 'A' && c <= 'E' ? FKEYS[c - 'A'] : NO_KEY, 4};
    }
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool private_mode = false;
    size_t i = 2;
    for (; i < b.size(); ++i) {
        char c = b[i];
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (count <= 4) params[count - 1] = params[count - 1] * 10 + (c - '0');
        } else if (c == ';') {
            count = (count == 0 ? 1 : count) + 1;
        } else if (c == '<' || c == '=' || c == '>' || c == '?') {
            private_mode = true;
        } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
            break;
        } else if (c < 0x20 || c > 0x7E) {
            return {NO_KEY, i};  // broken sequence: drop what came so far
        }
    }
    if (i >= b.size()) return complete ? KeyParse{ESC, 1} : NEED_MORE;
    char final = b[i];
    size_t used = i + 1;
    if (private_mode) return {NO_KEY, used};
    int n = params[0];
    int mod = count >= 2 ? params[1] : 1;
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
    default: key = letter_key(final); break;
    }
    if (final == 'M' || final == 'Z') key = NO_KEY;  // mouse report, Shift+Tab
    return {ctrl ? ctrl_variant(key) : key, used};
}

KeyParse parse_ss3(std::string_view b, bool complete) {
    // b starts with ESC O; xterm may put a modifier digit before the letter.
    size_t i = 2;
    int mod = 1;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') mod = b[i++] - '0';
    if (i >= b.size()) return complete ? KeyParse{ESC, 1} : NEED_MORE;
    char c = b[i];
    int key = letter_key(c);
    if (key == NO_KEY) key = keypad_key(c);
    return {ctrl_in(mod) ? ctrl_variant(key) : key, i + 1};
}

KeyParse parse_utf8(std::string_view b, bool complete) {
    unsigned char c = b[0];
    size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (len == 1) return {NO_KEY, 1};  // stray continuation byte
    if (b.size() < len) {
        if (!complete) return NEED_MORE;
        return {NO_KEY, b.size()};
    }
    uint32_t cp = c & (0x3F >> (len - 1));
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = b[k];
        if ((d & 0xC0) != 0x80) return {NO_KEY, k};
        cp = (cp << 6) | (d & 0x3F);
    }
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
