/*
 * Writes a finished round into the score board's and history's lists, and composes the spoken
 * summary. ClearScoreBoard comes first, since StartScoreBoard appends to the lists without
 * emptying them. Each seat's column is a plain list, so rows line up across seats because blank
 * lines stand in for whatever does not apply to a seat. ShowSeatResult also stores each seat's
 * reading in ui.spokenResults, which StartScoreBoard empties and ResultsAnnouncement joins, so the
 * announcement must come after the seats are shown.
 */
#include "ui/results_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/codepage.h"
#include "protocol/messages.h"
#include "table/seat_texts.h"
#include "table/seats.h"
#include "ui/pictures.h"
#include "ui/spoken.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// One per flag byte of the record.
constexpr const char* kFlagLines[8] = {"天宣 ×4", "天踹 ×4", "独 ×10", "宣 ×2", "揪 ×2", "踹 ×2", "反踹 ×2", "天揪 ×4"};
// The lines that belong to sides, and so say nothing once a player went alone.
constexpr bool kSideFlag[8] = {true, true, false, true, true, false, false, true};
// Eight decimal digits are enough for the largest colour accepted, 0xFFFFFF = 16777215.
constexpr std::size_t kColorDigits = 8;

// A total line: a loss shows its magnitude after "- ", a zero neither sign.
std::string TotalLine(double magnitude, bool won) {
  // SpokenResult recognises totals by the 总分 prefix, so both branches must keep it.
  if (won) return "总分：" + CoinCaption(magnitude);
  return (magnitude != 0 ? "总分：- " : "总分： ") + CoinCaption(magnitude);
}

std::string Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(line.substr(first, line.find_last_not_of(' ') - first + 1));
}

// A seat's lines of the board as far as they go, read out: what they show but the base stake, said
// once, and the totals, of which the final score alone is said, the same way for every seat.
std::string SpokenResult(const Control& lines, const SeatResult& r, std::string_view outcome) {
  std::string text;
  for (const std::string& line : lines.items()) {
    const std::string shown = Trimmed(line);
    if (shown.empty() || shown.starts_with("房间底金") || shown.starts_with("总分") || shown.starts_with("---")) continue;
    if (shown == outcome) continue;  // said once, before the seats
    text += (text.empty() ? "" : "，") + shown;
  }
  // A lost result is stored as a magnitude: 30 becomes -30 here and is read as a minus and 30,
  // while a lost 0 gets no minus.
  const double score = r.won ? r.finalScore : -r.result;
  text += (text.empty() ? "" : "，") + std::string(kFinalScoreWord) + (score < 0 ? "-" : "") + CoinCaption(std::abs(score));
  return text;
}

std::string PaddedRound(int round) {
  std::string text = std::to_string(round);
  // Round 7 gets eleven leading spaces. The size test keeps the unsigned subtraction from
  // wrapping.
  if (text.size() < 12) text.insert(0, 12 - text.size(), ' ');
  return text;
}

}  // namespace

void ClearScoreBoard(TableFace& face) {
  for (Control* list : face.Score.State) list->ClearItems();
}

void StartScoreBoard(TableFace& face, int baseStake) {
  auto& m = face.MainForm;
  for (Control* c : m.shanImage) c->SetVisible(false);
  for (Control* c : m.first) c->SetVisible(false);
  for (Control* c : m.Du) c->SetVisible(false);
  for (int s = 0; s < 4; ++s) face.Score.State[s]->AddItem("房间底金：" + std::to_string(baseStake) + "金币");
  for (std::string& spoken : face.ui.spokenResults) spoken.clear();
}

