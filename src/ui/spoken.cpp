/*
 * Turns the state of the table into the Chinese names and sentences that a screen reader or the
 * spoken mode gives out. NameButtons sets the fixed roles and names, while NameTableCard and
 * NameSeats rewrite theirs as the game goes on. The text functions build strings, which reach the
 * listener through Announce. Two fields of face.ui link the calls: shownCodes, filled by
 * NameTableCard and read by SeatText and LastRoundText, and playToBeat, which TurnAnnouncement
 * carries from one turn report to the next. A card whose control was not recorded in shownCodes is
 * left out of the spoken texts.
 */
#include "ui/spoken.h"

#include <bit>
#include <vector>

#include "cards/plays.h"
#include "protocol/card_names.h"
#include "protocol/messages.h"
#include "table/seat_texts.h"
#include "table/seats.h"
#include "ui/captions.h"
#include "ui/card_view.h"
#include "ui/keyboard_focus.h"
#include "ui/roles.h"
#include "ui/sound_settings.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// Where the other seats sit around the table, as a person says it.
constexpr std::string_view kSeatPlaces[4] = {kOwnSeatCalled, "左边", "对面", "右边"};

// Takes a mask with exactly one bit set and uses the bit's position as the index of the word: 8
// has bit 3 set and gives kDeclarations[3]. Zero, negative values, several bits at once (6) and
// bits past the table give an empty word, which callers take as nothing to say.
std::string_view DeclarationWord(int code) {
  if (code <= 0 || !std::has_single_bit(static_cast<unsigned>(code))) return {};
  const auto bit = static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(code)));
  return bit < captions::kDeclarations.size() ? captions::kDeclarations[bit] : std::string_view{};
}

// The first match wins: most controls are known by their name, the dialogs' buttons by their role.
// The at() calls throw when a role's index lies outside the caption table, so the role table and
// the captions have to grow together.
std::string_view ButtonWord(const ControlRole& r) {
  using namespace std::string_view_literals;
  if (r.control == "Operation"sv) return captions::kPlayButtons.at(static_cast<std::size_t>(r.index));
  if (r.control == "AnNiu"sv) return captions::kToolbar.at(static_cast<std::size_t>(r.index));
  if (r.control == "imgword1"sv) return captions::kCommonPhrases;
  if (r.control == "imgword2"sv) return captions::kQuickPhrases;
  if (r.control == "ImgMin"sv) return "最小化";
  if (r.control == "ImgClose"sv) return "关闭";
  if (r.role == "confirm_leave"sv) return captions::kLeave;
  if (r.role == "cancel_leave"sv || r.role == "notice_cancel"sv || r.role == "sound_cancel"sv) return captions::kCancel;
  if (r.role == "notice_ok"sv || r.role == "sound_ok"sv) return captions::kOk;
  if (r.role == "dismiss_rule_notice"sv) return captions::kUnderstood;
  if (r.control == "Command2"sv) return SoundSwitchName(r.index);
  // Takes any role that begins with "close", so a new role with that prefix reads as 关闭 unless a
  // line above catches it first.
  if (r.role.starts_with("close"sv)) return "关闭";
  return {};  // the declaration buttons are named by their prompt
}

}  // namespace

bool Listening(const TableFace& face) { return face.platform.announcer().Listening(); }

void Announce(TableFace& face, std::string_view text) {
  if (!text.empty()) face.platform.announcer().Announce(text);
}

// The order differs by direction so that the spoken mode itself can say both messages: the
// farewell goes out before it is switched off, the greeting after it is switched on.
void SetSpokenMode(TableFace& face, bool on) {
  Announcer& announcer = face.platform.announcer();
  if (!on) Announce(face, "朗读关闭");
  announcer.SetSpoken(on);
  if (on) Announce(face, "朗读开启");
  ShowSpokenSwitch(face);
}

