// The face of the deal: each card slides from the deck into its place in the hand while the other
// seats' fans grow.
#pragma once

namespace jj {

struct TableFace;

// The card just dealt into a slot of the own hand, not yet counted in it, slides from the deck to
// its place; the fans of the other seats grow with it.
void ShowDealtCard(TableFace& client, int slot);
// Moves a card picture in eleven steps, 20 ms apart, events processed between them.
void SlideCard(TableFace& client, int seat, int imageIndex, double fromX, double fromY, double toX, double toY);

}  // namespace jj
