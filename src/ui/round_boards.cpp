#include "ui/round_boards.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "session/ini_file.h"
#include "session/launch.h"
#include "ui/pictures.h"
#include "ui/results_forms.h"
#include "ui/table_face.h"

namespace jj {

namespace {

// A board line count beyond this can only come from a file edited by hand.
constexpr double kMaxLines = 1000;

// No file at all when the user has no folder to keep it in: an empty folder would mean the root.
classIniFile InfoFile(const TableFace& face) {
  classIniFile file;
  const std::string folder = face.platform.DataFolder();
  if (!folder.empty()) file.SetPath(folder, kInfoFileName);
  return file;
}

std::string Section(int round) { return "juNum:" + std::to_string(round); }
std::string Index(int i) { return "( " + std::to_string(i) + " )"; }
std::string CountKey(int j) { return "count" + Index(j); }

// A value is one line of the file.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; }, ' ');
  return text;
}

}  // namespace

void SaveRoundBoard(TableFace& face, int round) {
  ProfileEntries entries;
  const auto& portraits = face.seating.seatPortraits;
  for (int i = 0; i < 4; ++i) {
    entries.emplace_back("name" + Index(i), OneLine(portraits[i].nickname));
    entries.emplace_back("PicIndex" + Index(i), portraits[i].portrait);
  }
  for (int j = 0; j < 8; ++j) {
    const auto& lines = face.Score.State[j]->items();
    entries.emplace_back(CountKey(j), std::to_string(lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k) {
      entries.emplace_back(CountKey(j) + Index(static_cast<int>(k)), OneLine(lines[k]));
    }
  }
  for (int j = 0; j < 3; ++j) {
    entries.emplace_back(CountKey(j) + " ForeColor", std::to_string(face.Score.State[j]->foreColor()));
  }
  // One write for the whole board: the round end is no place for hundreds of file replacements.
  classIniFile file = InfoFile(face);
  if (!file.INIFileName().empty()) file.WriteIniKeys(Section(round), entries);
}

void RemoveRoundBoards(TableFace& face) {
  const classIniFile file = InfoFile(face);
  std::error_code ec;
  if (!file.INIFileName().empty()) std::filesystem::remove(file.INIFileName(), ec);
}

void LoadRoundBoard(TableFace& face, int round) {
  if (round == 0) return;
  const IniSnapshot file(InfoFile(face));
  const std::string section = Section(round);
  auto& score = face.Score;
  for (int i = 0; i < 4; ++i) {
    score.ID[i]->SetCaption(file.GetIniKey(section, "name" + Index(i)));
    const std::string picture = file.GetIniKey(section, "PicIndex" + Index(i));
    if (picture.empty()) continue;
    const double n = LenientNumber(picture);
    // A number no portrait has leaves the portrait as it is.
    if (n >= 0 && n < 20) {
      LoadResourcePicture(face, face.ui.pictures.PortraitPictures[static_cast<std::size_t>(n)], *score.Tou[i]);
    }
  }
  for (int j = 0; j < 8; ++j) {
    const std::string count = file.GetIniKey(section, CountKey(j));
    // The remaining lists and the colours keep what they show.
    if (count.empty()) return;
    const double n = std::clamp(std::floor(LenientNumber(count)), 0.0, kMaxLines);
    Control& list = *score.State[j];
    list.ClearItems();
    for (int k = 0; k < static_cast<int>(n); ++k) {
      const std::string line = file.GetIniKey(section, CountKey(j) + Index(k));
      list.AddItem(line.empty() ? " " : line);
    }
  }
  for (int j = 0; j < 3; ++j) {
    const double color = std::round(LenientNumber(file.GetIniKey(section, CountKey(j) + " ForeColor")));
    if (color >= 0 && color <= 0xFFFFFF) score.State[j]->SetForeColor(static_cast<std::uint32_t>(color));
  }
}

}  // namespace jj
