/*
 * Empties the table in two separate steps that do not call each other. ClearTableFace takes away
 * what one game left and resets the places the next deal starts from, while ClearSessionFace wipes
 * the people, results, messages and dialogs. The card controls are touched only by the first, the
 * chat history's lines only by the second.
 */
#include "ui/clear_view.h"

#include <cmath>

#include "ui/card_view.h"
#include "ui/clock_view.h"
#include "ui/layout.h"
#include "ui/notice_view.h"
#include "ui/props_view.h"
#include "ui/results_forms.h"
#include "ui/results_view.h"
#include "ui/table_face.h"
#include "ui/web_panels.h"

namespace jj {

void ClearTableFace(TableFace& face) {
  auto& m = face.MainForm;
  for (auto* c : m.Speak) c->SetVisible(false);
  face.Talk.form.Hide();
  ResetSeatGeometry(face);
  // The height at which ShowDealtCard lays the own cards, rounded to a whole pixel: a scale of
  // 0.75 gives 423.75, kept as 424.
  face.ui.HandBaseY = static_cast<int>(std::lround(565 * face.ui.ScaleY));
  for (int k = 0; k < 10; ++k) {
    m.cardImage[0][k]->SetVisible(false);
    // Only the own cards are enabled again; the other seats' cards are just hidden.
    m.cardImage[0][k]->SetEnabled(true);
    for (int seat = 1; seat < 4; ++seat) m.cardImage[seat][k]->SetVisible(false);
  }
  for (auto* c : m.shanImage) c->SetVisible(false);
  PlaceRevealPictures(face);
  for (auto* c : m.Operation) c->SetVisible(false);
  HideClock(face);
  for (auto* c : m.first) c->SetVisible(false);
  for (auto* c : m.img_dizhu) c->SetVisible(false);
  face.ui.lastSpeakingSeat = -1;
  face.ui.ReconnectAttempts = 0;
  face.ui.reconnectCountdown = 0;
  face.MingXi.Clear();
  for (auto* c : m.Du) c->SetVisible(false);
  ShowBankButton(face);
  for (auto* c : m.lbfont) c->SetVisible(false);
  SetWealthLabelVisible(face, false);
  // Runs after the own cards are hidden: ListHand takes only visible cards, so the list comes out
  // empty even if the hand record still holds some.
  ListHand(face);
}

void ClearSessionFace(TableFace& face) {
  auto& m = face.MainForm;
  for (auto* list : m.Sysmsg) list->ClearItems();
  for (int r = 0; r < 4; ++r) {
    m.Tou[r]->SetPicture(kNoPicture);
    m.Nid[r]->SetCaption("");
    m.Cash[r]->SetCaption("");
    m.Level[r]->SetCaption("");
    m.Speak[r]->SetVisible(false);
    m.OK[r]->SetVisible(false);
    ClearSeatOnResults(face, r);
  }
  ClearScoreBoard(face);
  ClearTableHistory(face);
  HideShufflePanel(face);
  face.Score.form.Hide();
  face.Hero.form.Hide();
  for (auto* c : m.btnJiaofen) c->SetVisible(false);
  MinimizeTable(face);
  face.MingXi.HideRows();
  face.frmOtherExit.form.Unload();
  face.frmExit.form.Unload();
  RestoreContinueButton(face);
  // The label is hidden next, but its text is reset too, so the old amount cannot reappear when it
  // is shown again.
  m.lbwealth->SetCaption("0");
  SetWealthLabelVisible(face, false);
  face.Talk.Text1->ClearItems();
  // A re-seated table starts afresh: its continue button says 开始 again before the first round.
  face.ui.FirstContinuePending = true;
  m.Chat->SetTextValue("");
}

}  // namespace jj
