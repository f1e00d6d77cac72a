/*
 * Shows the pause between two games on controls the main form already holds. PlaceShuffleMark sets
 * the positions, and the other functions change pictures, captions, colour and visibility, so the
 * mark can be shown and hidden again without being placed anew.
 */
#include "ui/ready_view.h"

#include <string>

#include "ui/clock_view.h"
#include "ui/pictures.h"
#include "ui/spoken.h"
#include "ui/table_face.h"
#include "ui/web_panels.h"

namespace jj {

void PressContinueButton(TableFace& face) {
  LoadResourcePicture(face, face.ui.pictures.GameButtonPictures[kContinuePressedFace],
                      *face.MainForm.AnNiu[toolbar::kContinue]);
  NameContinueButton(face, false);
}

void ShowReadyClock(TableFace& face, int seconds) {
  face.MainForm.Number->SetCaption(std::to_string(seconds));
  face.MainForm.Number->SetForeColor(kBlack);
  ShowClock(face);
}

void PlaceShuffleMark(TableFace& face) {
  auto& m = face.MainForm;
  const double sx = face.ui.ScaleX, sy = face.ui.ScaleY;
  // Each control is placed from ones moved just before it: the clock from the ingot, the number
  // from the clock, the mark from both and its label from the mark. Another order would use old
  // positions.
  m.Time_Img->Move(m.Imgwealth->left() + m.Imgwealth->width() - 50 * sy, m.Imgwealth->top() - 120 * sy);
  m.Number->Move(m.Time_Img->left() + 48 * sx, m.Time_Img->top() + 5 * sy);
  m.ImgShuffle->Move(m.Time_Img->left() + m.Time_Img->width() + 6 * sy, m.Number->top() + 2 * sy);
  m.LblShuffle->Move(m.ImgShuffle->left(), m.ImgShuffle->top() + 6 * sy);
  PlaceShufflePanel(face);
}

void ShowShuffleMark(TableFace& face, std::string_view caption) {
  auto& m = face.MainForm;
  ShowShufflePanel(face);
  // The label is raised after the picture, so the caption ends up in front of it.
  for (Control* c : {m.ImgShuffle, m.LblShuffle}) {
    c->SetVisible(true);
    m.form.BringToFront(*c);
  }
  ShowShuffleCaption(face, caption);
}

void ShowShuffleCaption(TableFace& face, std::string_view caption) { face.MainForm.LblShuffle->SetCaption(caption); }

void HideShuffleMark(TableFace& face) {
  face.MainForm.LblShuffle->SetVisible(false);
  face.MainForm.ImgShuffle->SetVisible(false);
}

}  // namespace jj
