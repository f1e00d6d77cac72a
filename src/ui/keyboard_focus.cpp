#include "ui/keyboard_focus.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ui/card_view.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// The keys that reach a button wherever the keyboard is on the table, with what its corner shows.
struct Shortcut {
  int key;
  std::string_view hint;
  // A function rather than a pointer, because the controls exist only at run time while the table
  // is constexpr.
  Control* (*target)(MainFormControls&);
};
constexpr Shortcut kShortcuts[] = {
    {'P', "P", [](MainFormControls& m) { return m.Operation[play_button::kPass]; }},
    {'H', "H", [](MainFormControls& m) { return m.Operation[play_button::kHint]; }},
    {'S', "S", [](MainFormControls& m) { return m.Operation[play_button::kSort]; }},
    {'L', "L", [](MainFormControls& m) { return m.Operation[play_button::kLastRound]; }},
    {'R', "R", [](MainFormControls& m) { return m.Operation[play_button::kRestore]; }},
    {'N', "N", [](MainFormControls& m) { return m.AnNiu[toolbar::kContinue]; }},
};

// The declaration codes of 过 and 投降; every other declaration is the one a prompt offers besides them.
constexpr int kPassCode = 0;
constexpr int kSurrenderCode = 3;

// The order in which NextKeyGroup walks; kNone is absent, so GroupPosition gives -1 for it.
constexpr std::array kGroups = {KeyGroup::kHand, KeyGroup::kButtons, KeyGroup::kSeats, KeyGroup::kToolbar,
                                KeyGroup::kChat};

int GroupPosition(KeyGroup group) {
  const auto it = std::find(kGroups.begin(), kGroups.end(), group);
  return it == kGroups.end() ? -1 : static_cast<int>(it - kGroups.begin());
}

}  // namespace

// Walks up through the containers, so a button inside a hidden or disabled one is unusable
// whatever its own state; null gives false.
bool Usable(const Control* c) {
  for (const Control* p = c; p; p = p->container()) {
    if (!p->visible() || !p->enabled()) return false;
  }
  return c != nullptr;
}

