// The table window and its dialogs: the controls the layout creates and every Part reads.
#pragma once

#include <array>
#include <vector>

#include "platform/forms.h"

namespace jj {

// The table window. Every table control sits inside the canvas Pic1; the window frame's
// controls sit on the form itself.
struct MainFormControls {
  explicit MainFormControls(Desktop& d) : form(d, "MainForm") {}
  Form form;

  // The frame, painted from the Skin picture in eight pieces when the window is larger than the canvas.
  std::array<Control*, 8> frame{};
  Control* ImgIcon = nullptr;
  std::array<Control*, 4> ImgClose{};  // element 0 is the button; 1, 2, 3 hold its normal, hover, pressed pictures
  std::array<Control*, 4> ImgMin{};
  Control* LbMove = nullptr;
  Control* lcaption = nullptr;

  Control* Pic1 = nullptr;  // the table canvas
  Control* imgDinglan = nullptr;
  Control* imgDilan = nullptr;
  Control* imgJishu = nullptr;
  Control* imgLocation = nullptr;
  Control* Location = nullptr;
  Control* imgword1 = nullptr;
  Control* imgword2 = nullptr;
  Control* Bank = nullptr;
  Control* Bird = nullptr;
  Control* Time_Img = nullptr;
  Control* Number = nullptr;
  Control* Lbchat = nullptr;
  Control* Imgwealth = nullptr;
  Control* lbwealth = nullptr;
  Control* Chat = nullptr;
  Control* LblShuffle = nullptr;
  Control* ImgShuffle = nullptr;
  Control* Words = nullptr;

  std::array<Control*, 4> Tou{};
  std::array<Control*, 4> Du{};
  std::array<Control*, 4> Nid{};
  std::array<Control*, 4> Cash{};
  std::array<Control*, 4> Level{};
  std::array<Control*, 4> OK{};
  std::array<Control*, 4> first{};
  std::array<Control*, 4> Speak{};
  std::array<Control*, 4> img_dizhu{};
  std::array<Control*, 3> shanImage{};
  std::array<Control*, 9> AnNiu{};
  std::array<Control*, 6> Operation{};
  std::vector<Control*> btnJiaofen;
  std::array<std::array<Control*, 10>, 4> cardImage{};  // cardImage0 .. cardImage3
  std::array<std::array<Control*, 2>, 3> liangCard{};   // liangCard1 .. liangCard3
  std::array<Control*, 2> Sysmsg{};
  std::array<Control*, 2> keyCard{};  // the own seat's revealed key fives
  std::array<Control*, 3> lbfont{};
};

// The notice dialog: a text and two buttons.
struct OtherExitForm {
  explicit OtherExitForm(Desktop& d) : form(d, "frmOtherExit") {}
  Form form;
  Control* Label1 = nullptr;
  Control* imgOK = nullptr;
  Control* imgCancel = nullptr;
};

// The leave confirmation.
struct ExitForm {
  explicit ExitForm(Desktop& d) : form(d, "frmExit") {}
  Form form;
  Control* Label1 = nullptr;
  Control* Label2 = nullptr;
  Control* pbCloseMe = nullptr;
  Control* pbCancel = nullptr;
};

// The rule notice: "不符合规则！", hidden by a click on its first label.
struct RuleNoticeForm {
  explicit RuleNoticeForm(Desktop& d) : form(d, "ChuPai") {}
  Form form;
  Control* Label1 = nullptr;
  Control* Label2 = nullptr;
};

// The details window of the declarations' multipliers: one row per relative seat (the label
// arrays Label1 to Label4), one column per declaration.
struct DetailsForm {
  explicit DetailsForm(Desktop& d) : form(d, "MingXi") {}
  Form form;
  std::array<Control*, 4> word{};                   // the rows' names
  std::array<std::array<Control*, 8>, 4> rows{};    // Label1 .. Label4

  void HideRows() {
    for (auto& row : rows) {
      for (auto* c : row) c->SetVisible(false);
    }
  }
  void Clear() {
    for (auto* c : word) c->SetCaption("");
    HideRows();
  }
};

}  // namespace jj
