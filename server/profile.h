// Who sits at the table as the other players see them: the fields of command 20.
#pragma once

#include <cstdint>
#include <string>

namespace jj::server {

// What the server keeps about an account while it runs.
struct PlayerStats {
  std::int64_t coins = 0;
  std::uint64_t points = 0;
  std::int32_t logins = 0;
  std::int32_t drops = 0;
  std::int32_t wins = 0;
  std::int32_t losses = 0;
  std::int32_t draws = 0;
  std::int32_t games = 0;
  std::int32_t leaves = 0;  // games left before their end
};

struct Profile {
  std::string account;   // single-byte text, at most 16 bytes
  std::string nickname;  // UTF-8, at most 32 GBK bytes
  std::string portrait;  // m1..m10, w1..w10
  std::uint8_t sex = 1;  // 1 male, 0 female
  std::string location;  // UTF-8 of double-byte characters only, at most 4
  std::string tag;       // UTF-8 of double-byte characters only, at most 12
  std::string voiceSet = "27";
  std::string voiceNo = "10";
  std::uint64_t credit = 100;
  bool bot = false;
};

// A believable profile for a human account, the same every time for that account.
Profile HumanProfile(const std::string& account);
// Bot number n (1, 2, ...): account "bot-n" with a Chinese nickname.
Profile BotProfile(int n);

// Level 1..40 from the points.
int LevelOf(std::uint64_t points);
// "第一级" .. "第四十级".
std::string LevelTitle(int level);

}  // namespace jj::server
