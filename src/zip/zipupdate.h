// The zip update pass of a run: learns new (zip, locality) pairs.
#pragma once

// Runs only when G.ZIPACTIVE. Returns true when the user cancelled it with
// Esc; it has then already called ENDPRINT and the run must end at once.
bool ZIPUPDATE();
