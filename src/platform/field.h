// The field editor: edits text values in fields on the screen.
#pragma once
#include <string>
#include <vector>

struct Field {
    int row;
    int col;
    std::string* value;  // edited in place; the field is as wide as the value
    bool upper = false;  // the "!" picture: every typed letter becomes a capital
};

// Edits the fields of one entry, starting with the first. All fields are
// shown in the enhanced colour. Keys: characters overwrite (Ins toggles
// insert), Left/Right/Home/End move in the field, Backspace and Del delete;
// Enter or Down go to the next field and end the entry after the last; Up
// goes back to the previous field; PgUp, PgDn and Ctrl+W end the entry; Esc
// ends it at once and gives the field being edited back the value it had
// when the cursor came into it. Hot keys keep working. The cursor is placed
// in the field but its visibility is the caller's.
// Returns the key that ended the entry (also the last key).
int edit_fields(const std::vector<Field>& fields);
// One field.
int edit_field(int row, int col, std::string& value, bool upper = false);

// Confirm mode: typing into the last position does not leave the field
// (otherwise it goes on to the next field).
void field_confirm(bool on);
// Status display: the insert-mode indicator at row 0, column 60.
void field_status(bool on);
