/*
 * Builds the identity a player shows at the table and turns points into a level. A human's sex,
 * portrait, city, tag and voice number are cut from a hash of the account, so nothing has to be
 * stored to get them again; a bot's come from its number and fixed tables. Both paths share the
 * portrait helper and the list of cities.
 */
#include "profile.h"

#include <algorithm>
#include <array>

namespace jj::server {
namespace {

constexpr std::array<const char*, 10> kLocations = {"北京", "上海", "广州", "深圳", "成都",
                                                    "杭州", "武汉", "西安", "南京", "长沙"};
constexpr std::array<const char*, 4> kTags = {"锦九会", "牌友团", "新手村", "老牌友"};

struct BotName {
  const char* nickname;
  std::uint8_t sex;
};
constexpr std::array<BotName, 12> kBotNames = {{{"阿强", 1},
                                                {"小红", 0},
                                                {"老王", 1},
                                                {"莉莉", 0},
                                                {"大刘", 1},
                                                {"晓燕", 0},
                                                {"阿杰", 1},
                                                {"小美", 0},
                                                {"铁柱", 1},
                                                {"芳芳", 0},
                                                {"胖虎", 1},
                                                {"静静", 0}}};

// FNV-1a over the bytes. The cast to unsigned char keeps bytes above 127 from being sign-extended,
// which would change the result where char is signed.
std::uint32_t Hash(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

std::string Portrait(std::uint8_t sex, std::uint32_t n) {
  return std::string(sex == 0 ? "w" : "m") + std::to_string(n % 10 + 1);
}

}  // namespace

Profile HumanProfile(const std::string& account) {
  const std::uint32_t h = Hash(account);
  Profile p;
  p.account = account;
  p.nickname = account;
  p.sex = static_cast<std::uint8_t>(h & 1);
  p.portrait = Portrait(p.sex, h >> 1);
  p.location = kLocations[(h >> 5) % kLocations.size()];
  p.tag = kTags[(h >> 9) % kTags.size()];
  p.voiceNo = std::to_string(10 * ((h >> 12) % 4 + 1));
  p.credit = 100;
  return p;
}

Profile BotProfile(int n) {
  // Numbers below 1 count as 1. For n = 13 the index is 12: the name list wraps to 阿强, the suffix
  // is 12 / 12 + 1 = 2, and the nickname is 阿强2.
  const auto index = static_cast<std::size_t>(std::max(n, 1) - 1);
  const auto& name = kBotNames[index % kBotNames.size()];
  Profile p;
  p.account = "bot-" + std::to_string(n);
  p.nickname = name.nickname;
  if (index >= kBotNames.size()) p.nickname += std::to_string(index / kBotNames.size() + 1);
  p.sex = name.sex;
  p.portrait = Portrait(p.sex, static_cast<std::uint32_t>(index));
  p.location = kLocations[index % kLocations.size()];
  p.tag = "机器人";
  p.voiceNo = std::to_string(10 * (index % 4 + 1));
  p.credit = 100;
  p.bot = true;
  return p;
}

// The cap comes before the cast, so a huge total cannot overflow int: 29 points give 1, 30 give 2,
// 1170 or more give 40.
int LevelOf(std::uint64_t points) { return static_cast<int>(std::min<std::uint64_t>(40, 1 + points / 30)); }

std::string LevelTitle(int level) {
  static constexpr std::array<const char*, 10> kDigits = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  level = std::clamp(level, 1, 40);
  std::string n;
  const int tens = level / 10;
  const int ones = level % 10;
  // The tens digit is written only from twenty on: 14 gives 第十四级, 34 gives 第三十四级.
  if (tens > 1) n += kDigits[static_cast<std::size_t>(tens)];
  if (tens > 0) n += "十";
  n += kDigits[static_cast<std::size_t>(ones)];
  return "第" + n + "级";
}

}  // namespace jj::server
