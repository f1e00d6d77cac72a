// The one context of the table client: its forms, its timers, the state of every subsystem.
// Procedures are free functions taking Client&; several clients can live in one process.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/forms.h"
#include "platform/platform.h"
#include "cards/cards_state.h"
#include "session/session_state.h"
#include "table/table_state.h"
#include "ui/plugin.h"
#include "ui/ui_state.h"

namespace jj {

// The table window. Controls of later layouts hang off the same form.
struct MainFormControls {
  explicit MainFormControls(Desktop& d) : form(d, "MainForm") {}
  Form form;
  Control* Pic1 = nullptr;  // the table canvas; every table control sits inside it
  std::array<Control*, 2> Sysmsg{};
  Control* Location = nullptr;
  Control* Chat = nullptr;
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

inline constexpr const char* kDefaultCaption = "锦九";
inline constexpr const char* kDefaultLobbyTitle = "墨瓦棋苑";

class Client {
 public:
  explicit Client(Platform& platform);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  Platform& platform;
  Desktop desktop;
  MainFormControls MainForm;
  OtherExitForm frmOtherExit;
  ExitForm frmExit;

  Timer TimerBong;
  Timer TimerKeepAlive;

  SessionState session;
  TableState table;
  CardsState cards;
  UiState ui;
  PluginHost plugin;
};

}  // namespace jj
