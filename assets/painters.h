// One drawing routine per family of pictures. Each paints the whole of an image that already has the entry's size
// and starts transparent.
#pragma once

#include <QImage>

#include "picture_list.h"

namespace jj::assets {

using PaintRoutine = void (*)(QImage& image, const PictureEntry& entry);

// Cards.
void PaintCardFace(QImage& image, const PictureEntry& entry);
void PaintCardBack(QImage& image, const PictureEntry& entry);
void PaintCardFan(QImage& image, const PictureEntry& entry);

// Buttons, marks and the small pictures of the table's controls.
void PaintButton(QImage& image, const PictureEntry& entry);
void PaintReadyMark(QImage& image, const PictureEntry& entry);
void PaintPlaceMark(QImage& image, const PictureEntry& entry);
void PaintWordPlate(QImage& image, const PictureEntry& entry);
void PaintWindowButton(QImage& image, const PictureEntry& entry);
void PaintClock(QImage& image, const PictureEntry& entry);
void PaintWealth(QImage& image, const PictureEntry& entry);
void PaintPlate(QImage& image, const PictureEntry& entry);
void PaintChatOpener(QImage& image, const PictureEntry& entry);
void PaintSeal(QImage& image, const PictureEntry& entry);
void PaintDealerMark(QImage& image, const PictureEntry& entry);

// People and what they say.
void PaintPortrait(QImage& image, const PictureEntry& entry);
void PaintBubble(QImage& image, const PictureEntry& entry);

// The table itself.
void PaintFelt(QImage& image, const PictureEntry& entry);
void PaintBand(QImage& image, const PictureEntry& entry);
void PaintFrame(QImage& image, const PictureEntry& entry);
void PaintBird(QImage& image, const PictureEntry& entry);

PaintRoutine RoutineFor(Family family);

}  // namespace jj::assets
