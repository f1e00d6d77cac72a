// The table window and its dialogs: the controls every part of the table reads, the names of the
// toolbar and play buttons, and the tables the controls are created from.
#pragma once

#include <array>
#include <vector>

#include "platform/forms.h"
#include "ui/form_table.h"

namespace jj {

// The toolbar AnNiu, by index.
namespace toolbar {
enum Button : int {
  kSend,          // sends the chat box's line
  kChatHistory,   // shows or hides the chat history (Talk); blinks for a new line
  kContinue,      // ready for the next round
  kSound,         // sound settings
  kHide,          // hides the table
  kScoreBoard,    // the last round's score board (Score)
  kTableHistory,  // the table history (Hero)
  kInformation,   // the information page
  kLeave,         // the leave confirmation (frmExit)
  kCount
};
}  // namespace toolbar

// The play buttons Operation, by index.
namespace play_button {
enum Button : int {
  kPlay,       // 出牌
  kHint,       // 提示
  kPass,       // 过
  kSort,       // 排序
  kLastRound,  // 上一轮
  kRestore,    // 恢复: lowers the raised cards
  kCount
};
// Shown for the own turn, over the hand.
inline constexpr std::array<Button, 3> kTurn = {kPlay, kHint, kPass};
// Shown from the deal to the round's end, at the canvas's right edge.
inline constexpr std::array<Button, 3> kRound = {kSort, kLastRound, kRestore};
}  // namespace play_button

inline constexpr const char* kDefaultCaption = "锦九";

inline constexpr double kLocationFontSize = 12;  // the room caption's, at the full size

// The table window. Every table control sits inside the canvas Pic1; the window frame's
// controls sit on the form itself.
struct MainFormControls {
  explicit MainFormControls(Desktop& d) : form(d, "MainForm") {}
  static FormTable<MainFormControls> Table();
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
  Control* HandList = nullptr;  // the own hand as a screen reader finds it; never drawn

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
  std::array<Control*, toolbar::kCount> AnNiu{};
  std::array<Control*, play_button::kCount> Operation{};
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
  static FormTable<OtherExitForm> Table();
  Form form;
  Control* Label1 = nullptr;
  Control* imgOK = nullptr;
  Control* imgCancel = nullptr;
};

// The leave confirmation.
struct ExitForm {
  explicit ExitForm(Desktop& d) : form(d, "frmExit") {}
  static FormTable<ExitForm> Table();
  Form form;
  Control* Label1 = nullptr;
  Control* Label2 = nullptr;
  Control* pbCloseMe = nullptr;
  Control* pbCancel = nullptr;
};

// The rule notice: "不符合规则！", hidden by a click on its first label.
struct RuleNoticeForm {
  explicit RuleNoticeForm(Desktop& d) : form(d, "ChuPai") {}
  static FormTable<RuleNoticeForm> Table();
  Form form;
  Control* Label1 = nullptr;
  Control* Label2 = nullptr;
};

// The details window of the declarations' multipliers: one row per relative seat (the label
// arrays Label1 to Label4), one column per declaration.
struct DetailsForm {
  explicit DetailsForm(Desktop& d) : form(d, "MingXi") {}
  static FormTable<DetailsForm> Table();
  Form form;
  std::array<Control*, 8> heading{};                // the columns' declarations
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

// The reconnect dialog: loaded, never shown, while the connection is being re-established; its
// label counts the seconds to the next attempt.
struct ReconnectForm {
  explicit ReconnectForm(Desktop& d) : form(d, "frmReconnect") {}
  static FormTable<ReconnectForm> Table();
  Form form;
  Control* lbTime = nullptr;
};

// Create the forms' controls from their tables (once, from the client's constructor).
void CreateMainForm(MainFormControls& m);
void CreateOtherExitForm(OtherExitForm& notice);
void CreateExitForm(ExitForm& confirm);
void CreateRuleNoticeForm(RuleNoticeForm& rule);
void CreateDetailsForm(DetailsForm& details);
void CreateReconnectForm(ReconnectForm& reconnect);

}  // namespace jj
