#include "flow/keyboard.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cards/hand.h"
#include "flow/client.h"
#include "flow/own_declaration.h"
#include "flow/selection.h"
#include "flow/toolbar.h"
#include "protocol/card_names.h"
#include "ui/keyboard_focus.h"
#include "ui/spoken.h"

namespace jj {

namespace {

void Press(Client& client, Control* c) {
  if (!Usable(c) || !c->onClick) return;
  // A key that came with the prompt was meant for what was there before it.
  if (IsDeclarationButton(client, c) && !PromptKeysLive(client)) return;
  auto click = c->onClick;  // the click may rewire the control
  click();
  // The phrase lists open with the keyboard on their first line.
  auto& phrases = client.huifu;
  if ((c == client.MainForm.imgword1 || c == client.MainForm.imgword2) && phrases.form.visible()) {
    for (Control* list : phrases.List) {
      if (!list->visible()) continue;
      if (list->listIndex() < 0) list->SetListIndex(0);
      phrases.form.SetFocus(list);
      MarkKeyboard(client, list);
    }
  }
}

// A card of the hand goes up or down, as a click on it does.
void ToggleCard(Client& client, Control* card) {
  // The click handler wants a slot number, so the control is looked up among the ten images; one
  // that is not among them does nothing.
  for (int k = 0; k < 10; ++k) {
    if (client.MainForm.cardImage[0][static_cast<std::size_t>(k)] != card) continue;
    cardImage0_MouseDown(client, k, MouseEvent{kLeftButton, 0, 0, 0});
    return;
  }
}

bool PressIfUsable(Client& client, Control* c) {
  if (!Usable(c)) return false;
  Press(client, c);
  return true;
}

// What the player may want to hear again: whose turn, the play to beat and the hand.
std::string WhereAmI(Client& client) {
  std::string text;
  const auto& own = client.table.Players[0];
  if (client.cards.MyTurn) {
    text = TurnText("你", true, client.cards.FreeLead, client.ui.playToBeat);
  } else if (!client.ui.playToBeat.empty()) {
    text = "桌上：" + client.ui.playToBeat;
  }
  const std::vector<CardCode> hand = HeldCodes(own);
  if (!hand.empty()) text += (text.empty() ? "" : "。") + HandText(hand, RaisedCodes(own));
  return text.empty() ? std::string("还没有发牌") : text;
}

// Letters and digits that reach a button wherever the keyboard is on the table, and I.
bool LetterKey(Client& client, int keyCode) {
  if (Control* target = ShortcutTarget(client, keyCode)) return PressIfUsable(client, target);
  if (keyCode != 'I') return false;
  Announce(client, WhereAmI(client));
  return true;
}

bool SpokenModeKey(Client& client, int keyCode) {
  if (keyCode != vk::kF9) return false;
  SetSpokenMode(client, !client.platform.announcer().spoken());
  return true;
}

}  // namespace

void TableKeyDown(Client& client, int& keyCode, int shift) {
  if (shift & (vk::kCtrlMask | vk::kAltMask)) return;
  auto& ui = client.ui;
  const bool back = (shift & vk::kShiftMask) != 0;
  if (keyCode == vk::kTab) {
    NextKeyGroup(client, back ? -1 : 1);
    keyCode = 0;
    return;
  }
  // A player who clicked is typing, or about to: a "p" must not pass the turn.
  if (SpokenModeKey(client, keyCode) || (AtKeyboard(client) && LetterKey(client, keyCode))) {
    keyCode = 0;
    KeepKeyboardPlace(client);
    return;
  }
  if (ui.keyGroup == KeyGroup::kNone || ui.keyGroup == KeyGroup::kChat) {
    // The first arrow from nowhere lands on the hand.
    if (keyCode >= vk::kLeft && keyCode <= vk::kDown) {
      NextKeyGroup(client, 1);
      keyCode = 0;
    }
    return;
  }
  const std::vector<Control*> members = KeyGroupMembers(client, ui.keyGroup);
  if (members.empty()) {
    NextKeyGroup(client, 1);
    return;
  }
  const int at = KeyMemberIndex(client, members);
  const int last = static_cast<int>(members.size()) - 1;
  Control* on = members[static_cast<std::size_t>(at)];
  const bool hand = ui.keyGroup == KeyGroup::kHand;
  switch (keyCode) {
    case vk::kLeft:
      FocusKeyMember(client, ui.keyGroup, std::max(0, at - 1));
      break;
    case vk::kRight:
      FocusKeyMember(client, ui.keyGroup, std::min(last, at + 1));
      break;
    case vk::kHome:
      FocusKeyMember(client, ui.keyGroup, 0);
      break;
    case vk::kEnd:
      FocusKeyMember(client, ui.keyGroup, last);
      break;
    case vk::kUp:
    case vk::kDown:
      if (!hand) {
        FocusKeyMember(client, ui.keyGroup, keyCode == vk::kUp ? std::max(0, at - 1) : std::min(last, at + 1));
      } else if (on->chosen() != (keyCode == vk::kUp)) {
        ToggleCard(client, on);
      }
      break;
    case vk::kSpace:
      if (hand) {
        ToggleCard(client, on);
      } else {
        Press(client, on);
      }
      break;
    case vk::kReturn:
      if (hand) {
        PressIfUsable(client, client.MainForm.Operation[play_button::kPlay]);
      } else {
        Press(client, on);
      }
      break;
    default:
      return;
  }
  keyCode = 0;
  KeepKeyboardPlace(client);
}

namespace {

// Playing from the keyboard, and not typing a line: the chat box has the keyboard only when the
// player put it there, by Tab, a click or a seat's Enter.
bool KeyboardOnTable(Client& client) {
  return AtKeyboard(client) && client.ui.keyGroup != KeyGroup::kChat &&
         client.MainForm.form.focus() != client.MainForm.Chat;
}

}  // namespace

void TableFocusPassed(Client& client, Control* to) {
  if (KeyboardOnTable(client)) {
    KeepKeyboardPlace(client);
    return;
  }
  client.MainForm.form.SetFocus(to);
}

void TableActivated(Client& client) {
  Control* marked = client.ui.keyMarked;
  if (marked && Usable(marked)) {
    client.MainForm.form.SetFocus(marked);
  } else if (KeyboardOnTable(client)) {
    KeepKeyboardPlace(client);
  } else {
    // A player with the mouse types.
    client.MainForm.form.SetFocus(client.MainForm.Chat);
  }
}

void KeyboardToNewHand(Client& client) {
  if (KeyboardOnTable(client) && !KeyGroupMembers(client, KeyGroup::kHand).empty()) {
    FocusKeyMember(client, KeyGroup::kHand, 0);
  } else {
    KeepKeyboardPlace(client);
  }
}

void ChatBoxKeyDown(Client& client, int& keyCode, int shift) {
  if (shift & (vk::kCtrlMask | vk::kAltMask)) return;
  if (keyCode == vk::kTab) {
    // Set first, so that the step to the next group starts from the chat box even if a click
    // brought the keyboard here.
    client.ui.keyGroup = KeyGroup::kChat;
    NextKeyGroup(client, (shift & vk::kShiftMask) ? -1 : 1);
    keyCode = 0;
  } else if (keyCode == vk::kF9) {
    SetSpokenMode(client, !client.platform.announcer().spoken());
    keyCode = 0;
  }
}

namespace {

// The button that closes a dialog and changes nothing: Esc presses it, and a dialog that has one
// opens with the keyboard on it.
Control* Closer(Client& client, const Form& dialog) {
  if (&dialog == &client.frmExit.form) return client.frmExit.pbCancel;
  if (&dialog == &client.frmOtherExit.form) return client.frmOtherExit.imgCancel;
  if (&dialog == &client.VosSet.form) return client.VosSet.Command1[1];
  if (&dialog == &client.ChuPai.form) return client.ChuPai.Label1;
  if (&dialog == &client.Score.form) return client.Score.Image1;
  if (&dialog == &client.Hero.form) return client.Hero.Image1;
  if (&dialog == &client.Talk.form) return client.Talk.Label1;
  if (&dialog == &client.huifu.form) return client.huifu.Label1;
  return nullptr;
}

// Where a dialog opens with the keyboard: a question on the answer that changes nothing; a board on
// the place it had, or its first line.
Control* OpeningPlace(Client& client, Form& dialog) {
  const bool question = &dialog == &client.frmExit.form || &dialog == &client.frmOtherExit.form ||
                        &dialog == &client.VosSet.form || &dialog == &client.ChuPai.form;
  if (question) return Closer(client, dialog);
  const std::vector<Control*> ring = DialogRing(dialog);
  if (std::find(ring.begin(), ring.end(), dialog.focus()) != ring.end()) return dialog.focus();
  // The board's own seat's lines, from the base stake down.
  Control* own = client.Score.State[0];
  if (&dialog == &client.Score.form && std::find(ring.begin(), ring.end(), own) != ring.end()) return own;
  return ring.empty() ? nullptr : ring.front();
}

// A list the keyboard comes to is read from its first line.
void PutOnList(Control& list) {
  if (list.listIndex() < 0 && !list.items().empty()) list.SetListIndex(0);
}

}  // namespace

void DialogOpened(Client& client, Form& dialog) {
  Control* place = OpeningPlace(client, dialog);
  if (!place) return;
  const bool list = place->kind() == ControlKind::kListBox;
  if (list) PutOnList(*place);
  dialog.SetFocus(place);
  if (AtKeyboard(client)) MarkKeyboard(client, place);
}

void DialogKeyDown(Client& client, Form& dialog, int& keyCode, int shift) {
  if (shift & (vk::kCtrlMask | vk::kAltMask)) return;
  if (keyCode == vk::kEscape) {
    Control* closer = Closer(client, dialog);
    if (closer && closer->onClick) {
      auto close = closer->onClick;
      close();
    } else {
      dialog.Hide();
    }
    keyCode = 0;
    return;
  }
  const std::vector<Control*> ring = DialogRing(dialog);
  Control* on = dialog.focus();
  const auto it = std::find(ring.begin(), ring.end(), on);
  const int at = it == ring.end() ? -1 : static_cast<int>(it - ring.begin());
  const int count = static_cast<int>(ring.size());
  auto focus = [&](int index) {
    if (count == 0) return;
    Control* c = ring[static_cast<std::size_t>((index + count) % count)];
    if (c->kind() == ControlKind::kListBox) PutOnList(*c);
    MarkKeyboard(client, c);
    dialog.SetFocus(c);
  };
  const bool list = on && on->kind() == ControlKind::kListBox && at >= 0;
  switch (keyCode) {
    case vk::kTab:
      focus(at < 0 ? 0 : at + ((shift & vk::kShiftMask) ? -1 : 1));
      break;
    case vk::kUp:
    case vk::kDown:
      if (list) {
        const int rows = static_cast<int>(on->items().size());
        const int row = std::clamp(on->listIndex() + (keyCode == vk::kUp ? -1 : 1), 0, std::max(0, rows - 1));
        on->SetListIndex(row);
        if (row < on->topIndex()) on->SetTopIndex(row);
        break;
      }
      [[fallthrough]];
    case vk::kLeft:
    case vk::kRight:
      focus(at < 0 ? 0 : at + (keyCode == vk::kLeft || keyCode == vk::kUp ? -1 : 1));
      break;
    case vk::kSpace:
    case vk::kReturn:
      if (at < 0) {
        focus(0);
      } else if (list) {
        // A list of lines to read chooses nothing.
        if (on->onDblClick) {
          auto choose = on->onDblClick;
          choose();
        }
      } else {
        Press(client, on);
      }
      break;
    default:
      // The turn's letters work over the dialogs too: N continues from the score board. Nobody types
      // into a dialog, so they need no Tab first.
      if (SpokenModeKey(client, keyCode) || LetterKey(client, keyCode)) break;
      return;
  }
  keyCode = 0;
}

}  // namespace jj