// Every role is looked up in each form of that name, and a control that is not found is skipped.
void NameButtons(TableFace& face) {
  for (const ControlRole& r : kControlRoles) {
    for (Form* form : face.desktop.forms()) {
      if (form->name() != r.form) continue;
      if (Control* c = form->Find(r.control, r.index)) {
        c->SetAccessRole(AccessRole::kButton);
        c->SetAccessName(ButtonWord(r));
      }
    }
  }
  // Has to follow the loop, which names AnNiu controls by their toolbar word; here the continue
  // button gets the word it carries before the first round.
  NameContinueButton(face, true);
  // The questions and notices are read whole as they open; the rule notice must be heard at once.
  for (Form* dialog : {&face.frmExit.form, &face.VosSet.form, &face.Score.form, &face.Hero.form}) {
    dialog->SetAccessRole(FormRole::kDialog);
  }
  for (Form* alert : {&face.ChuPai.form, &face.frmOtherExit.form}) alert->SetAccessRole(FormRole::kAlert);
  face.ChuPai.form.SetAccessDescription(face.ChuPai.Label2->caption());
  // The list of quick phrases reads as what it holds.
  for (Control* list : face.huifu.List) list->SetAccessName(captions::kQuickPhrases);
  // The own cards are the hand's list's items from the start, also while they lie on the table.
  face.MainForm.HandList->SetAccessRole(AccessRole::kList);
  face.MainForm.HandList->SetAccessName(kHandListName);
  // Row 0 is the own seat. NameTableCard relies on this role, since it returns for seat 0 before
  // setting one.
  for (Control* card : face.MainForm.cardImage[0]) card->SetAccessRole(AccessRole::kCard);
  for (Control* alone : face.MainForm.Du) alone->SetAccessRole(AccessRole::kText);
  face.MainForm.Chat->SetAccessName("聊天");
  face.Talk.Text1->SetAccessName("聊天记录");
}

// Here the code is a plain index, not a bit of the mask as in DeclarationWord: the declaration
// that is 3 here is 8 there. A code outside the table clears the name instead of keeping the one
// from an earlier prompt.
void NameDeclarationButton(Control& button, int code, bool keysLive) {
  button.SetAccessRole(AccessRole::kButton);
  const bool known = code >= 0 && code < static_cast<int>(captions::kDeclarations.size());
  button.SetAccessName(known ? captions::kDeclarations[static_cast<std::size_t>(code)] : std::string_view{});
  button.SetKeyHint(keysLive ? DeclarationKey(code) : std::string_view{});
}

void NameContinueButton(TableFace& face, bool first) {
  face.MainForm.AnNiu[toolbar::kContinue]->SetAccessName(first ? captions::kStart
                                                               : captions::kToolbar[toolbar::kContinue]);
}

std::string ChosenCardName(std::string_view cardName) { return std::string(cardName) + "，" + std::string(kChosenWord); }

std::string HandCardName(CardCode code, bool chosen) {
  // Said as the keyboard reaches the card: a reader that knows no state of a list's item says it too.
  return chosen ? ChosenCardName(CardName(code)) : CardName(code);
}

// The choice is given twice, in the name and as a state, so this has to be called again whenever a
// card is raised or lowered; SetChosen alone would leave the old name.
void NameHandCard(Control& card, CardCode code, bool chosen) {
  card.SetAccessRole(AccessRole::kCard);
  card.SetAccessName(HandCardName(code, chosen));
  card.SetChosen(chosen);
}

void NameTableCard(TableFace& face, Control& card, int seat, CardCode code) {
  // Recorded before both returns below, for the own seat and also while nobody listens: the seat
  // and last-round texts can then name cards that were laid down before a listener came.
  face.ui.shownCodes[&card] = code;
  card.SetChosen(false);
  // The own card played keeps its place in the hand's list for the reader, out of it.
  if (seat == 0) return;
  card.SetAccessRole(AccessRole::kText);
  if (!Listening(face)) return;
  card.SetAccessName(SeatCalled(face, seat) + "出的 " + CardName(code));
}

// The own seat is 你 even when it has a nickname. Other seats fall back to their place, so seat 2
// without a nickname is 对面, and a number that is no seat gives an empty string.
std::string SeatCalled(const TableFace& face, int seat) {
  if (!IsSeat(seat)) return {};
  if (seat == 0) return std::string(kSeatPlaces[0]);
  const std::string& nickname = face.table.PlayerInfos[static_cast<std::size_t>(seat)].nickname;
  return nickname.empty() ? std::string(kSeatPlaces[seat]) : nickname;
}

