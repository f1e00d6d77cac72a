// The table played from the keyboard alone. Tab and Shift+Tab go round the hand, the buttons of the
// turn, the seats, the toolbar and the chat box; Left and Right (Home, End) move within; Space
// raises or lowers a card or presses a button; Enter plays the raised cards, or presses the button
// the keyboard is on; once Tab or an arrow moved the keyboard, and until the next click on the
// table, letters reach the turn's buttons at once. The table's own keys (F1, Esc, Alt then C, and
// Enter and Backspace in the chat box) keep their meaning.
#pragma once

namespace jj {

class Client;
class Control;
class Form;

// A key on the table (the canvas, a card or a button has the keyboard). Takes the key (sets it to
// 0) when it is one of these.
void TableKeyDown(Client& client, int& keyCode, int shift);
// The view handed the keyboard on by itself (to the chat box, the only control in its own chain), off
// a control that was hidden: a player at the keyboard keeps playing the table.
void TableFocusPassed(Client& client, Control* to);
// Where the keyboard goes when the table window comes back to the front.
void TableActivated(Client& client);
// A new game's hand: a player at the keyboard, not typing a line, finds the keyboard on it.
void KeyboardToNewHand(Client& client);
// Tab in the chat box leaves it for the hand (Shift+Tab for the toolbar); F9 switches the spoken mode.
void ChatBoxKeyDown(Client& client, int& keyCode, int shift);
// A key in a dialog over the table: Tab, Shift+Tab and the arrows go round its buttons and lists,
// Up and Down walk a list's lines, Space and Enter press the button the keyboard is on, Esc closes
// the dialog as its closing button does.
void DialogKeyDown(Client& client, Form& dialog, int& keyCode, int shift);
// A dialog opened: the keyboard is on its safe button (the one that changes nothing), or where it
// was in it before, with the mark for a player at the keyboard.
void DialogOpened(Client& client, Form& dialog);

}  // namespace jj
