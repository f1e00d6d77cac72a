/*
 * Runs the props plug-in from loading to unloading and shows what it supplies: prop pictures, a
 * label, messages and the box round. LoadPlugin starts it, reads its pictures and geometry through
 * TakeBaoInfo, and sets PluginReady last. After that its requests arrive at ShowPropMessage and
 * ShowPropLabel, while clicks and the shared timer drive the boxes and the label. ClearProps wipes
 * what is shown and keeps the plug-in; ExitPlugin also unloads it. Numbers and texts the plug-in
 * writes are clamped, counted or terminated before use.
 */
#include "flow/props_plugin.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "flow/boxes.h"
#include "flow/chat.h"
#include "flow/client.h"
#include "platform/codepage.h"
#include "protocol/messages.h"
#include "ui/picture_ids.h"
#include "ui/props_view.h"

namespace jj {

namespace {

constexpr int kBoxCount = 15;  // five boxes for each of three places

JjPluginText PluginText(std::string_view s) {
  JjPluginText t{};
  std::memcpy(t.text, s.data(), std::min(s.size(), sizeof t.text - 1));
  return t;
}

// A count the plug-in wrote: usable only when it lies within the buffer.
bool CountIs(const JjPluginNumbers& a, int wanted) { return a.count == wanted; }

// Changes the buffer it is given: the last byte becomes zero, so building the string cannot run
// past the end.
std::string Terminated(JjPluginText& t) {
  t.text[JJ_PLUGIN_TEXT - 1] = '\0';
  return t.text;
}

// Creates the timer on first use and returns the same one afterwards. Its callback holds client by
// reference, so client must outlive it.
Timer& PropTimer(Client& client) {
  auto& p = client.props;
  if (!p.TimerProp) p.TimerProp = std::make_unique<Timer>(client.platform, "TimerProp", 50, [&client] {
    TimerProp_Timer(client);
  });
  return *p.TimerProp;
}

void ClearLabel(Client& client) {
  ClearPropLabel(client);
  // Left set, this flag would make TimerProp_Timer go on counting for a label that is gone.
  client.props.propLabelTimed = false;
}

// GetBaoInfo, checked: the geometry of the box round only when every array has its length.
bool TakeBaoInfo(Client& client) {
  auto& plugin = client.plugin;
  auto& p = client.props;
  auto ids = std::make_unique<JjPluginNumbers>();
  auto positions = std::make_unique<JjPluginNumbers>();
  auto points = std::make_unique<JjPluginNumbers>();
  auto anchor = std::make_unique<JjPluginNumbers>();
  auto timing = std::make_unique<JjPluginNumbers>();
  auto size = std::make_unique<JjPluginNumbers>();
  auto pictures = std::make_unique<JjPluginPictures>();
  auto closed = std::make_unique<JjPluginPicture>();
  auto opened = std::make_unique<JjPluginPicture>();
  const bool boxes = plugin.api().GetBaoInfo(ids.get(), positions.get(), points.get(), anchor.get(), timing.get(),
                                             size.get(), pictures.get(), closed.get(), opened.get()) != 0;
  p.propPictures.clear();
  const int props = std::clamp(ids->count, 0, JJ_PLUGIN_PROPS);
  const int drawn = std::clamp(pictures->count, 0, JJ_PLUGIN_PROPS);
  // A prop without a picture still takes its place, so positions in propPictures match the
  // plug-in's prop indexes: 5 ids with 3 pictures give three pictures and two kNoPicture entries.
  for (int i = 0; i < props; ++i) {
    p.propPictures.push_back(i < drawn ? plugin.AddPicture(pictures->items[i]) : kNoPicture);
  }
  // The prop pictures above are kept even when there is no box round or its geometry is refused
  // below.
  if (!boxes) return false;
  if (!CountIs(*positions, 30) || !CountIs(*points, 6) || !CountIs(*anchor, 2) || !CountIs(*timing, 2) ||
      !CountIs(*size, 2)) {
    return false;
  }
  // Box values are stored only past all the count checks, so a refused answer never leaves them
  // half replaced.
  p.closedBoxPicture = plugin.AddPicture(*closed);
  p.openedBoxPicture = plugin.AddPicture(*opened);
  std::copy_n(positions->values, 30, p.boxPositions.begin());
  std::copy_n(points->values, 6, p.movePoints.begin());
  std::copy_n(anchor->values, 2, p.labelAnchor.begin());
  // The reveal's timing is two 16-bit values; a zero or negative interval would never fire.
  p.revealInterval = std::clamp(timing->values[0], 1, 32767);
  p.revealTicks = std::clamp(timing->values[1], 1, 32767);
  p.boxWidth = std::clamp(size->values[0], 1, 1024);
  p.boxHeight = std::clamp(size->values[1], 1, 1024);
  return true;
}

}  // namespace

void ShowPropMessage(Client& client, std::string_view text) {
  msg::ChatLine line;
  line.text = codepage::FromUtf8(text);
  OnChatLine(client, line);
}

void ShowPropLabel(Client& client, std::string_view text, const JjPluginNumbers& geometry,
                   const JjPluginNumbers& values, int prop) {
  auto& p = client.props;
  ShowPluginLabel(client, text, geometry, values);
  const int count = std::clamp(values.count, 0, JJ_PLUGIN_ARRAY);
  const int* v = values.values;
  // The first value is the timer's interval and the second the number of ticks to stay: with 100
  // and 20 the label goes on the 20th tick. If either is missing or below 1, no countdown is
  // started here.
  if (count > 1 && v[0] >= 1 && v[1] >= 1) {
    Timer& timer = PropTimer(client);
    timer.SetInterval(v[0]);
    p.PropLabelTicks = v[1];
    p.PropLabelCount = 0;
    p.propLabelTimed = true;
    timer.Start();
  }
  // A prop index the plug-in has no picture for is not trusted.
  if (prop >= 0 && static_cast<std::size_t>(prop) < p.propPictures.size() &&
      static_cast<std::size_t>(prop) < p.loadedMembers && !p.BoxChoosing && !p.BoxRevealing) {
    // Not reached while boxes are being chosen or revealed, because the same ImgProp members then
    // serve as the boxes.
    ShowOwnProp(client, static_cast<std::size_t>(prop));
  }
}

void ImgProp_Click(Client& client, int index) {
  auto& p = client.props;
  if (index < 0 || static_cast<std::size_t>(index) >= p.loadedMembers) return;
  // A click has two meanings. With a box round loaded it can only pick a box; otherwise it hides
  // the props.
  if (client.plugin.state == PluginState::kLoadedWithBoxes) {
    if (p.BoxChoosing && !p.BoxPicked && index < 5 && p.ImgProp[static_cast<std::size_t>(index)]->enabled()) {
      // Set before OpenBoxes, so a second click cannot open another box.
      p.BoxPicked = true;
      OpenBoxes(client, index);
    }
    return;
  }
  HidePropMembers(client);
}

void Bank_Click(Client& client) { client.plugin.SetBankState(0); }

// One timer serves both the label and the box reveal. It is stopped on entry and started again
// only while there is more to do; during a reveal the label's count stands still.
void TimerProp_Timer(Client& client) {
  auto& p = client.props;
  Timer& timer = PropTimer(client);
  timer.Stop();
  if (p.propLabelTimed && !p.BoxRevealing) {
    // With PropLabelTicks at 3, the first two ticks restart the timer and the third clears the
    // label.
    if (++p.PropLabelCount >= p.PropLabelTicks) {
      ClearLabel(client);
      return;
    }
    timer.Start();
    return;
  }
  if (p.BoxRevealing && RevealStep(client)) timer.Start();
}

void ClearProps(Client& client) {
  auto& t = client.table;
  HidePropMembers(client);
  ClearLabel(client);
  client.plugin.InitShowNext(true);
  t.BoxPrizes.fill(0);
  for (auto& text : t.PropResultTexts) text.clear();
  for (auto& pair : client.props.BoxTakers) pair = {};
}

void ExitPlugin(Client& client, int flag) {
  auto& p = client.props;
  // ShutDown calls into the plug-in and so has to come before Unload. notToBeUsed is not set here:
  // a caller that wants no reload, such as TellPlugin, sets it itself.
  client.plugin.ShutDown(flag);
  client.plugin.Unload();
  client.plugin.shutDownAfterResults = false;
  p.PluginReady = false;
  if (p.TimerProp) p.TimerProp->Stop();
  p.BoxChoosing = p.BoxPicked = p.BoxRevealing = false;
  p.propLabelTimed = false;
  ++p.round;
  HidePropMembers(client);
  // At 0, ImgProp_Click turns every index away.
  p.loadedMembers = 0;
  p.propPictures.clear();
  ClearLabel(client);
}

bool FetchScoreInfo(Client& client) {
  auto& t = client.table;
  auto& plugin = client.plugin;
  if (!plugin.Loaded() || !plugin.api().GetScoreInfo) return false;
  auto texts = std::make_unique<JjPluginTexts>();
  auto prizes = std::make_unique<JjPluginAmounts>();
  auto takers = std::make_unique<JjPluginTexts>();
  // Leaving here keeps the table's earlier texts and prizes; the arrays are written only after a
  // return of 1.
  if (plugin.api().GetScoreInfo(texts.get(), prizes.get(), takers.get()) != 1) return false;
  const int textCount = std::clamp(texts->count, 0, 4);
  const int prizeCount = std::clamp(prizes->count, 0, 4);
  const int takerCount = std::clamp(takers->count, 0, JJ_PLUGIN_TEXTS);
  for (int s = 0; s < 4; ++s) {
    t.PropResultTexts[s] = s < textCount ? Terminated(texts->items[s]) : std::string();
    // Entries past the plug-in's count become 0 or blank. A prize of 1200.4 is booked as 1200,
    // while one that is not finite or reaches 1e12 becomes 0.
    const double prize = s < prizeCount ? prizes->values[s] : 0;
    // A prize is a whole number of coins the server can book; anything else counts as none.
    t.BoxPrizes[s] = std::isfinite(prize) && std::abs(prize) < 1e12 ? std::round(prize) : 0;
    for (int k = 0; k < 2; ++k) {
      // Takers lie in pairs, two for each s: s = 2 and k = 1 reads entry 5.
      const int i = 2 * s + k;
      client.props.BoxTakers[s][k] = i < takerCount ? Terminated(takers->items[i]) : std::string();
    }
  }
  return true;
}

namespace {

std::string PasswordOf(const Client& client) {
  // Read from the login packet the session keeps, so that packet must still be filled in when the
  // plug-in starts.
  return codepage::ToUtf8(wire::login::kPassword.GetRaw(client.session.LoginPacket));
}

}  // namespace

bool LoadPlugin(Client& client) {
  auto& plugin = client.plugin;
  auto& p = client.props;
  // A refusal sticks. Without this test OnPlayerInfo would try the file again with each person's
  // record.
  if (plugin.Loaded() || plugin.refused) return plugin.Loaded();
  const std::string problem = plugin.Load(client.platform, client.platform.ProgramFolder());
  if (!problem.empty()) {
    plugin.refused = true;
    // A table without the plug-in is the ordinary case; only a file that is there and refused is news.
    if (!plugin.missing) ShowPropMessage(client, "道具插件未加载（" + problem + "），本桌不使用道具。");
    return false;
  }
  JjPluginText user = PluginText(client.session.launch.account);
  JjPluginText password = PluginText(PasswordOf(client));
  void* object = nullptr;
  std::int32_t sizeMode = client.ui.ScaleX < 1 ? 2 : 1;
  std::int32_t parameter = client.session.launch.pluginParam;
  // This is the address of the form object passed as a number, not a window handle of the system.
  const auto window = reinterpret_cast<std::uintptr_t>(&client.MainForm.form);
  if (plugin.api().Initdll(&user, &password, "DLL", window, "nfourgame", &object, &sizeMode, &parameter) == 0) {
    plugin.Unload();
    plugin.refused = true;
    return false;
  }
  ShowBankButton(client);
  client.MainForm.Bank->onClick = [&client] { Bank_Click(client); };
  // TakeBaoInfo also fills propPictures, so it has to run before the members are counted.
  plugin.state = TakeBaoInfo(client) ? PluginState::kLoadedWithBoxes : PluginState::kLoaded;
  std::size_t members = std::max<std::size_t>(p.propPictures.size(), 1);
  // A box round needs at least 15 members: 4 props with boxes make 15, 20 props stay 20, and no
  // props without boxes still make 1.
  if (plugin.state == PluginState::kLoadedWithBoxes) members = std::max<std::size_t>(members, kBoxCount);
  AddPropMembers(client, members);
  HidePropMembers(client);
  for (std::size_t i = 0; i < p.ImgProp.size(); ++i) {
    // The index is captured by value; a reference to the loop variable would dangle once the loop
    // is over.
    p.ImgProp[i]->onClick = [&client, i] { ImgProp_Click(client, static_cast<int>(i)); };
  }
  p.loadedMembers = members;
  PropLabel(client);
  PropTimer(client);
  // Set last, because PollPluginRequests fetches nothing until it is true and the requests need
  // the members and label to exist.
  p.PluginReady = true;
  return true;
}

}  // namespace jj
