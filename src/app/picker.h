// The source-file picker: the list of files matching the mask, with picking,
// deleting (Del), a new mask (F5), viewing (F10) and the zip keys (F7, F8).
#pragma once
#include <string>

#include "app/picker_list.h"
// Opens the file list once; sets G.ACTION (2 picked, 1 reopen, 0 quit).
void FILESELECT();
// The file list's key callback: (mode, entry, window row) -> answer.
int DSTUFF(int mode, int entry, int row);
// Redraws the scroll arrows beside the list for the current entry.
void ARROW4(int entry);

// The fields a pick sets from the mask and the picked name: FILETOUSE,
// WHERESL, WHERECO, READTHIS, ASCIITOMAK, DBFTOMAKE.
void note_pick(const std::string& name);
