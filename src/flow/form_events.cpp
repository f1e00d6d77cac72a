/*
 * Connects the controls of the table window and its dialogs to free handler functions; no rule of
 * the game is decided here. Each Wire function stores small lambdas in the event slots, holding
 * the client's address and, for repeated controls, an index. Mouse and keyboard meet in these
 * slots: the key handlers press a button by running its onClick, so a control wired here answers
 * to both. WireForms runs them all and needs the controls to exist, since their pointers are
 * followed at once.
 */
#include "flow/form_events.h"

#include "cards/rules.h"
#include "flow/chat.h"
#include "flow/client.h"
#include "flow/exit_dialogs.h"
#include "flow/keyboard.h"
#include "flow/own_declaration.h"
#include "flow/play_action.h"
#include "flow/players.h"
#include "flow/results_events.h"
#include "flow/selection.h"
#include "flow/toolbar.h"
#include "flow/window.h"
#include "ui/hover_view.h"
#include "ui/keyboard_focus.h"
#include "ui/results_forms.h"
#include "ui/sound_settings.h"

namespace jj {

namespace {

void WireMainForm(Client& client) {
  auto& m = client.MainForm;
  // The lambdas outlive this call and keep the client's address by value, so the client must stay
  // at that address as long as its controls can raise events.
  Client* c = &client;
  m.form.onActivate = [c] { MainForm_Activate(*c); };
  m.form.onResize = [c] { MainForm_Resize(*c); };
  m.form.onUnload = [c] { MainForm_Unload(*c); };
  m.form.onKeyDown = [c](int& keyCode, int shift) { MainForm_KeyDown(*c, keyCode, shift); };
  // The handler decides whether the focus really goes to the control offered: a player at the
  // keyboard stays on the table, otherwise it is set on that control.
  m.form.onFocusPassed = [c](Control* to) { TableFocusPassed(*c, to); };
  m.form.onMouseMove = [c](const MouseEvent&) { MainForm_MouseMove(*c); };

  Control& close = *m.ImgClose[0];
  close.onMouseMove = [c](const MouseEvent&) { ImgClose_MouseMove(*c); };
  close.onMouseDown = [c](const MouseEvent&) { ImgClose_MouseDown(*c); };
  close.onMouseUp = [c](const MouseEvent&) { ImgClose_MouseUp(*c); };
  close.onClick = [c] { ImgClose_Click(*c); };
  Control& minimize = *m.ImgMin[0];
  minimize.onMouseMove = [c](const MouseEvent&) { ImgMin_MouseMove(*c); };
  minimize.onMouseDown = [c](const MouseEvent&) { ImgMin_MouseDown(*c); };
  minimize.onMouseUp = [c](const MouseEvent&) { ImgMin_MouseUp(*c); };
  minimize.onClick = [c] { ImgMin_Click(*c); };
  m.LbMove->onMouseMove = [c](const MouseEvent&) { LbMove_MouseMove(*c); };
  m.LbMove->onMouseDown = [c](const MouseEvent& e) { LbMove_MouseDown(*c, e); };

  m.Pic1->onMouseDown = [c](const MouseEvent& e) {
    // Comes before the click's own handler, so that handler already runs with the mark dropped.
    DropKeyboardMark(*c);
    Pic1_MouseDown(*c, e);
  };
  m.Pic1->onMouseMove = [c](const MouseEvent&) { Pic1_MouseMove(*c); };
  m.Pic1->onKeyDown = [c](int& keyCode, int shift) {
    // The canvas's own keys see every key, also one the keyboard's moves took: any key between Alt
    // and C breaks that pair.
    int key = keyCode;
    // Sets keyCode to 0 for a key it took, and the caller sees that. Pic1_KeyDown gets the copy,
    // so after a Tab that moved to the next group it still receives kTab, not 0.
    TableKeyDown(*c, keyCode, shift);
    Pic1_KeyDown(*c, key);
  };
  m.imgDilan->onMouseMove = [c](const MouseEvent&) { imgDilan_MouseMove(*c); };
  m.imgDinglan->onMouseMove = [c](const MouseEvent&) { imgDinglan_MouseMove(*c); };
  m.imgJishu->onMouseMove = [c](const MouseEvent&) { imgJishu_MouseMove(*c); };
  m.Imgwealth->onMouseMove = [c](const MouseEvent&) { Wealth_MouseMove(*c); };
  m.lbwealth->onMouseMove = [c](const MouseEvent&) { Wealth_MouseMove(*c); };
  // Both phrase buttons share one hover handler, told apart by 0 and 1, but each has its own click
  // handler further down.
  m.imgword1->onMouseMove = [c](const MouseEvent&) { imgword_MouseMove(*c, 0); };
  m.imgword2->onMouseMove = [c](const MouseEvent&) { imgword_MouseMove(*c, 1); };
  m.imgLocation->onMouseMove = [c](const MouseEvent&) { RestoreTablePlates(*c); };
  m.Bank->onMouseMove = [c](const MouseEvent&) { Bank_MouseMove(*c); };
  for (int r = 0; r < 4; ++r) {
    // The seat's labels bring up the same card as its portrait.
    for (Control* hover : {m.Tou[r], m.Nid[r], m.Cash[r], m.Level[r]}) {
      // The seat is captured by value because the loop variable is gone when the event comes: all
      // four controls of seat 2 report 2.
      hover->onMouseMove = [c, r](const MouseEvent&) { Tou_MouseMove(*c, r); };
    }
    m.Tou[r]->onClick = [c, r] { Tou_Click(*c, r); };
  }
  for (int k = 0; k < 10; ++k) {
    m.cardImage[0][k]->onMouseDown = [c, k](const MouseEvent& e) {
      // Only a real mouse press drops the mark. ToggleCard in keyboard.cpp calls
      // cardImage0_MouseDown directly, not through this slot, so raising a card with Space keeps
      // the player at the keyboard.
      DropKeyboardMark(*c);
      cardImage0_MouseDown(*c, k, e);
    };
  }

  for (int b = 0; b < toolbar::kCount; ++b) {
    m.AnNiu[b]->onClick = [c, b] { AnNiu_Click(*c, b); };
    m.AnNiu[b]->onMouseMove = [c, b](const MouseEvent&) { AnNiu_MouseMove(*c, b); };
  }
  for (int b = 0; b < play_button::kCount; ++b) {
    m.Operation[b]->onClick = [c, b] { Operation_Click(*c, b); };
    m.Operation[b]->onMouseMove = [c, b](const MouseEvent&) { Operation_MouseMove(*c, b); };
  }
  for (int i = 0; i < static_cast<int>(m.btnJiaofen.size()); ++i) {
    // The index is the button's position, not its declaration: PressBidButton looks up the code
    // for it in ButtonCodes.
    m.btnJiaofen[i]->onClick = [c, i] { btnJiaofen_Click(*c, i); };
    m.btnJiaofen[i]->onMouseMove = [c, i](const MouseEvent&) { btnJiaofen_MouseMove(*c, i); };
  }

  m.Chat->onKeyDown = [c](int& keyCode, int shift) { Chat_KeyDown(*c, keyCode, shift); };
  m.Chat->onKeyPress = [c](int& keyAscii) { Chat_KeyPress(*c, keyAscii); };
  m.Chat->onChange = [c] { Chat_Change(*c); };
  m.Lbchat->onClick = [c] { Lbchat_Click(*c); };
  m.imgword1->onClick = [c] { imgword1_Click(*c); };
  m.imgword2->onClick = [c] { imgword2_Click(*c); };
}

void WireOtherExit(Client& client) {
  Client* c = &client;
  client.frmOtherExit.imgOK->onClick = [c] { frmOtherExit_imgOK_Click(*c); };
  // Esc in the notice runs this callback too, because Closer names imgCancel as the button that
  // closes it.
  client.frmOtherExit.imgCancel->onClick = [c] { frmOtherExit_imgCancel_Click(*c); };
}

void WireExit(Client& client) {
  Client* c = &client;
  client.frmExit.pbCloseMe->onClick = [c] { frmExit_pbCloseMe_Click(*c); };
  client.frmExit.pbCancel->onClick = [c] { frmExit_pbCancel_Click(*c); };
}

void WireRuleNotice(Client& client) {
  Client* c = &client;
  client.ChuPai.Label1->onClick = [c] { ChuPai_Label1_Click(*c); };
}

void WireTalk(Client& client) {
  Client* c = &client;
  // Its list has Alt then C of its own.
  client.Talk.form.onKeyDown = [c](int& keyCode, int shift) {
    // Runs first and sets keyCode to 0 for what it took, so only the keys it left go on to the
    // table. The other dialogs pass on the taken ones as well, except Esc.
    DialogKeyDown(*c, c->Talk.form, keyCode, shift);
    if (keyCode != 0 && keyCode != vk::kMenu && keyCode != vk::kC) TableDialog_KeyDown(*c, keyCode);
  };
  client.Talk.Text1->onKeyDown = [c](int& keyCode, int shift) { Talk_Text1_KeyDown(*c, keyCode, shift); };
  client.Talk.Label1->onClick = [c] { Talk_Label1_Click(*c); };
}

void WireQuickPhrases(Client& client) {
  Client* c = &client;
  for (int i = 0; i < static_cast<int>(client.huifu.List.size()); ++i) {
    // Space and Enter on a list run its onDblClick through DialogKeyDown, so this slot serves the
    // keyboard as well as the mouse.
    client.huifu.List[i]->onDblClick = [c, i] { huifu_List_DblClick(*c, i); };
  }
  client.huifu.Label1->onClick = [c] { huifu_Label1_Click(*c); };
}

void WireScore(Client& client) {
  Client* c = &client;
  client.Score.form.onMouseDown = [c](const MouseEvent& e) { Score_MouseDown(*c, e); };
  client.Score.Image1->onClick = [c] { Score_Image1_Click(*c); };
}

void WireHero(Client& client) {
  Client* c = &client;
  auto& hero = client.Hero;
  hero.form.onMouseDown = [c](const MouseEvent& e) { Hero_MouseDown(*c, e); };
  hero.Image1->onClick = [c] { Hero_Image1_Click(*c); };
  hero.Num->onClick = [c] { Hero_Num_Click(*c); };
  hero.Num->onDblClick = [c] { Hero_Num_DblClick(*c); };
  for (int i = 0; i < static_cast<int>(hero.Grade.size()); ++i) {
    hero.Grade[i]->onClick = [c, i] { Hero_Grade_Click(*c, i); };
    hero.Grade[i]->onDblClick = [c, i] { Hero_Grade_DblClick(*c, i); };
  }
}

void WireSoundSettings(Client& client) {
  Client* c = &client;
  // Closer gives Esc the button at index 1, so that position must remain the one that closes
  // without changing anything.
  for (int i = 0; i < 2; ++i) client.VosSet.Command1[i]->onClick = [c, i] { VosSet_Command1_Click(*c, i); };
  for (int i = 0; i < sound_switch::kCount; ++i) {
    client.VosSet.Command2[i]->onClick = [c, i] { VosSet_Command2_Click(*c, i); };
  }
  for (int i = 0; i < speech_setting::kCount; ++i) {
    client.VosSet.SpeechSetting[i]->onClick = [c, i] { VosSet_SpeechSetting_Click(*c, i); };
  }
}

// The dialogs over the table, which may hold the keyboard while they show (the history has keys of
// its own). The notices about the connection and the game's end are left out: they ask a question
// of their own.
void WireTableKeys(Client& client) {
  Client* c = &client;
  // MingXi and Information have no button in Closer, so Esc simply hides them.
  for (Form* dialog : {&client.frmExit.form, &client.huifu.form, &client.VosSet.form, &client.Hero.form,
                       &client.Score.form, &client.MingXi.form, &client.Information.form, &client.ChuPai.form}) {
    dialog->onKeyDown = [c, dialog](int& keyCode, int shift) {
      // Esc closes the dialog; every other key is also one of the table's, the ones it took too.
      int key = keyCode == vk::kEscape ? 0 : keyCode;
      DialogKeyDown(*c, *dialog, keyCode, shift);
      // After Esc this is called with 0, so the one key press does not act on the dialog and on
      // the table too. After Space on a button it still gets kSpace, although keyCode is 0 by
      // then.
      TableDialog_KeyDown(*c, key);
    };
  }
  // The notice's question is its own: only the keys that go round its buttons, press one, or close it.
  client.frmOtherExit.form.onKeyDown = [c](int& keyCode, int shift) {
    // DialogKeyDown would also accept F9 and the letters of the turn's buttons. Listing the keys
    // here keeps a letter from pressing a button of the table behind the question.
    switch (keyCode) {
      case vk::kTab:
      case vk::kLeft:
      case vk::kRight:
      case vk::kUp:
      case vk::kDown:
      case vk::kSpace:
      case vk::kReturn:
      case vk::kEscape:
        DialogKeyDown(*c, c->frmOtherExit.form, keyCode, shift);
        break;
      default:
        break;
    }
  };
  // The phrase lists are not among these: Press in keyboard.cpp puts the keyboard on them itself
  // after opening them.
  for (Form* dialog : {&client.frmExit.form, &client.frmOtherExit.form, &client.VosSet.form, &client.Hero.form,
                       &client.Score.form, &client.ChuPai.form}) {
    dialog->onShow = [c, dialog] { DialogOpened(*c, *dialog); };
  }
}

}  // namespace

// MingXi and Information only show: beyond the table's keys they have no events.
void WireForms(Client& client) {
  // No slot is set by two of these functions, so their order is free. Keep it that way: a key
  // handler for Talk added to WireTableKeys would be replaced by the one WireTalk sets later.
  WireTableKeys(client);
  WireMainForm(client);
  WireOtherExit(client);
  WireExit(client);
  WireRuleNotice(client);
  WireTalk(client);
  WireQuickPhrases(client);
  WireScore(client);
  WireHero(client);
  WireSoundSettings(client);
}

}  // namespace jj
