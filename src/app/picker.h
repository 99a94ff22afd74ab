// The source-file picker: the list of files matching the mask, with picking,
// deleting (Del), a new mask (F5), viewing (F10) and the zip keys (F7, F8).
#pragma once
#include <string>

// Builds G.NEWONE for the mask ("<quit>" first, then the sorted names),
// showing a wait box meanwhile.
void P_ARRAY(const std::string& mask);
// Opens the file list once; sets G.ACTION (2 picked, 1 reopen, 0 quit).
void FILESELECT();
// The file list's key callback: (mode, entry, window row) -> answer.
int DSTUFF(int mode, int entry, int row);
// Redraws the scroll arrows beside the list for the current entry.
void ARROW4(int entry);
// Shows the delete question for G.FILETOERAS and waits for one key.
void DELWARN();

// The fields a pick sets from the mask and the picked name: FILETOUSE,
// WHERESL, WHERECO, READTHIS, ASCIITOMAK, DBFTOMAKE.
void note_pick(const std::string& name);
