/*
 * Constructs the table's face with its forms on one desktop, which is declared before them so that
 * it exists when their constructors take it.
 */
#include "ui/table_face.h"

#include "ui/sound.h"

namespace jj {

TableFace::TableFace(Platform& p)
    : platform(p),
      MainForm(desktop),
      frmOtherExit(desktop),
      frmExit(desktop),
      MingXi(desktop),
      Information(desktop),
      ChuPai(desktop),
      frmReconnect(desktop),
      Talk(desktop),
      huifu(desktop),
      Score(desktop),
      Hero(desktop),
      VosSet(desktop),
      TimerMusic(p, "TimerMusic", 500, [this] { TimerMusic_Timer(*this); }) {}

}  // namespace jj
