/*
 * Swaps pictures as the pointer enters and leaves controls, opens the details window and sets the
 * wealth tooltip. The play and toolbar buttons keep one hover flag each, so a picture is loaded
 * only when a flag changes, and the restore functions touch only the flagged buttons. The window
 * buttons share a single idle flag, while the phrase plates and the bank keep none and are simply
 * set again.
 */
#include "ui/hover_view.h"

#include <string>

#include "ui/picture_ids.h"
#include "ui/pictures.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// The continue button reads 开始 until the first round has ended or it was pressed once.
bool ShowsStartFace(const TableFace& face) { return face.seating.RoundCounter < 1 && face.ui.FirstContinuePending; }

// Worked out afresh on each call, so a continue button whose state changed while hovered is
// restored to its current face, not the one it had when the pointer arrived.
int NormalToolbarFace(const TableFace& face, int index) {
  if (index == toolbar::kContinue && !ShowsStartFace(face)) return kContinuePressedFace;
  return kToolbarFaces[static_cast<std::size_t>(index)];
}

void ShowToolbarFace(TableFace& face, int index, int entry) {
  LoadResourcePicture(face, face.ui.pictures.GameButtonPictures[static_cast<std::size_t>(entry)],
                      *face.MainForm.AnNiu[static_cast<std::size_t>(index)]);
}

}  // namespace

void ShowWindowButtonFace(std::array<Control*, 4>& button, WindowButtonFace face) {
  button[0]->SetPicture(button[face]->picture());
}

// While either window button is lit the shared flag is false, so hovering the other does nothing
// until RestoreWindowButtons has run.
void HoverWindowButton(TableFace& face, std::array<Control*, 4>& button) {
  if (!face.ui.windowButtonsIdle) return;
  ShowWindowButtonFace(button, kWindowButtonHover);
  face.ui.windowButtonsIdle = false;
}

void RestoreWindowButtons(TableFace& face) {
  auto& m = face.MainForm;
  if (face.ui.windowButtonsIdle) return;
  ShowWindowButtonFace(m.ImgClose, kWindowButtonNormal);
  ShowWindowButtonFace(m.ImgMin, kWindowButtonNormal);
  face.ui.windowButtonsIdle = true;
}

void HoverPlayButton(TableFace& face, int index) {
  if (index < 0 || index >= play_button::kCount || face.ui.operationHover[index]) return;
  // Set even for the pass button, whose picture stays as it is; RestorePlayButtonFaces then merely
  // reloads its normal face.
  face.ui.operationHover[index] = true;
  if (index == play_button::kPass) return;  // 过 has no highlighted face
  const auto& pictures = face.ui.pictures.PlayButtonPictures;
  LoadResourcePicture(face, pictures[kPlayButtonFaces[index] + kHighlighted], *face.MainForm.Operation[index]);
}

void RestorePlayButtonFaces(TableFace& face) {
  const auto& pictures = face.ui.pictures.PlayButtonPictures;
  for (int b = 0; b < play_button::kCount; ++b) {
    if (!face.ui.operationHover[b]) continue;
    face.ui.operationHover[b] = false;
    LoadResourcePicture(face, pictures[kPlayButtonFaces[b]], *face.MainForm.Operation[b]);
  }
}

void HoverToolbarButton(TableFace& face, int index) {
  if (index < 0 || index >= toolbar::kCount) return;
  bool& hover = face.ui.GameButtonHover[static_cast<std::size_t>(index)];
  if (hover) return;
  hover = true;
  ShowToolbarFace(face, index, NormalToolbarFace(face, index) + kHighlighted);
}

void RestoreToolbarFaces(TableFace& face) {
  for (int b = 0; b < toolbar::kCount; ++b) {
    bool& hover = face.ui.GameButtonHover[static_cast<std::size_t>(b)];
    if (!hover) continue;
    hover = false;
    ShowToolbarFace(face, b, NormalToolbarFace(face, b));
  }
}

// Any list other than 0 means the second plate.
void HoverPhrasePlate(TableFace& face, int list) {
  Control& plate = list == 0 ? *face.MainForm.imgword1 : *face.MainForm.imgword2;
  plate.SetPicture((list == 0 ? kPictureCommonPhrases : kPictureQuickPhrases) + kPlateHighlight);
}

void HoverBankButton(TableFace& face) { face.MainForm.Bank->SetPicture(kPictureBank + 1); }

void RestoreTablePlates(TableFace& face) {
  auto& m = face.MainForm;
  m.Bank->SetPicture(kPictureBank);
  m.imgword1->SetPicture(kPictureCommonPhrases);
  m.imgword2->SetPicture(kPictureQuickPhrases);
}

void ShowDetailsOverTable(TableFace& face) {
  Form& details = face.MingXi.form;
  if (details.visible()) return;
  const Form& table = face.MainForm.form;
  // At a ScaleX of 0.5 the window opens 160 pixels right of the table's left edge; one already
  // visible is left where it stands.
  details.Move(table.left() + kDetailsLeft * face.ui.ScaleX, table.top() + kDetailsTop * face.ui.ScaleY);
  details.Show();
}

void ShowWealthTip(TableFace& face) {
  auto& m = face.MainForm;
  // The number is read from the label, so its caption must be up to date before this call; a
  // multiplier of zero clears both tips.
  const std::string tip = face.table.WealthMultiplier == 0 ? "" : "财富加倍 ×" + m.lbwealth->caption();
  m.Imgwealth->SetToolTip(tip);
  m.lbwealth->SetToolTip(tip);
}

}  // namespace jj
