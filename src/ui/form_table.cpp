/*
 * Does the non-template work behind the form tables: one function applies a row's look to a newly
 * created control, the other scales a design rectangle onto a control.
 */
#include "ui/form_table.h"

#include "ui/picture_store.h"

namespace jj {

namespace form_table_detail {

void Dress(Control& c, const Look& look, int picture, bool visible, int position) {
  c.SetVisible(visible);
  // The position counts within the row, so a row of Elements(4, 2) reads captions[0] and
  // captions[1].
  c.SetCaption(look.captions ? look.captions[position] : look.caption);
  c.SetForeColor(look.color);
  if (look.backColor != kTransparent) c.SetBackColor(look.backColor);
  c.SetFontSize(look.fontSize);
  c.SetFontBold(look.bold);
  c.SetAlignment(look.align);
  c.SetStretch(look.stretch);
  c.SetCursor(look.cursor);
  if (picture == kNoPicture) return;
  c.SetPicture(picture);
  // An image starts at its picture's size.
  if (c.kind() != ControlKind::kImage) return;
  if (auto size = PictureSizeOf(picture)) c.Move(0, 0, size->width, size->height);
}

}  // namespace form_table_detail

void MoveToDesign(Control& c, const DesignRect& r, double sx, double sy) {
  // Without a design size only the position scales, and the control keeps the size it has.
  if (r.keepsSize()) {
    c.Move(r.left * sx, r.top * sy);
  } else {
    c.Move(r.left * sx, r.top * sy, r.width * sx, r.height * sy);
  }
}

}  // namespace jj
