/*
 * Describes the two result boards as constant tables and handles their windows. Each row of kScore
 * and kHero gives a control's name, kind, place and look and the member that receives it; Table
 * hands the rows out. CreateResultsForms must come before the functions that touch the controls,
 * because the control pointers start as null and are used without a test. The remaining functions
 * show, hide, drag, align or empty what was created.
 */
#include "ui/results_forms.h"

#include <array>
#include <string>

#include "table/seats.h"
#include "ui/dialogs.h"
#include "ui/picture_ids.h"
#include "ui/table_face.h"

namespace jj {

namespace {

using enum ControlKind;
using S = ScoreForm;
using H = HeroForm;

constexpr std::uint32_t kTitleText = 0x7A3A10;

// Score board geometry: one column per seat.
constexpr double kScoreWidth = 620;
constexpr double kScoreHeight = 600;
// Four columns of 150 starting at 10 end at 610, inside the width of 620. Changing the step means
// checking the board width too.
constexpr double kScoreColumn = 150;
constexpr double kScoreLeft = 10;
constexpr double kDetailTop = 112;
constexpr double kDetailHeight = 420;
// Comes to 112 + 420 + 8 = 540. With its height of 44 the final list ends at 584, which leaves 16
// below it on the board.
constexpr double kFinalTop = kDetailTop + kDetailHeight + 8;
constexpr double kFinalHeight = 44;

// Table history geometry: the round numbers, then one column per seat.
constexpr double kHeroWidth = 480;
constexpr double kHeroHeight = 420;
constexpr double kNumLeft = 10;
constexpr double kNumWidth = 74;
constexpr double kGradeLeft = 90;
// Four columns of 96 from 90 end at 474, just inside the width of 480.
constexpr double kGradeColumn = 96;
constexpr double kGradeTop = 112;
constexpr double kGradeHeight = 250;
// Comes to 112 + 250 + 12 = 374, so totals 20 high end at 394 on a board 420 high.
constexpr double kTotalTop = kGradeTop + kGradeHeight + 12;

// Portraits are centred on the visible column, which is narrower than the step. On the score board
// the gap is 10, so half of it is taken off: (150 - 54) / 2 - 5 = 43. On the history the gap is 6,
// giving (96 - 54) / 2 - 3 = 18.
constexpr double kPortraitWidth = 54;
constexpr double kPortraitHeight = 48;

constexpr Look kName{.color = kDialogText, .fontSize = 10, .align = Align::kCenter};
constexpr Look kList{.color = kBlack, .backColor = kListBack};
constexpr Look kNumbers{.color = kBlack, .backColor = kListBack, .align = Align::kRight};
constexpr Look kClose{.stretch = true, .cursor = Cursor::kHand};

// Both boards are dragged by a press anywhere, so they need no title bar and show their caption themselves.
// clang-format off
constexpr ControlRow<S> kScore[] = {
    {"Caption", kSingle, kLabel, kOnForm, At(0, 6, kScoreWidth, 22), kNoPicture, kShown,
     {.caption = "战绩板", .color = kTitleText, .fontSize = 12, .bold = true, .align = Align::kCenter}, nullptr},
    // Per seat: the portrait, the name, the detail lines (State(s)) and the final line (State(s + 4)).
    {"Tou", Array(4), kImage, kOnForm,
     Stepped(kScoreLeft + (kScoreColumn - kPortraitWidth) / 2 - 5, 34, kPortraitWidth, kPortraitHeight,
             kScoreColumn, 0),
     kNoPicture, kShown, {.stretch = true}, Into<&S::Tou>, kInterleaved},
    {"ID", Array(4), kLabel, kOnForm, Stepped(kScoreLeft, 86, kScoreColumn - 10, 20, kScoreColumn, 0), kNoPicture,
     kShown, kName, Into<&S::ID>, kInterleaved},
    {"State", Elements(0, 4), kListBox, kOnForm,
     Stepped(kScoreLeft, kDetailTop, kScoreColumn - 10, kDetailHeight, kScoreColumn, 0), kNoPicture, kShown, kList,
     Into<&S::State>, kInterleaved},
    {"State", Elements(4, 4), kListBox, kOnForm,
     Stepped(kScoreLeft, kFinalTop, kScoreColumn - 10, kFinalHeight, kScoreColumn, 0), kNoPicture, kShown, kList,
     Into<&S::State>, kInterleaved},
    {"Image1", kSingle, kImage, kOnForm, At(kScoreWidth - 30, 6, 22, 18), kPictureCloseNormal, kShown, kClose,
     Into<&S::Image1>},
};

// Num and Grade share top, height and look, so that line n of each list stands at the same level.
// Rows ending in nullptr are fixed texts that no member of the form refers to.
constexpr ControlRow<H> kHero[] = {
    {"Caption", kSingle, kLabel, kOnForm, At(0, 6, kHeroWidth, 22), kNoPicture, kShown,
     {.caption = "英雄榜", .color = kTitleText, .fontSize = 12, .bold = true, .align = Align::kCenter}, nullptr},
    {"Label1", kSingle, kLabel, kOnForm, At(kNumLeft, 86, kNumWidth, 20), kNoPicture, kShown,
     {.caption = "局数", .color = kDialogText, .fontSize = 10, .align = Align::kCenter}, nullptr},
    {"Num", kSingle, kListBox, kOnForm, At(kNumLeft, kGradeTop, kNumWidth, kGradeHeight), kNoPicture, kShown,
     kNumbers, Into<&H::Num>},
    {"Label2", kSingle, kLabel, kOnForm, At(kNumLeft, kTotalTop, kNumWidth, 20), kNoPicture, kShown,
     {.caption = "总计", .color = kDialogText, .fontSize = 10, .align = Align::kCenter}, nullptr},
    // Per seat: the portrait, the name, one line per round (Grade) and the running total (sunScore).
    {"Tou", Array(4), kImage, kOnForm,
     Stepped(kGradeLeft + (kGradeColumn - kPortraitWidth) / 2 - 3, 34, kPortraitWidth, kPortraitHeight, kGradeColumn,
             0),
     kNoPicture, kShown, {.stretch = true}, Into<&H::Tou>, kInterleaved},
    {"ID", Array(4), kLabel, kOnForm, Stepped(kGradeLeft, 86, kGradeColumn - 6, 20, kGradeColumn, 0), kNoPicture,
     kShown, kName, Into<&H::ID>, kInterleaved},
    {"Grade", Array(4), kListBox, kOnForm,
     Stepped(kGradeLeft, kGradeTop, kGradeColumn - 6, kGradeHeight, kGradeColumn, 0), kNoPicture, kShown, kNumbers,
     Into<&H::Grade>, kInterleaved},
    {"sunScore", Array(4), kLabel, kOnForm, Stepped(kGradeLeft, kTotalTop, kGradeColumn - 6, 20, kGradeColumn, 0),
     kNoPicture, kShown, {.color = 0xC00000, .fontSize = 10, .bold = true, .align = Align::kCenter},
     Into<&H::sunScore>, kInterleaved},
    {"Image1", kSingle, kImage, kOnForm, At(kHeroWidth - 30, 6, 22, 18), kPictureCloseNormal, kShown, kClose,
     Into<&H::Image1>},
};
// clang-format on

void CreateBoard(auto& board, const char* caption, double width, double height) {
  CreateDialog(board, caption, width, height);
  board.form.SetBorderless(true);
}

void StartDrag(Form& form, const MouseEvent& e) {
  // Other buttons do nothing, so only a left press moves the board.
  if (e.button == kLeftButton) form.StartSystemMove();
}

// The history's lists, which scroll and choose together.
std::array<Control*, 5> HistoryColumns(const HeroForm& h) {
  // Num belongs in the set: the round numbers have to follow every selection and scroll of the
  // grades.
  return {h.Num, h.Grade[0], h.Grade[1], h.Grade[2], h.Grade[3]};
}

// Gives every other history list the line and the scroll position of the one the user clicked.
void KeepColumnsTogether(TableFace& client, const Control& clicked) {
  for (Control* list : HistoryColumns(client.Hero)) {
    // The clicked list is the source of both values and is left as it is.
    if (list == &clicked) continue;
    list->SetListIndex(clicked.listIndex());
    // Set after the selection, so that the clicked list's scroll position is the one that stands
    // even if choosing a line scrolled the list.
    list->SetTopIndex(clicked.topIndex());
  }
}

}  // namespace

FormTable<ScoreForm> ScoreForm::Table() { return kScore; }
FormTable<HeroForm> HeroForm::Table() { return kHero; }

void CreateResultsForms(ScoreForm& score, HeroForm& hero) {
  CreateBoard(score, "战绩板", kScoreWidth, kScoreHeight);
  CreateBoard(hero, "英雄榜", kHeroWidth, kHeroHeight);
}

void Score_MouseDown(TableFace& client, const MouseEvent& e) { StartDrag(client.Score.form, e); }
// Hiding keeps the controls and their contents, so ShowScoreBoard can bring the same result back.
void Score_Image1_Click(TableFace& client) { client.Score.form.Hide(); }
void Hero_MouseDown(TableFace& client, const MouseEvent& e) { StartDrag(client.Hero.form, e); }
void Hero_Image1_Click(TableFace& client) { client.Hero.form.Hide(); }
void Hero_Num_Click(TableFace& client) { KeepColumnsTogether(client, *client.Hero.Num); }
// The checked at() throws for an index outside 0 to 3 instead of reading past the four columns.
void Hero_Grade_Click(TableFace& client, int index) { KeepColumnsTogether(client, *client.Hero.Grade.at(index)); }

void ShowScoreBoard(TableFace& client) {
  Form& form = client.Score.form;
  // Centred when it first opens; afterwards it stays where the player dragged it.
  if (!form.loaded()) form.CenterOver(client.MainForm.form);
  form.Show();
}

void ShowTableHistory(TableFace& client) {
  Form& form = client.Hero.form;
  // Puts the window back to its normal state first, so it does not reopen in whatever state it was
  // left.
  form.SetWindowState(WindowState::kNormal);
  if (!form.loaded()) form.CenterOver(client.MainForm.form);
  // Num scrolls with the columns, or its round numbers would stand beside other rounds' scores.
  for (Control* column : HistoryColumns(client.Hero)) {
    // An empty list has no last line to scroll to, as after ClearTableHistory.
    if (!column->items().empty()) column->ScrollToEnd();
  }
  form.Show();
}

void ToggleTableHistory(TableFace& client) {
  if (client.Hero.form.visible()) {
    client.Hero.form.Hide();
  } else {
    ShowTableHistory(client);
  }
  // Sent to the plug-in after hiding as well as after showing, with the same value.
  client.plugin.SetBankState(2);
}

void ClearSeatOnResults(TableFace& client, int seat) {
  // The seat indexes arrays of four below, so anything that is not a seat is dropped before it can
  // reach them.
  if (!IsSeat(seat)) return;
  // Both ID arrays have the same type, which lets one loop empty the name on each board.
  for (auto* form : {&client.Score.ID, &client.Hero.ID}) (*form)[seat]->SetCaption("");
  client.Score.Tou[seat]->SetPicture(kNoPicture);
  client.Hero.Tou[seat]->SetPicture(kNoPicture);
}

// Empties the visible lines together with the numbers behind them. If the totals or the round
// count stayed, the next round would carry on from the old table beside an empty history. The
// score board of the last round is not touched.
void ClearTableHistory(TableFace& client) {
  auto& hero = client.Hero;
  hero.Num->ClearItems();
  for (int i = 0; i < 4; ++i) {
    hero.Grade[i]->ClearItems();
    hero.sunScore[i]->SetCaption("");
  }
  client.table.SessionTotals.fill(0);
  client.seating.RoundCounter = 0;
}

}  // namespace jj
