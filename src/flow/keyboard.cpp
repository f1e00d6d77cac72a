#include "flow/keyboard.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cards/hand.h"
#include "flow/client.h"
#include "flow/selection.h"
#include "flow/toolbar.h"
#include "protocol/card_names.h"
#include "ui/card_view.h"
#include "ui/spoken.h"

namespace jj {

namespace {

// The keys that reach a button wherever the keyboard is on the table, with what its corner shows.
struct Shortcut {
  int key;
  std::string_view hint;
  Control* (*target)(Client&);
};
constexpr Shortcut kShortcuts[] = {
    {'P', "P", [](Client& c) { return c.MainForm.Operation[play_button::kPass]; }},
    {'H', "H", [](Client& c) { return c.MainForm.Operation[play_button::kHint]; }},
    {'S', "S", [](Client& c) { return c.MainForm.Operation[play_button::kSort]; }},
    {'L', "L", [](Client& c) { return c.MainForm.Operation[play_button::kLastRound]; }},
    {'R', "R", [](Client& c) { return c.MainForm.Operation[play_button::kRestore]; }},
    {'N', "N", [](Client& c) { return c.MainForm.AnNiu[toolbar::kContinue]; }},
    {'1', "1", [](Client& c) { return c.MainForm.btnJiaofen[0]; }},
    {'2', "2", [](Client& c) { return c.MainForm.btnJiaofen[1]; }},
    {'3', "3", [](Client& c) { return c.MainForm.btnJiaofen[2]; }},
    {'4', "4", [](Client& c) { return c.MainForm.btnJiaofen[3]; }},
};

constexpr std::array kGroups = {KeyGroup::kHand, KeyGroup::kButtons, KeyGroup::kSeats, KeyGroup::kToolbar,
                                KeyGroup::kChat};

bool Usable(const Control* c) {
  for (const Control* p = c; p; p = p->container()) {
    if (!p->visible() || !p->enabled()) return false;
  }
  return c != nullptr;
}

std::vector<Control*> GroupMembers(Client& client, KeyGroup group) {
  auto& m = client.MainForm;
  std::vector<Control*> members;
  switch (group) {
    case KeyGroup::kHand:
      for (int k = 0; k < client.table.Players[0].handCount; ++k) {
        Control* card = OwnCardControl(client, k);
        if (card && card->visible()) members.push_back(card);
      }
      break;
    case KeyGroup::kButtons:
      // The turn's buttons, the offered declarations, then the round's.
      for (int b : play_button::kTurn) {
        if (Usable(m.Operation[b])) members.push_back(m.Operation[b]);
      }
      for (Control* c : m.btnJiaofen) {
        if (Usable(c)) members.push_back(c);
      }
      for (int b : play_button::kRound) {
        if (Usable(m.Operation[b])) members.push_back(m.Operation[b]);
      }
      break;
    case KeyGroup::kSeats:
      for (int r = 0; r < 4; ++r) {
        if (!client.table.PlayerInfos[static_cast<std::size_t>(r)].nickname.empty()) {
          members.push_back(m.Tou[static_cast<std::size_t>(r)]);
        }
      }
      break;
    case KeyGroup::kToolbar:
      for (Control* c : m.AnNiu) {
        if (Usable(c)) members.push_back(c);
      }
      for (Control* c : {m.imgword1, m.imgword2}) {
        if (Usable(c)) members.push_back(c);
      }
      break;
    case KeyGroup::kChat:
      members.push_back(m.Chat);
      break;
    case KeyGroup::kNone:
      break;
  }
  return members;
}

void Mark(Client& client, Control* c) {
  auto& ui = client.ui;
  if (ui.keyMarked && ui.keyMarked != c) ui.keyMarked->SetFocusMark(false);
  ui.keyMarked = c;
  if (c) {
    c->SetFocusMark(true);
    // A player at the keyboard sees the buttons' keys.
    client.MainForm.form.SetKeyHintsShown(true);
  }
}

// Puts the keyboard on a member of a group of the table.
void FocusMember(Client& client, KeyGroup group, int index) {
  const std::vector<Control*> members = GroupMembers(client, group);
  if (members.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(members.size()) - 1);
  client.ui.keyGroup = group;
  client.ui.keyIndex = index;
  Control* c = members[static_cast<std::size_t>(index)];
  Mark(client, group == KeyGroup::kChat ? nullptr : c);
  client.MainForm.form.SetFocus(c);
}

int GroupPosition(KeyGroup group) {
  const auto it = std::find(kGroups.begin(), kGroups.end(), group);
  return it == kGroups.end() ? -1 : static_cast<int>(it - kGroups.begin());
}

// Tab goes forward round the groups, Shift+Tab back; a group with nothing in it is passed over.
void NextGroup(Client& client, int step) {
  const int count = static_cast<int>(kGroups.size());
  int at = GroupPosition(client.ui.keyGroup);
  if (at < 0) at = step > 0 ? count - 1 : 0;  // from nowhere: forward starts at the hand
  for (int i = 0; i < count; ++i) {
    at = (at + step + count) % count;
    const KeyGroup group = kGroups[static_cast<std::size_t>(at)];
    if (!GroupMembers(client, group).empty()) {
      FocusMember(client, group, group == KeyGroup::kHand ? client.ui.keyIndex : 0);
      return;
    }
  }
}

// The member the keyboard is on, found again: the mark's control if it is still a member, else the
// same place in the group.
int CurrentIndex(Client& client, const std::vector<Control*>& members) {
  const auto it = std::find(members.begin(), members.end(), client.ui.keyMarked);
  if (it != members.end()) return static_cast<int>(it - members.begin());
  return std::clamp(client.ui.keyIndex, 0, std::max(0, static_cast<int>(members.size()) - 1));
}

void Press(Client& client, Control* c) {
  if (!Usable(c) || !c->onClick) return;
  auto click = c->onClick;  // the click may rewire the control
  click();
  // The phrase lists open with the keyboard on their first line.
  auto& phrases = client.huifu;
  if ((c == client.MainForm.imgword1 || c == client.MainForm.imgword2) && phrases.form.visible()) {
    for (Control* list : phrases.List) {
      if (!list->visible()) continue;
      if (list->listIndex() < 0) list->SetListIndex(0);
      phrases.form.SetFocus(list);
      Mark(client, nullptr);
    }
  }
}

// A card of the hand goes up or down, as a click on it does.
void ToggleCard(Client& client, Control* card) {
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
  if (!hand.empty()) text += (text.empty() ? "" : "。") + std::string("你的牌：") + CardNames(hand);
  return text.empty() ? std::string("还没有发牌") : text;
}

// Letters and digits that reach a button wherever the keyboard is on the table, and I and F9.
bool ShortcutKey(Client& client, int keyCode) {
  for (const Shortcut& s : kShortcuts) {
    if (s.key == keyCode) return PressIfUsable(client, s.target(client));
  }
  switch (keyCode) {
    case 'I':
      Announce(client, WhereAmI(client));
      return true;
    case vk::kF9:
      SetSpokenMode(client, !client.platform.announcer().spoken());
      return true;
    default:
      return false;
  }
}

}  // namespace

void TableKeyDown(Client& client, int& keyCode, int shift) {
  if (shift & (vk::kCtrlMask | vk::kAltMask)) return;
  auto& ui = client.ui;
  const bool back = (shift & vk::kShiftMask) != 0;
  if (keyCode == vk::kTab) {
    NextGroup(client, back ? -1 : 1);
    keyCode = 0;
    return;
  }
  if (ShortcutKey(client, keyCode)) {
    keyCode = 0;
    KeepKeyboardPlace(client);
    return;
  }
  if (ui.keyGroup == KeyGroup::kNone || ui.keyGroup == KeyGroup::kChat) {
    // The first arrow from nowhere lands on the hand.
    if (keyCode >= vk::kLeft && keyCode <= vk::kDown) {
      NextGroup(client, 1);
      keyCode = 0;
    }
    return;
  }
  const std::vector<Control*> members = GroupMembers(client, ui.keyGroup);
  if (members.empty()) {
    NextGroup(client, 1);
    return;
  }
  const int at = CurrentIndex(client, members);
  const int last = static_cast<int>(members.size()) - 1;
  Control* on = members[static_cast<std::size_t>(at)];
  const bool hand = ui.keyGroup == KeyGroup::kHand;
  switch (keyCode) {
    case vk::kLeft:
      FocusMember(client, ui.keyGroup, std::max(0, at - 1));
      break;
    case vk::kRight:
      FocusMember(client, ui.keyGroup, std::min(last, at + 1));
      break;
    case vk::kHome:
      FocusMember(client, ui.keyGroup, 0);
      break;
    case vk::kEnd:
      FocusMember(client, ui.keyGroup, last);
      break;
    case vk::kUp:
    case vk::kDown:
      if (!hand) {
        FocusMember(client, ui.keyGroup, keyCode == vk::kUp ? std::max(0, at - 1) : std::min(last, at + 1));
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

void ChatBoxKeyDown(Client& client, int& keyCode, int shift) {
  if (shift & (vk::kCtrlMask | vk::kAltMask)) return;
  if (keyCode == vk::kTab) {
    client.ui.keyGroup = KeyGroup::kChat;
    NextGroup(client, (shift & vk::kShiftMask) ? -1 : 1);
    keyCode = 0;
  } else if (keyCode == vk::kF9) {
    SetSpokenMode(client, !client.platform.announcer().spoken());
    keyCode = 0;
  }
}

void DialogKeyDown(Client& client, Form& dialog, int& keyCode, int shift) {
  if (shift & (vk::kCtrlMask | vk::kAltMask)) return;
  std::vector<Control*> ring;
  for (Control* c : dialog.zOrder()) {
    if (!Usable(c)) continue;
    if (c->accessRole() == AccessRole::kButton || (c->kind() == ControlKind::kListBox && c->onDblClick)) {
      ring.push_back(c);
    }
  }
  std::stable_sort(ring.begin(), ring.end(), [](const Control* a, const Control* b) {
    return a->top() + 10 < b->top() || (a->top() < b->top() + 10 && a->left() < b->left());
  });
  Control* on = dialog.focus();
  const auto it = std::find(ring.begin(), ring.end(), on);
  const int at = it == ring.end() ? -1 : static_cast<int>(it - ring.begin());
  const int count = static_cast<int>(ring.size());
  auto focus = [&](int index) {
    if (count == 0) return;
    Control* c = ring[static_cast<std::size_t>((index + count) % count)];
    Mark(client, c->kind() == ControlKind::kListBox ? nullptr : c);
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
        if (on->onDblClick) {
          auto choose = on->onDblClick;
          choose();
        }
      } else {
        Press(client, on);
      }
      break;
    default:
      // The turn's letters work over the dialogs too: N continues from the score board.
      if (ShortcutKey(client, keyCode)) break;
      return;
  }
  keyCode = 0;
}

void KeepKeyboardPlace(Client& client) {
  auto& ui = client.ui;
  if (ui.keyGroup == KeyGroup::kNone || ui.keyGroup == KeyGroup::kChat) return;
  // A line being typed is never interrupted.
  if (client.MainForm.form.focus() == client.MainForm.Chat) {
    DropKeyboardMark(client);
    return;
  }
  const std::vector<Control*> members = GroupMembers(client, ui.keyGroup);
  if (!members.empty()) {
    const int at = CurrentIndex(client, members);
    if (members[static_cast<std::size_t>(at)] != ui.keyMarked || client.MainForm.form.focus() != ui.keyMarked) {
      FocusMember(client, ui.keyGroup, at);
    }
    return;
  }
  NextGroup(client, 1);
}

void DropKeyboardMark(Client& client) {
  Mark(client, nullptr);
  client.ui.keyGroup = KeyGroup::kNone;
  client.MainForm.form.SetKeyHintsShown(false);
}

void NameKeys(Client& client) {
  for (const Shortcut& s : kShortcuts) s.target(client)->SetKeyHint(s.hint);
  client.MainForm.Operation[play_button::kPlay]->SetKeyHint("Enter");
}

}  // namespace jj
