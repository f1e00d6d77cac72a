// What the buttons of the table and its windows are for. The layout file names each control's
// role beside its name and index, so that what drives the table from outside finds a button by
// what it does rather than by its place in a control array. Roles are unique over all windows.
#pragma once

#include <string_view>

#include "ui/main_form.h"
#include "ui/sound_settings.h"

namespace jj {

struct ControlRole {
  std::string_view form;
  std::string_view control;
  int index;  // -1: not a member of a control array
  std::string_view role;
};

// clang-format off
inline constexpr ControlRole kControlRoles[] = {
    {"MainForm", "Operation", play_button::kPlay, "play"},
    {"MainForm", "Operation", play_button::kHint, "hint"},
    {"MainForm", "Operation", play_button::kPass, "pass"},
    {"MainForm", "Operation", play_button::kSort, "sort"},
    {"MainForm", "Operation", play_button::kLastRound, "last_round"},
    {"MainForm", "Operation", play_button::kRestore, "restore"},
    {"MainForm", "AnNiu", toolbar::kSend, "send"},
    {"MainForm", "AnNiu", toolbar::kChatHistory, "chat_history"},
    {"MainForm", "AnNiu", toolbar::kContinue, "continue"},
    {"MainForm", "AnNiu", toolbar::kSound, "sound_settings"},
    {"MainForm", "AnNiu", toolbar::kHide, "hide"},
    {"MainForm", "AnNiu", toolbar::kScoreBoard, "score_board"},
    {"MainForm", "AnNiu", toolbar::kTableHistory, "table_history"},
    {"MainForm", "AnNiu", toolbar::kInformation, "information"},
    {"MainForm", "AnNiu", toolbar::kLeave, "leave"},
    // A prompt fills them from the left with the declarations it offers, its pass (过) last.
    {"MainForm", "btnJiaofen", 0, "declaration_1"},
    {"MainForm", "btnJiaofen", 1, "declaration_2"},
    {"MainForm", "btnJiaofen", 2, "declaration_3"},
    {"MainForm", "btnJiaofen", 3, "declaration_4"},
    {"MainForm", "imgword1", -1, "common_phrases"},
    {"MainForm", "imgword2", -1, "quick_phrases"},
    // Members 1 to 3 only hold the button's faces.
    {"MainForm", "ImgMin", 0, "minimize"},
    {"MainForm", "ImgClose", 0, "close"},
    {"frmExit", "pbCloseMe", -1, "confirm_leave"},
    {"frmExit", "pbCancel", -1, "cancel_leave"},
    {"frmOtherExit", "imgOK", -1, "notice_ok"},
    {"frmOtherExit", "imgCancel", -1, "notice_cancel"},
    {"ChuPai", "Label1", -1, "dismiss_rule_notice"},
    {"VosSet", "Command2", sound_switch::kBackground, "switch_background"},
    {"VosSet", "Command2", sound_switch::kEffects, "switch_effects"},
    {"VosSet", "Command2", sound_switch::kCountdown, "switch_countdown"},
    {"VosSet", "Command2", sound_switch::kCloth, "switch_cloth"},
    {"VosSet", "Command2", sound_switch::kSpoken, "switch_spoken"},
    {"VosSet", "SpeechSetting", speech_setting::kPace, "spoken_pace"},
    {"VosSet", "SpeechSetting", speech_setting::kQuietAway, "spoken_quiet_away"},
    {"VosSet", "Command1", 0, "sound_ok"},
    {"VosSet", "Command1", 1, "sound_cancel"},
    {"Score", "Image1", -1, "close_score_board"},
    {"Hero", "Image1", -1, "close_table_history"},
    {"Talk", "Label1", -1, "close_chat_history"},
    {"huifu", "Label1", -1, "close_phrases"},
};
// clang-format on

// The role of a control, or empty when it has none.
constexpr std::string_view RoleOf(std::string_view form, std::string_view control, int index) {
  for (const ControlRole& r : kControlRoles) {
    if (r.form == form && r.control == control && r.index == index) return r.role;
  }
  return {};
}

}  // namespace jj
