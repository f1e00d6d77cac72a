// Props on the table: the plug-in's start, its prop pictures ImgProp, its label LbProp with the
// timer TimerProp, its messages, the bank picture, and the two ways of clearing it all away.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/plugin_api.h"
#include "ui/props_state.h"

namespace jj {

class Client;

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

// Starts the plug-in when it is not running: checks and loads the file, Initdll, GetBaoInfo, the
// prop pictures. A refusal puts a line into the message strip; the table runs on without props.
bool LoadPlugin(Client& client);

}  // namespace jj
