// Props on the table: the plug-in's start, its prop pictures ImgProp, its label LbProp with the
// timer TimerProp, its messages, the bank picture, and the two ways of clearing it all away.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "ui/plugin_api.h"

namespace jj {

class Client;
class Control;

// What the plug-in's GetBaoInfo set up, checked, and the treasure-box round's state.
struct PropsState {
  bool PluginReady = false;  // the prop pictures are set up: the pump polls the plug-in
  std::unique_ptr<Timer> TimerProp;
  std::vector<Control*> ImgProp;  // every member created so far; ImgProp(0) first
  std::size_t loadedMembers = 0;  // members in use since the plug-in started
  Control* LbProp = nullptr;
  std::vector<int> propPictures;  // picture number per prop index
  int closedBoxPicture = -1;
  int openedBoxPicture = -1;
  std::array<int, 30> boxPositions{};  // left values in 0-14, top values in 15-29
  std::array<int, 6> movePoints{};     // target, prize point, final point (x, y each)
  std::array<int, 2> labelAnchor{};
  int revealInterval = 50;
  int revealTicks = 10;
  int boxWidth = 0;
  int boxHeight = 0;

  // The label's own timing.
  bool propLabelTimed = false;
  int PropLabelTicks = 0;
  int PropLabelCount = 0;

  // The treasure-box round.
  std::array<std::array<std::string, 2>, 4> BoxTakers{};
  std::array<int, 4> BoxChoices{-1, -1, -1, -1};
  bool BoxChoosing = false;
  int BoxSeconds = 0;
  int boxTicks = 0;
  bool BoxPicked = false;
  bool BoxRevealing = false;
  int RevealTicks = 0;
  int RevealCount = 0;
  std::uint64_t round = 0;  // bumped by every start and every clearing, so a wait can tell it was cut short
};

// Starts the plug-in when it is not running: checks and loads the file, Initdll, GetBaoInfo, the
// prop pictures. A refusal puts a line into the message strip; the table runs on without props.
bool LoadPlugin(Client& client);

// Request type 0: a line into the chat history and the message strip.
void ShowPropMessage(Client& client, std::string_view text);
// Request type 1: LbProp from the geometry (width, height, left, top) and the values (timer
// interval, ticks to stay, font size, colour, alignment); a prop index shows that prop's picture.
void ShowPropLabel(Client& client, std::string_view text, const JjPluginNumbers& geometry,
                   const JjPluginNumbers& values, int prop);

void ImgProp_Click(Client& client, int index);
void Bank_Click(Client& client);
void TimerProp_Timer(Client& client);

// Hides the props and the label, tells the plug-in InitShowNext(True), forgets the score
// information.
void ClearProps(Client& client);
// InitExit(flag) when loaded; then the table forgets the plug-in and everything it showed.
void ExitPlugin(Client& client, int flag);

// The score information from the plug-in (GetScoreInfo) into the results' arrays; false unless
// it returned 1. Counts past the lists' capacity are ignored.
bool FetchScoreInfo(Client& client);

}  // namespace jj