void ShowSeatResult(TableFace& face, const msg::RoundEnd& p, const SideLine& sides, int s, const SeatResult& r) {
  const auto& t = face.table;
  Control& lines = *face.Score.State[s];
  Control& final = *face.Score.State[s + 4];
  const bool alone = t.LoneDeclared;
  const auto [a, b] = t.KeyFiveHolders;

  // A lone declaration dissolves the sides, so neither holder is labelled then.
  const bool keySide = !alone && (s == a || s == b);
  for (const char* line : {"", keySide ? "    锦九方" : "", ""}) lines.AddItem(line);
  const int place = p.place;
  lines.AddItem(place == 1 ? " 贡 " : "第 " + std::to_string(place) + " 名");
  lines.AddItem("");
  // Each flag takes a row even when unset, keeping later rows level. With a lone player, flags[3]
  // leaves a blank instead of 宣 ×2. kColumns must not exceed the eight entries of kFlagLines and
  // kSideFlag.
  for (int k = 0; k < decl::kColumns; ++k) {
    const bool shown = p.flags[static_cast<std::size_t>(k)] != 0 && !(alone && kSideFlag[k]);
    lines.AddItem(shown ? kFlagLines[k] : "");
  }
  if (sides.text) lines.AddItem(sides.members[s] ? sides.text : "");
  // Equal holders mean one seat has both key fives; IsSeat keeps two equal non-seat values from
  // counting as that.
  lines.AddItem(!alone && IsSeat(a) && a == b ? "双锦九 ×3" : "");
  lines.AddItem("本局倍数：" + std::to_string(p.multiplier));
  lines.AddItem("");
  if (t.WealthMultiplier != 0) {
    const std::string v = Decimal(static_cast<double>(p.subtotal));
    // The subtotal's sign travels separately: 1 is a gain, 2 a loss, and any other value prints 0
    // whatever the amount.
    switch (p.subtotalSign) {
      case 1: lines.AddItem("小计： " + v + "金币"); break;
      case 2: lines.AddItem("小计：-" + v + "金币"); break;
      default: lines.AddItem("小计：0"); break;
    }
    lines.AddItem("财富加倍 ×" + face.MainForm.lbwealth->caption());
  }
  lines.AddItem(p.capped == 1 ? "封顶" : "");

  if (r.total == 0) lines.AddItem(" 平局 ");
  lines.AddItem(TotalLine(r.total, r.won));
  lines.AddItem("-----------");

  // Taken before the round note goes in; ResultsAnnouncement says that note once for the whole
  // table.
  face.ui.spokenResults[static_cast<std::size_t>(s)] = SpokenResult(lines, r, Trimmed(t.RoundNoteText));

  Control& grade = *face.Hero.Grade[s];
  if (r.won) {
    for (std::string_view line : {std::string_view(), std::string_view(t.RoundNoteText), std::string_view()}) {
      lines.AddItem(line);
    }
    lines.AddItem(TotalLine(r.result, true));
    final.AddItem("最终分：" + CoinCaption(r.finalScore));
    grade.AddItem(Decimal(r.finalScore));
  } else {
    // Three blanks match the winner's blank, note and blank, so the closing totals share a row.
    for (int k = 0; k < 3; ++k) lines.AddItem("");
    const std::string text = TotalLine(r.result, false);
    lines.AddItem(text);
    final.AddItem(text);
    grade.AddItem(r.result != 0 ? "-" + Decimal(r.result) : Decimal(r.result));
  }
  // SessionTotals is read, not updated, here: it must already include this round for the running
  // total to agree with the new history line.
  face.Hero.sunScore[s]->SetCaption(Decimal(t.SessionTotals[s]));

  auto& m = face.MainForm;
  const int level = p.level;
  // A level outside 1 to 40 leaves the previous caption standing.
  if (level >= 1 && level <= 40) {
    m.Level[s]->SetCaption(LevelName(level));
    m.form.BringToFront(*m.Level[s]);
  }
  m.Cash[s]->SetCaption(Decimal(t.PlayerInfos[s].coins) +
                        (p.purse == wire::round_end::kGoldBars ? "金条" : "金币"));
}

// Splits the text at bars; each piece is a caption followed by eight colour digits, so AB00000255
// shows AB with colour 255. Returns the rows added including the closing blank, hence 1 for empty
// input, which is the count EvenPropLines expects.
int AddPropLines(TableFace& face, int s, std::string_view rest) {
  Control& lines = *face.Score.State[s];
  lines.SetForeColor(kBlack);
  int added = 0;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    const std::string_view piece = rest.substr(0, bar);
    // Advancing before the checks lets a skipped piece use continue without looping forever. A
    // trailing bar adds no piece.
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    const std::size_t length = codepage::Length(piece);
    if (length < kColorDigits) continue;
    const std::string text = codepage::Left(piece, length - kColorDigits);
    // The cut is made at the caption's byte size, because codepage lengths need not equal UTF-8
    // byte offsets.
    const std::string_view digits = piece.substr(text.size());
    std::uint32_t color = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), color);
    // All eight characters must parse as a number within range; otherwise the caption is still
    // added and the current colour stays.
    if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && color <= 0xFFFFFF) {
      lines.SetForeColor(color);
    }
    lines.AddItem(text);
    ++added;
  }
  lines.AddItem("");
  return added + 1;
}

// Run after all four seats' prop lines and before further rows: counts 3, 1, 1, 2 add 0, 2, 2, 1
// blanks.
void EvenPropLines(TableFace& face, const std::array<int, 4>& added) {
  const int most = *std::max_element(added.begin(), added.end());
  for (int s = 0; s < 4; ++s) {
    for (int k = added[s]; k < most; ++k) face.Score.State[s]->AddItem("");
  }
}

void ShowBoardSeats(TableFace& face, int round) {
  auto& score = face.Score;
  // Call once per round, to pair this number with the one line ShowSeatResult adds to each Grade
  // list.
  face.Hero.Num->AddItem(PaddedRound(round));
  for (int s = 0; s < 4; ++s) {
    score.ID[s]->SetCaption(face.table.PlayerInfos[s].nickname);
    const std::string& portrait = face.seating.seatPortraits[s].portrait;
    if (!portrait.empty()) {
      // Clamping keeps the index within the 20 portraits: 25 becomes 19, and text that is not a
      // number becomes 0.
      const int n = std::clamp(std::atoi(portrait.c_str()), 0, 19);
      LoadResourcePicture(face, face.ui.pictures.PortraitPictures[static_cast<std::size_t>(n)], *score.Tou[s]);
    }
  }
}

std::string ResultsAnnouncement(const TableFace& face, bool ownWon) {
  std::string text = ownWon ? "本局结束，你赢了" : "本局结束，你输了";
  // How the game ended: 独胜, 双锦九负, a capture.
  const std::string outcome = Trimmed(face.table.RoundNoteText);
  if (!outcome.empty()) text += "，" + outcome;
  if (face.table.RoomBaseStake > 0) text += "。房间底金：" + std::to_string(face.table.RoomBaseStake) + "金币";
  for (int s = 0; s < 4; ++s) {
    const std::string& spoken = face.ui.spokenResults[static_cast<std::size_t>(s)];
    // A shown seat's reading always contains its score, so an empty one means the seat was not
    // shown since StartScoreBoard.
    if (!spoken.empty()) text += "。" + SeatCalled(face, s) + "：" + spoken;
  }
  return text + "。按 N 继续";
}

}  // namespace jj
