// Where the keyboard is on the table: the groups that Tab goes round, the member under the gold
// mark, and the keys each button wears in its corner. What a key then does is the flow's.
#pragma once

#include <string_view>
#include <vector>

#include "ui/ui_state.h"

namespace jj {

class Control;
class Form;
struct TableFace;

// Shown and enabled, with every container it sits in.
bool Usable(const Control* c);

// The members of a group that the keyboard may go to now, left to right.
std::vector<Control*> KeyGroupMembers(TableFace& face, KeyGroup group);
// The member the keyboard is on, found again: the marked control if it is still a member, else the
// same place in the group.
int KeyMemberIndex(const TableFace& face, const std::vector<Control*>& members);
// Puts the keyboard and its mark on a member of a group (clamped to the group).
void FocusKeyMember(TableFace& face, KeyGroup group, int index);
// Tab goes forward round the groups (step 1), Shift+Tab back (-1); an empty group is passed over.
void NextKeyGroup(TableFace& face, int step);
// The gold mark on this control alone (none for null); a marked control shows the buttons' keys.
void MarkKeyboard(TableFace& face, Control* c);

// After the table changed under the keyboard (a play, a deal, a turn), the mark stays in its group
// on a member that is still there, or moves on to the next group that has one.
void KeepKeyboardPlace(TableFace& face);
// The mouse took over: no mark and no keys are drawn until a key moves the keyboard again.
void DropKeyboardMark(TableFace& face);
// The player moved the keyboard with Tab or an arrow since the last click on the table: the letters
// are the buttons' keys, not typing.
bool AtKeyboard(const TableFace& face);

// The button a letter or digit presses wherever the keyboard is on the table, or null.
Control* ShortcutTarget(TableFace& face, int keyCode);
// Each declaration keeps one key whatever the prompt: 过 the pass key P, 投降 T, which no prompt gives
// another meaning, and 1 the one declaration a prompt offers besides them. Empty for no code.
std::string_view DeclarationKey(int code);
// The shown declaration button that the key presses, or null.
Control* DeclarationButtonOfKey(TableFace& face, int keyCode);
bool IsDeclarationButton(const TableFace& face, const Control* c);
// Each button that a key presses knows its key, for the screen reader and for its corner.
void NameKeys(TableFace& face);

// A dialog's buttons, its lists that choose and those with lines to read, in reading order: the
// ring that Tab goes round.
std::vector<Control*> DialogRing(Form& dialog);

}  // namespace jj
