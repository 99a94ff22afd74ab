// The key loop of the zip browser: moves through the list until Enter or Esc.
#pragma once

// Expects the window drawn and the first page shown with its highlight.
void zip_list_keys();
