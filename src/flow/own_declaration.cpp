#include "flow/own_declaration.h"

#include <vector>

#include "flow/client.h"
#include "flow/clocks.h"
#include "protocol/wire.h"
#include "session/rings.h"
#include "ui/pictures.h"
#include "ui/spoken.h"

namespace jj {

namespace {

struct Prompt {
  std::uint16_t mask;
  std::array<int, 3> codes;  // left to right; -1 = no button
  int defaultButton;         // pressed when the bidding clock runs out
};

// A time-out on a three-button prompt presses its 过: the default the table was given there
// pressed a button those prompts do not show, which surrendered for a player who only waited.
constexpr Prompt kPrompts[] = {
    {513, {9, 0, -1}, 1}, {129, {7, 0, -1}, 1}, {65, {6, 0, -1}, 1}, {257, {8, 0, -1}, 1},
    {33, {5, 0, -1}, 1},  {17, {4, 0, -1}, 1},  {9, {3, 0, -1}, 1},  {5, {2, 0, -1}, 1},
    {3, {1, 0, -1}, 1},   {25, {4, 3, 0}, 2},   {13, {2, 3, 0}, 2},  {11, {1, 3, 0}, 2},
};
constexpr double kButtonLeft[3] = {440, 520, 600};

// The normal picture of a declaration code; its hover picture is the next number.
int NormalPicture(const Client& client, int code) {
  const auto& t = client.ui.pictures;
  // Code 0 is the pass (过), which looks like the pass play button.
  return code == 0 ? t.PlayButtonPictures[kPlayButtonFaces[play_button::kPass]] : t.BidButtonPictures[2 * (code - 1)];
}

}  // namespace

void HideBidButtons(Client& client) {
  auto& buttons = client.MainForm.btnJiaofen;
  for (std::size_t i = 0; i < 4 && i < buttons.size(); ++i) {
    buttons[i]->SetVisible(false);
    buttons[i]->SetEnabled(false);
  }
}

void OnDeclarePrompt(Client& client, const msg::DeclarePrompt& p) {
  auto& c = client.cards;
  auto& buttons = client.MainForm.btnJiaofen;
  if (!LocalSeatActs(client.table) || (p.seat & kSeatMaskBits) != client.table.Players[0].seatMask) return;
  StartBidClock(client);
  for (int r = 0; r < 4; ++r) client.MingXi.word[r]->SetCaption(client.table.Players[r].name);
  const std::uint16_t mask = p.mask;
  int shown = 0;
  for (const Prompt& prompt : kPrompts) {
    if (prompt.mask != mask) continue;
    for (int i = 0; i < 3 && prompt.codes[i] >= 0; ++i) {
      SetButtonPicture(client, NormalPicture(client, prompt.codes[i]), *buttons[i], i, -1,
                       kButtonLeft[i] * client.ui.ScaleX);
      c.ButtonCodes[i] = prompt.codes[i];
      NameDeclarationButton(*buttons[i], prompt.codes[i]);
      shown = i + 1;
    }
    c.BidDefaultButton = prompt.defaultButton;
  }
  for (int i = 0; i < 4 && i < static_cast<int>(buttons.size()); ++i) {
    buttons[i]->SetEnabled(i < shown);
    buttons[i]->SetVisible(i < shown);
    if (i < shown) client.MainForm.form.BringToFront(*buttons[i]);
  }
  Say(client, [&] {
    std::vector<int> bits;
    for (int i = 0; i < shown; ++i) bits.push_back(1 << c.ButtonCodes[static_cast<std::size_t>(i)]);
    return PromptText(bits);
  });
}

void PressBidButton(Client& client, int index) {
  auto& c = client.cards;
  if (!client.session.SessionActive || index < 0 || index >= static_cast<int>(c.ButtonCodes.size())) return;
  const int code = c.ButtonCodes[index];
  if (code >= 0 && code <= 9) {
    HideBidButtons(client);
    const msg::DeclareChoice choice{client.table.Players[0].seatMask, static_cast<std::uint16_t>(1u << code)};
    SendPacket(client.session, choice.Encode());
  }
  StopBidClock(client);
}

void btnJiaofen_Click(Client& client, int index) { PressBidButton(client, index); }

void btnJiaofen_MouseMove(Client& client, int index) {
  auto& c = client.cards;
  if (!client.ui.BidHoverFree || index < 0 || index >= static_cast<int>(client.MainForm.btnJiaofen.size())) return;
  client.ui.BidHoverFree = false;
  client.ui.BidHoverIndex = index;
  const int code = c.ButtonCodes[index];
  if (code < 0 || code > 9) return;
  client.ui.BidHoverPicture = NormalPicture(client, code) + 1;
  LoadResourcePicture(client, client.ui.BidHoverPicture, *client.MainForm.btnJiaofen[index]);
}

void RestoreBidHover(Client& client) {
  auto& c = client.cards;
  if (client.ui.BidHoverFree) return;
  if (client.ui.BidHoverIndex >= 0 && client.ui.BidHoverIndex < static_cast<int>(client.MainForm.btnJiaofen.size()) &&
      client.ui.BidHoverPicture > 0) {
    LoadResourcePicture(client, client.ui.BidHoverPicture - 1, *client.MainForm.btnJiaofen[client.ui.BidHoverIndex]);
  }
  client.ui.BidHoverFree = true;
}

}  // namespace jj