namespace {

// The cards a seat's controls show, known by the controls that show them.
std::vector<CardCode> ShownCodes(const TableFace& face, std::span<Control* const> controls) {
  std::vector<CardCode> codes;
  for (const Control* c : controls) {
    // A hidden control may still have an entry from an earlier play, so only visible ones count as
    // lying on the table.
    if (!c->visible()) continue;
    const auto found = face.ui.shownCodes.find(c);
    if (found != face.ui.shownCodes.end()) codes.push_back(found->second);
  }
  return codes;
}

// The revealed key fives by a seat.
std::span<Control* const> RevealSlots(const TableFace& face, int seat) {
  const auto& m = face.MainForm;
  // liangCard holds the other seats only, so seat 1 is its row 0 and seat 3 its row 2.
  return seat == 0 ? std::span<Control* const>(m.keyCard) : std::span<Control* const>(m.liangCard[seat - 1]);
}

}  // namespace

// Builds one sentence from parts that are each left out when there is nothing to say, in a fixed
// order from the name to the cards on the table. The seat must be 0 to 3, as it indexes the arrays
// unchecked. An empty nickname means an empty seat and ends the text at once.
std::string SeatText(const TableFace& face, int r) {
  const auto at = static_cast<std::size_t>(r);
  const auto& m = face.MainForm;
  const PlayerRecord& record = face.table.Players[at];
  if (face.table.PlayerInfos[at].nickname.empty()) return std::string(kSeatPlaces[r]) + "：空座";
  // The coins and level as the seat's labels show them.
  std::string name(kSeatPlaces[r]);
  name += " " + face.table.PlayerInfos[at].nickname;
  for (const Control* label : {m.Cash[at], m.Level[at]}) {
    if (!label->caption().empty()) name += "，" + label->caption();
  }
  if (face.table.GameRunning) name += "，剩 " + std::to_string(record.handCount) + " 张";
  if (record.ready) name += "，" + std::string(captions::kReady);
  // Places 1 to 3 map to kPlaces[0] to kPlaces[2]; any other value says nothing.
  if (record.finishPlace >= 1 && record.finishPlace <= 3) {
    name += "，" + std::string(captions::kPlaces[static_cast<std::size_t>(record.finishPlace - 1)]);
  }
  if (m.Du[at]->visible()) name += "，" + std::string(kAloneWord);
  // The declarations made, as the details window marks them.
  std::string declared;
  // Column k of a seat's row belongs to heading k, so a visible mark is read out as the caption
  // above it.
  for (std::size_t k = 0; k < face.MingXi.rows[at].size(); ++k) {
    if (!face.MingXi.rows[at][k]->visible()) continue;
    declared += (declared.empty() ? "" : "、") + face.MingXi.heading[k]->caption();
  }
  if (!declared.empty()) name += "，" + std::string(kDeclaredWords) + declared;
  if (const auto fives = ShownCodes(face, RevealSlots(face, r)); !fives.empty()) name += "，亮出 " + CardNames(fives);
  const SeatCards& play = face.cards.TableCards[at];
  std::vector<Control*> lying;
  // The count comes from the game's records, so it is capped at the table's size; an image without
  // a control is skipped.
  for (int i = 0; i < play.count && i < kTableCardsMax; ++i) {
    if (Control* c = CardControl(face, r, play.images[static_cast<std::size_t>(i)])) lying.push_back(c);
  }
  if (const auto cards = ShownCodes(face, lying); !cards.empty()) name += "，桌上 " + CardNames(cards);
  return name;
}

// Rebuilds all four seats from the current state and does nothing while nobody listens. The names
// do not follow the game by themselves, so a change is heard only after the next call.
void NameSeats(TableFace& face) {
  if (!Listening(face)) return;
  for (int r = 0; r < 4; ++r) {
    const auto at = static_cast<std::size_t>(r);
    face.MainForm.Tou[at]->SetAccessRole(AccessRole::kSeat);
    face.MainForm.Tou[at]->SetAccessName(SeatText(face, r));
    // The mark of playing alone is found by itself too.
    Control& alone = *face.MainForm.Du[at];
    // A hidden mark gets an empty name, so that one from an earlier round does not linger.
    alone.SetAccessName(alone.visible() ? SeatCalled(face, r) + " " + std::string(kAloneWord) : std::string());
  }
}

std::string PlayText(std::string_view who, std::span<const CardCode> cards) { return PlayText(who, CardNames(cards)); }

std::string PlayText(std::string_view who, std::string_view cardNames) {
  return std::string(who) + "出 " + std::string(cardNames);
}

std::string PassText(std::string_view who) { return std::string(who) + "：过"; }

std::string TurnText(std::string_view who, bool own, bool freeLead, std::string_view toBeat) {
  if (!own) return "轮到" + std::string(who);
  // With no play known to beat, the turn is told as a free lead, since the other sentence would
  // end without its cards.
  if (freeLead || toBeat.empty()) return "轮到你出牌，随意出";
  return "轮到你出牌，要压过 " + std::string(toBeat);
}

