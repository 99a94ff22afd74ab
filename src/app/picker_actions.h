// What the file list's keys do beyond moving: delete (Del), a new mask (F5)
// and the viewer (F10). Each leaves the screen as it found it.
#pragma once

// Shows the delete question for G.FILETOERAS and waits for one key.
void DELWARN();
// Asks about deleting the entry's file and deletes it on a second Del; sets
// G.AESTART and G.ASTART for the list's next opening.
void delete_entry(int entry, int row);
// The F5 dialog: edits G.MASKTOUSE on the status line and rebuilds the list.
void change_mask();
// Shows the entry's file in the external viewer (nothing for "<quit>").
void view_entry(int entry);
