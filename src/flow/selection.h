// Choosing cards with the mouse, the six play buttons, and the canvas keys.
#pragma once

#include "cards/hand.h"

namespace jj {

class Client;
class Control;
struct MouseEvent;

// Raises slot k of the own hand by lift pixels for the next play, or lowers it.
void SetRaised(Client& client, int slot, bool raised, double lift = 0);
void LowerAllCards(Client& client);

void cardImage0_MouseDown(Client& client, int index, const MouseEvent& e);
void Pic1_MouseDown(Client& client, const MouseEvent& e);
void Pic1_MouseMove(Client& client);
// The bid and play buttons under the pointer show their normal faces again.
void RestoreGameButtonFaces(Client& client);
void Pic1_KeyDown(Client& client, int& keyCode);
// index: play_button::Button.
void Operation_Click(Client& client, int index);
void Operation_MouseMove(Client& client, int index);

// F1 from the canvas or the chat box: the hide key, and the client plays on its own.
void HideByUser(Client& client);

}  // namespace jj
