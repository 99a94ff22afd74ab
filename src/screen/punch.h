// Right and Left as Enter and Esc in a light-bar menu.
#pragma once

// Binds Right to PUNCHRET and Left to PUNCHESC as hot keys.
void PUNCHON();
// Removes both bindings.
void PUNCHOFF();
// Discards pending keys and queues Enter.
void PUNCHRET();
// Discards pending keys and queues Esc.
void PUNCHESC();
