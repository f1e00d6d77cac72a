// The table's face: its forms and what only the screen needs (pictures, hover, sound, chat, the
// plug-in's panels), drawn from the game's records.
#pragma once

#include "platform/forms.h"
#include "platform/platform.h"
#include "table/game_records.h"
#include "ui/chat_forms.h"
#include "ui/chat_state.h"
#include "ui/information.h"
#include "ui/main_form.h"
#include "ui/plugin.h"
#include "ui/props_state.h"
#include "ui/results_forms.h"
#include "ui/sound_settings.h"
#include "ui/ui_state.h"

namespace jj {

struct TableFace : GameRecords {
  explicit TableFace(Platform& platform);
  TableFace(const TableFace&) = delete;
  TableFace& operator=(const TableFace&) = delete;

  Platform& platform;
  Desktop desktop;
  MainFormControls MainForm;
  OtherExitForm frmOtherExit;
  ExitForm frmExit;
  DetailsForm MingXi;
  InformationForm Information;
  RuleNoticeForm ChuPai;
  ReconnectForm frmReconnect;
  TalkForm Talk;
  QuickPhraseForm huifu;
  ScoreForm Score;
  HeroForm Hero;
  SoundSettingsForm VosSet;

  ChatState chat;
  UiState ui;
  PluginHost plugin;
  PropsState props;

  // Ends the music half a second after the player turned it off.
  Timer TimerMusic;

  // Corrupt game data reached the face: the flow gives the table up.
  virtual void AbandonOnCorruptData() = 0;

 protected:
  ~TableFace() = default;
};

}  // namespace jj
