// Sound: a tone of a frequency for a number of clock ticks (18.2 a second).
// On the Linux console the bell's pitch and length are set for it; other
// terminals sound their plain bell.
#pragma once

void beep_tone(int hz, int ticks);