// The order built here is what keyIndex counts in. A list can come back empty, except the chat's,
// which always holds one control.
std::vector<Control*> KeyGroupMembers(TableFace& face, KeyGroup group) {
  auto& m = face.MainForm;
  std::vector<Control*> members;
  switch (group) {
    case KeyGroup::kHand:
      for (int k = 0; k < face.table.Players[0].handCount; ++k) {
        Control* card = OwnCardControl(face, k);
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
        if (!face.table.PlayerInfos[static_cast<std::size_t>(r)].nickname.empty()) {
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

// A marked control still in the list is found even if its index moved; otherwise the old index is
// clamped, so index 5 with four members left gives 3. An empty list gives 0, which is then no
// valid subscript.
int KeyMemberIndex(const TableFace& face, const std::vector<Control*>& members) {
  const auto it = std::find(members.begin(), members.end(), face.ui.keyMarked);
  if (it != members.end()) return static_cast<int>(it - members.begin());
  return std::clamp(face.ui.keyIndex, 0, std::max(0, static_cast<int>(members.size()) - 1));
}

void MarkKeyboard(TableFace& face, Control* c) {
  auto& ui = face.ui;
  if (ui.keyMarked && ui.keyMarked != c) ui.keyMarked->SetFocusMark(false);
  ui.keyMarked = c;
  if (c) {
    c->SetFocusMark(true);
    // A player at the keyboard sees the buttons' keys.
    face.MainForm.form.SetKeyHintsShown(true);
  }
}

namespace {

// A window over the table has the keyboard, and the mark with it.
bool DialogHasMark(const TableFace& face) {
  const Control* marked = face.ui.keyMarked;
  return marked && &marked->form() != &face.MainForm.form && marked->form().visible() && Usable(marked);
}

// Puts the keyboard on a member of the group's members as just found, so that they are not found twice.
void FocusAmong(TableFace& face, KeyGroup group, const std::vector<Control*>& members, int index) {
  if (members.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(members.size()) - 1);
  face.ui.keyGroup = group;
  face.ui.keyIndex = index;
  Control* c = members[static_cast<std::size_t>(index)];
  // The table's place changes under a dialog; the mark stays where the keyboard is, in the dialog.
  if (!DialogHasMark(face)) MarkKeyboard(face, group == KeyGroup::kChat ? nullptr : c);
  face.MainForm.form.SetFocus(c);
}

}  // namespace

void FocusKeyMember(TableFace& face, KeyGroup group, int index) {
  FocusAmong(face, group, KeyGroupMembers(face, group), index);
}

void NextKeyGroup(TableFace& face, int step) {
  const int count = static_cast<int>(kGroups.size());
  int at = GroupPosition(face.ui.keyGroup);
  // With five groups, 4 steps forward to 0, the hand, and 0 steps back to 4, the chat.
  if (at < 0) at = step > 0 ? count - 1 : 0;  // from nowhere: forward starts at the hand
  for (int i = 0; i < count; ++i) {
    // Adding count keeps the sum from going negative for a step of -1; the last of the five tries
    // is the starting group itself.
    at = (at + step + count) % count;
    const KeyGroup group = kGroups[static_cast<std::size_t>(at)];
    const std::vector<Control*> members = KeyGroupMembers(face, group);
    if (!members.empty()) {
      FocusAmong(face, group, members, group == KeyGroup::kHand ? face.ui.keyIndex : 0);
      return;
    }
  }
}

void KeepKeyboardPlace(TableFace& face) {
  auto& ui = face.ui;
  if (ui.keyGroup == KeyGroup::kNone || ui.keyGroup == KeyGroup::kChat) return;
  // A line being typed is never interrupted.
  if (face.MainForm.form.focus() == face.MainForm.Chat) {
    DropKeyboardMark(face);
    return;
  }
  const std::vector<Control*> members = KeyGroupMembers(face, ui.keyGroup);
  if (members.empty() && ui.keyGroup == KeyGroup::kHand) {
    // The hand is out: the seats follow the game on, the own first, which says its place.
    const std::vector<Control*> seats = KeyGroupMembers(face, KeyGroup::kSeats);
    if (!seats.empty()) {
      FocusAmong(face, KeyGroup::kSeats, seats, 0);
      return;
    }
  }
  if (!members.empty()) {
    const int at = KeyMemberIndex(face, members);
    Control* place = members[static_cast<std::size_t>(at)];
    if (place != ui.keyMarked || face.MainForm.form.focus() != place) {
      FocusAmong(face, ui.keyGroup, members, at);
    }
    return;
  }
  NextKeyGroup(face, 1);
}

// keyIndex stays, so a later NextKeyGroup that lands on the hand starts from it, clamped to the
// cards then shown.
void DropKeyboardMark(TableFace& face) {
  MarkKeyboard(face, nullptr);
  face.ui.keyGroup = KeyGroup::kNone;
  face.MainForm.form.SetKeyHintsShown(false);
}

bool AtKeyboard(const TableFace& face) { return face.ui.keyGroup != KeyGroup::kNone; }

std::string_view DeclarationKey(int code) {
  if (code == kPassCode) return "P";
  if (code == kSurrenderCode) return "T";
  return code > 0 && code <= 9 ? "1" : std::string_view{};
}

Control* DeclarationButtonOfKey(TableFace& face, int keyCode) {
  const auto& buttons = face.MainForm.btnJiaofen;
  for (std::size_t i = 0; i < buttons.size() && i < face.cards.ButtonCodes.size(); ++i) {
    const std::string_view key = DeclarationKey(face.cards.ButtonCodes[i]);
    if (Usable(buttons[i]) && key.size() == 1 && key[0] == keyCode) return buttons[i];
  }
  return nullptr;
}

bool IsDeclarationButton(const TableFace& face, const Control* c) {
  const auto& buttons = face.MainForm.btnJiaofen;
  return c && std::find(buttons.begin(), buttons.end(), c) != buttons.end();
}

Control* ShortcutTarget(TableFace& face, int keyCode) {
  // A prompt's button first: its 过 takes the pass key while no turn's 过 shows.
  if (Control* button = DeclarationButtonOfKey(face, keyCode)) return button;
  for (const Shortcut& s : kShortcuts) {
    if (s.key == keyCode) return s.target(face.MainForm);
  }
  return nullptr;
}

// The controls must have been created first, since each target is dereferenced.
void NameKeys(TableFace& face) {
  for (const Shortcut& s : kShortcuts) s.target(face.MainForm)->SetKeyHint(s.hint);
  face.MainForm.Operation[play_button::kPlay]->SetKeyHint("Enter");
}

std::vector<Control*> DialogRing(Form& dialog) {
  std::vector<Control*> ring;
  for (Control* c : dialog.zOrder()) {
    if (!Usable(c)) continue;
    // A list that chooses, and one of lines to read.
    const bool list = c->kind() == ControlKind::kListBox && (c->onDblClick || !c->items().empty());
    if (c->accessRole() == AccessRole::kButton || list) {
      ring.push_back(c);
    }
  }
  std::stable_sort(ring.begin(), ring.end(), [](const Control* a, const Control* b) {
    return a->top() + 10 < b->top() || (a->top() < b->top() + 10 && a->left() < b->left());
  });
  return ring;
}

}  // namespace jj