std::string DeclarationText(std::string_view who, int code) {
  const std::string_view word = DeclarationWord(code);
  if (word.empty()) return {};
  return std::string(who) + "喊 " + std::string(word);
}

std::string RevealText(std::string_view who, std::span<const CardCode> cards) {
  return std::string(who) + "亮出 " + CardNames(cards);
}

std::string DealText(std::span<const CardCode> hand) { return DealText(CardNames(hand)); }

std::string DealText(std::string_view cardNames) { return "发牌，你的牌：" + std::string(cardNames); }

std::string PromptText(std::span<const int> codes) {
  std::string text = "请选择";
  bool first = true;
  for (int code : codes) {
    const std::string_view word = DeclarationWord(code);
    // Skipped before the separator is written, so the colon comes before the first word really
    // said. With codes 6 and 8 the 6 drops out and the text is 请选择： followed by the key and word
    // of index 3.
    if (word.empty()) continue;
    text += first ? "：" : "，";
    first = false;
    text += std::string(DeclarationKey(std::countr_zero(static_cast<unsigned>(code)))) + " " + std::string(word);
  }
  return text;
}

// Changes playToBeat as well as building the text, so the reports must pass through here in order.
// Say seat 1 plays and seats 2 and 3 pass: the passes leave playToBeat alone, and the last report
// tells the own seat to beat seat 1's cards.
std::string TurnAnnouncement(TableFace& face, const msg::Turn& p, int from, int next) {
  const auto& c = face.cards;
  std::string& toBeat = face.ui.playToBeat;
  // Comes before the play is stored; the other way round, a report that both clears the table and
  // carries cards would lose them.
  if (round_state::ClearsTable(p.state)) toBeat.clear();
  std::string text;
  if (p.count != 0) {
    const std::vector<CardCode> cards = PlayedCards(p);
    text = PlayText(SeatCalled(face, from), cards);
    toBeat = CardNames(cards);
  } else if (c.GameMessageCount != 1) {
    text = PassText(SeatCalled(face, from));
  }
  // From kOver on there is no next turn to tell, so the text ends with the play or pass.
  if (p.state >= round_state::kOver) return text;
  const bool own = next == 0 && LocalSeatActs(face.table);
  if (own && c.FreeLead) toBeat.clear();
  if (!text.empty()) text += "。";
  text += TurnText(SeatCalled(face, next), own, c.FreeLead, toBeat);
  return text;
}

std::string ClockText(int seconds) { return "还剩 " + std::to_string(seconds) + " 秒"; }

std::string HintText(std::span<const CardCode> raised) {
  return raised.empty() ? HintText("没有可出的牌") : HintText(CardNames(raised));
}

std::string HintText(std::string_view cardNames) { return "提示：" + std::string(cardNames); }

// Joins the seats' plays with ；, starting at the own seat, and says 没有 when no seat has a card to
// name.
std::string LastRoundText(const TableFace& face) {
  std::string text = "上一轮：";
  bool any = false;
  for (int seat = 0; seat < 4; ++seat) {
    const SeatCards& shown = face.cards.LastRoundCards[static_cast<std::size_t>(seat)];
    std::vector<CardCode> codes;
    for (int i = 0; i < shown.count && i < kTableCardsMax; ++i) {
      const Control* card = CardControl(face, seat, shown.images[static_cast<std::size_t>(i)]);
      // Looks the code up directly instead of through ShownCodes, so cards whose controls are
      // hidden by now are still named.
      const auto found = card ? face.ui.shownCodes.find(card) : face.ui.shownCodes.end();
      if (found != face.ui.shownCodes.end()) codes.push_back(found->second);
    }
    if (codes.empty()) continue;
    text += any ? "；" : "";
    text += PlayText(SeatCalled(face, seat), codes);
    any = true;
  }
  return any ? text : text + "没有";
}

std::string HandText(std::span<const CardCode> hand, std::span<const CardCode> chosen) {
  std::string text = "你的牌：" + CardNames(hand);
  if (!chosen.empty()) text += "。" + std::string(kChosenWord) + "：" + CardNames(chosen);
  return text;
}

std::string SortText(std::span<const CardCode> hand) { return "排序：" + CardNames(hand); }

}  // namespace jj
