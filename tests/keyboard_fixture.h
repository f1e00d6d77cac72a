// A logged-in client dealt a known hand and driven by keys, for the tests of the table played without
// a mouse and heard through a screen reader.
#pragma once

#include <string>
#include <vector>

#include "client_fixture.h"
#include "protocol/messages.h"
#include "ui/card_view.h"
#include "ui/keyboard_focus.h"

namespace jj::test {

// Sorted: 大王, 方块 5, 梅花 A, 梅花 Q, 黑桃 J, 红桃 10, 黑桃 9, 红桃 9, 红桃 8 (slot 8), 方块 8.
inline const std::vector<CardCode> kHand = {MakeCard(9, 8, 11),  MakeCard(8, 4, 12), MakeCard(19, 1, 13), MakeCard(14, 2, 14),
                                     MakeCard(9, 4, 15),  MakeCard(8, 1, 16), MakeCard(17, 1, 17), MakeCard(12, 2, 18),
                                     MakeCard(11, 8, 19), MakeCard(10, 4, 20)};
constexpr int kHeartEightSlot = 8;

// A logged-in client at seat mask 1, driven by keys the way the view routes them: the window's
// handler first, then the one of the control that has the keyboard or of what holds it.
class KeyboardTest : public ClientTest {
 protected:
  void SetUpTable(bool listening) {
    sim.announcements.readerListens = listening;
    LaunchAndLogIn();
    client.table.Players[0].seatMask = 1;
    client.table.PlayerInfos[0].nickname = "alice";
    Receive(DealPacket(kHand));
    Sent();
  }
  void Receive(const Packet& p) {
    sim.peer.Send(p);
    sim.RunFor(100);
  }
  void Key(int code, int shift = 0) {
    sim.Invoke([&] {
      Form& form = client.MainForm.form;
      int key = code;
      if (form.onKeyDown) form.onKeyDown(key, shift);
      Control* chat = client.MainForm.Chat;
      Control* target = form.focus() == chat ? chat : client.MainForm.Pic1;
      if (key != 0) target->onKeyDown(key, shift);
      // A letter or digit the chat box's handlers left is typed into it, as the view types it.
      const bool printable = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
      if (key != 0 && target == chat && printable && chat->onKeyPress) {
        int ascii = code >= 'A' ? code - 'A' + 'a' : code;
        chat->onKeyPress(ascii);
        if (ascii != 0) chat->SetTextValue(chat->text() + static_cast<char>(ascii));
      }
    });
  }
  // The game's four round-end records: the own seat won.
  void EndGame() {
    for (int s = 0; s < 4; ++s) {
      Packet p(cmd::kRoundEnd);
      p.Put(golden::kSeat, static_cast<std::uint8_t>(1 << s));
      p.Put(60, static_cast<std::uint8_t>(s + 1));
      p.Put(62, s == 0 ? 1 : 2);
      sim.peer.Send(p);
    }
    sim.RunFor(400);
  }
  void EndGame(const std::vector<msg::RoundEnd>& records) {
    for (const msg::RoundEnd& r : records) sim.peer.Send(r.Encode());
    sim.RunFor(100 * static_cast<int>(records.size()));
  }
  // What the view does when the control with the keyboard goes: Qt hands it to the next control of
  // its own chain, the chat box, the only one there.
  void ViewHandsOn() {
    sim.Invoke([&] {
      Form& form = client.MainForm.form;
      Control* had = form.focus();
      if (had && had != client.MainForm.Chat && !Usable(had)) form.FocusPassedOn(client.MainForm.Chat);
    });
  }
  // The table window comes to the front again, a dialog over it gone.
  void Activate() {
    sim.Invoke([&] { client.MainForm.form.onActivate(); });
  }
  // A declaration prompt of the mask to the own seat.
  void Prompt(std::uint16_t mask) {
    Packet prompt(cmd::kDeclarePrompt);
    prompt.Put(golden::kSeat, 1);
    prompt.PutU16Be(golden::kValue, mask);
    Receive(prompt);
  }
  void DialogKey(Form& dialog, int code, int shift = 0) {
    sim.Invoke([&] {
      int key = code;
      dialog.onKeyDown(key, shift);
    });
  }
  Control* Focus() const { return client.MainForm.form.focus(); }
  Control* Card(int slot) const { return OwnCardControl(client, slot); }
  std::vector<Packet> Out(std::uint8_t command) {
    sim.RunFor(100);
    auto out = Sent();
    std::erase_if(out, [&](const Packet& p) { return p.command() != command; });
    return out;
  }
  // Controls that wear the keyboard's mark; there is at most one.
  int Marks() const {
    int n = 0;
    for (Form* f : client.desktop.forms()) {
      for (const auto& c : f->controls()) n += c->focusMark();
    }
    return n;
  }
};

}  // namespace jj::test
