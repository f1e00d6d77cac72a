// The people at the table and the table-wide flags. Records are indexed by relative seat
// (0 = the local player at the bottom, 1 left, 2 opposite, 3 right).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "protocol/messages.h"

namespace jj {

struct HandSlot {
  std::uint32_t code = 0;
  std::int16_t imageIndex = -1;
  bool raised = false;  // the own hand: chosen for the next play, and drawn raised
};

struct PlayerRecord {
  std::string name;  // account name; empty = seat empty
  std::uint8_t seatMask = 0;
  std::int16_t playAnchorX = 0;
  std::int16_t playAnchorY = 0;
  std::array<HandSlot, 10> hand{};
  std::int16_t handCount = 0;
  bool ready = false;  // said ready for the next game: its mark shows
  std::int16_t finishPlace = 4;
};

struct PlayerInfo {
  std::string nickname;
  std::string portraitCode;
  std::uint8_t sex = 0;
  std::string location;
  double points = 0;
  double credit = 0;
  double coins = 0;
  std::string level;
  std::int32_t logins = 0;
  std::int32_t drops = 0;
  std::int32_t wins = 0;
  std::int32_t losses = 0;
  std::string account;
  std::string tag;
  std::string voiceSet;
  std::string voiceNo;
  std::uint8_t voiceKind = 0;
  // In spectator mode: the number the lobby gave after the fifteenth field.
  std::int64_t spectatorNumber = 0;
};

// Empties what is known about the person in a seat; the account, the tag and the voice stay
// until the next player-information message.
inline void ClearPlayerInfo(PlayerInfo& info) {
  info.nickname.clear();
  info.portraitCode.clear();
  info.location.clear();
  info.level.clear();
  info.sex = 0;
  info.points = info.credit = info.coins = 0;
  info.logins = info.drops = info.wins = info.losses = 0;
}

struct TableState {
  std::array<PlayerRecord, 4> Players{};
  std::array<PlayerInfo, 4> PlayerInfos{};
  std::array<std::string, 3> PreviousNames{};

  bool GameRunning = false;
  bool SpectatorMode = false;
  bool TableHidden = false;
  bool HiddenAutoPlay = false;
  bool NextGamePrepared = false;
  bool StayAfterClose = false;
  bool ResultsPending = false;
  // Declarations made in this game, read by the results.
  bool DeclaredFlag = false;
  bool SeizedFlag = false;
  bool OpeningDeclaredFlag = false;
  bool LoneDeclared = false;
  bool OpeningSeizedFlag = false;
  std::array<int, 2> KeyFiveHolders{4, 4};  // relative seats; 4 = none recorded
  // The seat shuffle between games.
  bool SeatShuffleNext = false;
  bool SeatShuffleShown = false;
  bool SeatShuffleRunning = false;
  int ShuffleCaptionIndex = 0;
  std::array<std::string, 4> shuffleCaptions{};
  bool ScoreInfoAnnounced = false;
  int CountdownReload = 10;
  int AutoHideAfter = 0;
  int PlayerCount = 0;
  int RoundEndCount = 0;
  std::array<msg::RoundEnd, 4> RoundEndRecords{};
  std::string RoundNoteText;
  // The results: the room's base stake of the last round, every seat's sum of its results since
  // the table opened, and what the props plug-in adds to this round's results.
  std::uint32_t RoomBaseStake = 0;
  std::array<double, 4> SessionTotals{};
  std::array<double, 4> BoxPrizes{};
  std::array<std::string, 4> PropResultTexts{};
  int PluginResultsState = 0;  // 0 shown by the table, 1 handed to the plug-in, 2 shown
  int gameCounter = 0;
  // Ready for the next game, or no game to be ready for: the continue button does nothing.
  bool readyGiven = false;
  std::int32_t WealthMultiplier = 0;
  std::array<std::int32_t, 4> SeatWealthMultipliers{};

  // The address the seat-shuffle panel shows (the advertisement address + ".gamead").
  std::string adAddress;
};

// A spectator's seat 0 is the watched player, who acts from a client of its own: this one offers
// no play, declaration or ready action for it.
inline bool LocalSeatActs(const TableState& t) { return !t.SpectatorMode; }

// The three other seats said ready for the next game.
inline bool OthersReady(const TableState& t) { return t.Players[1].ready && t.Players[2].ready && t.Players[3].ready; }

}  // namespace jj
