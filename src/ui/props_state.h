// What the props plug-in set up on the table, and the treasure-box round's state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace jj {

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

}  // namespace jj
