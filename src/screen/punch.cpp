/*
 * Both handlers merely queue a key, so whatever reads the keys next acts on it.
 */
#include "screen/punch.h"

#include "platform/keycodes.h"
#include "platform/keys.h"

void PUNCHON() {
    bind_hotkey(RIGHT, PUNCHRET);
    bind_hotkey(LEFT, PUNCHESC);
}

void PUNCHOFF() {
    unbind_hotkey(RIGHT);
    unbind_hotkey(LEFT);
}

void PUNCHRET() { queue_keys({ENTER}); }
void PUNCHESC() { queue_keys({ESC}); }
