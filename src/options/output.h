// The output options dialog.
#pragma once

// Lets the user choose layout, files and filter; sets G.ACTION to 1, 3 or 0.
void OUTPUT();
