// The one context of the table client: its forms, its timers, the state of every subsystem.
// Procedures are free functions taking Client&; several clients can live in one process.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/forms.h"
#include "platform/platform.h"
#include "cards/cards_state.h"
#include "session/lobby.h"
#include "session/session.h"
#include "table/seating_state.h"
#include "table/table_state.h"
#include "ui/chat_forms.h"
#include "ui/chat_state.h"
#include "ui/information.h"
#include "ui/main_form.h"
#include "ui/plugin.h"
#include "ui/props.h"
#include "ui/results_forms.h"
#include "ui/sound_settings.h"
#include "ui/ui_state.h"

namespace jj {

inline constexpr const char* kDefaultCaption = "锦九";

class Client {
 public:
  explicit Client(Platform& platform);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Platform& platform;

 private:
  // What the session reports reaches the table through this; it is built before the session.
  std::unique_ptr<SessionEvents> sessionEvents_;

 public:
  Session session;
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

  Timer Timerformer;
  Timer TimerShuffle;
  Timer TimerChat;
  Timer TimerReconnect;
  Timer TimerCount;
  Timer TimerMusic;

  TableState table;
  SeatingState seating;
  ChatState chat;
  CardsState cards;
  UiState ui;
  PluginHost plugin;
  PropsState props;
};

}  // namespace jj
