// Numbers and sizes follow the table's picture number tables; words follow its buttons and messages.
#include "picture_list.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/captions.h"
#include "ui/picture_ids.h"

namespace jj::assets {
namespace {

using List = std::vector<PictureEntry>;

PictureEntry Picture(int id, int width, int height, Family family, int variant = 0) {
  PictureEntry e;
  e.id = id;
  e.width = width;
  e.height = height;
  e.family = family;
  e.variant = variant;
  return e;
}

PictureEntry WithWord(PictureEntry e, std::string_view word) {
  e.word = word;
  return e;
}

void AddButton(List& list, int id, int width, int height, Tone tone, Face face, std::string_view word) {
  PictureEntry e = Picture(id, width, height, Family::kButton);
  e.face = face;
  e.tone = tone;
  e.word = word;
  list.push_back(e);
}

// A button whose next number holds its highlighted face.
void AddButtonPair(List& list, int id, int width, int height, Tone tone, std::string_view word) {
  AddButton(list, id, width, height, tone, Face::kNormal, word);
  AddButton(list, id + 1, width, height, tone, Face::kHover, word);
}

// Card faces at both table sizes. Small-table numbers run A, 2, 3, 4, ..., K per suit from
// kPictureSmallCards + 13 × row.
void AddCards(List& list) {
  constexpr std::array kFaces = {3, 5, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int row = 0; row < 4; ++row) {
    for (int face : kFaces) {
      if (face == 5 && (row == 1 || row == 3)) continue;  // the deck has no five of clubs or spades
      const int index = 16 * row + face;
      const int smallId = kPictureSmallCards + 13 * row + (face <= 13 ? face - 1 : face - 14);
      list.push_back(Picture(index, 92, 122, Family::kCardFace, index));
      list.push_back(Picture(smallId, 72, 95, Family::kCardFace, index));
    }
  }
  for (int joker : {16, 17}) {
    list.push_back(Picture(joker, 92, 122, Family::kCardFace, joker));
    list.push_back(Picture(kPictureSmallJokers + joker - 16, 72, 95, Family::kCardFace, joker));
  }
  // Picture index 18 is the back of a card, the same image as a fan of one.
  list.push_back(Picture(kPictureCardBack, 78, 103, Family::kCardBack));
}

// Fans of 1 to 10 backs, growing evenly from one back to the widest fan.
void AddFans(List& list) {
  for (int i = 0; i < 10; ++i) {
    const int width = 78 + static_cast<int>(std::lround(125.0 * i / 9.0));
    const int height = 103 + static_cast<int>(std::lround(37.0 * i / 9.0));
    list.push_back(Picture(kPictureFans + i, width, height, Family::kCardFan, i + 1));
  }
}

// The toolbar: the send button, then entries 2..19 of the game-button table at full (kPictureGameButtons + entry)
// and small (kPictureSmallToolbar + entry - 2) size. The continue button shows 开始 before the first round and its
// pressed face after it.
void AddToolbar(List& list) {
  using namespace toolbar;
  AddButtonPair(list, kPictureGameButtons, 48, 30, Tone::kToolbar, captions::kToolbar[kSend]);
  struct Button {
    int entry;  // its highlighted face is the next entry
    std::string_view word;
    Face face = Face::kNormal;
  };
  constexpr std::array kButtons = {
      Button{2, captions::kToolbar[kChatHistory]},
      Button{4, captions::kStart},
      Button{6, captions::kToolbar[kContinue], Face::kPressed},
      Button{8, captions::kToolbar[kSound]},
      Button{10, captions::kToolbar[kHide]},
      Button{12, captions::kToolbar[kScoreBoard]},
      Button{14, captions::kToolbar[kTableHistory]},
      Button{16, captions::kToolbar[kInformation]},
      Button{18, captions::kToolbar[kLeave]},
  };
  for (const Button& b : kButtons) {
    const int full = kPictureGameButtons + b.entry;
    const int small = kPictureSmallToolbar + b.entry - 2;
    AddButton(list, full, 55, 31, Tone::kToolbar, b.face, b.word);
    AddButton(list, full + 1, 55, 31, Tone::kToolbar, Face::kHover, b.word);
    AddButton(list, small, 43, 24, Tone::kToolbar, b.face, b.word);
    AddButton(list, small + 1, 43, 24, Tone::kToolbar, Face::kHover, b.word);
  }
}

// Dialog buttons: OK and cancel at entries 0 and 2 with leave and reconnect between them; the sound dialog's
// switches (on, off) and its cloth switch (default, changed) at the second size.
void AddDialogButtons(List& list) {
  AddButton(list, kPictureDialogOk, 70, 29, Tone::kConfirm, Face::kNormal, captions::kOk);
  AddButton(list, kPictureDialogLeave, 70, 29, Tone::kDanger, Face::kNormal, captions::kLeave);
  AddButton(list, kPictureDialogCancel, 70, 29, Tone::kCancel, Face::kNormal, captions::kCancel);
  AddButton(list, 173, 70, 29, Tone::kConfirm, Face::kNormal, captions::kReconnect);
  AddButton(list, 174, 64, 26, Tone::kSwitchOn, Face::kNormal, captions::kSwitchOn);
  AddButton(list, 175, 64, 26, Tone::kSwitchOff, Face::kNormal, captions::kSwitchOff);
  AddButton(list, 176, 64, 26, Tone::kNeutral, Face::kNormal, captions::kClothDefault);
  AddButton(list, 177, 64, 26, Tone::kNeutral, Face::kNormal, captions::kClothChange);
}

// The six play buttons: play, hint and pass with normal, highlighted and disabled faces, then sort, last round and
// restore with two faces each.
void AddPlayButtons(List& list) {
  struct Big {
    int id;
    Tone tone;
    std::string_view word;
  };
  constexpr int kFirst = kPicturePlayButtons;
  using namespace play_button;
  for (const Big& b : {Big{kFirst, Tone::kPlay, captions::kPlayButtons[kPlay]},
                       Big{kFirst + 3, Tone::kHint, captions::kPlayButtons[kHint]},
                       Big{kFirst + 6, Tone::kPass, captions::kPlayButtons[kPass]}}) {
    AddButton(list, b.id, 66, 38, b.tone, Face::kNormal, b.word);
    AddButton(list, b.id + 1, 66, 38, b.tone, Face::kHover, b.word);
    AddButton(list, b.id + 2, 66, 38, b.tone, Face::kDisabled, b.word);
  }
  AddButtonPair(list, kFirst + 9, 62, 25, Tone::kToolbar, captions::kPlayButtons[kSort]);
  AddButtonPair(list, kFirst + 11, 62, 25, Tone::kToolbar, captions::kPlayButtons[kLastRound]);
  AddButtonPair(list, kFirst + 13, 62, 25, Tone::kToolbar, captions::kPlayButtons[kRestore]);
}

// The declarations in bubble order: their buttons (kPictureDeclareButtons + 2k, hover one above) and bubbles
// (kPictureDeclareBubbles + 3k + pointing).
struct Declaration {
  std::string_view word;
  Tone tone;
};
// Codes 1 to 9; code 0, the pass, wears the pass play button.
constexpr std::array kDeclarations = {
    Declaration{captions::kDeclarations[1], Tone::kKick},    Declaration{captions::kDeclarations[2], Tone::kKick},
    Declaration{captions::kDeclarations[3], Tone::kSurrender}, Declaration{captions::kDeclarations[4], Tone::kDeclare},
    Declaration{captions::kDeclarations[5], Tone::kSeize},   Declaration{captions::kDeclarations[6], Tone::kOpening},
    Declaration{captions::kDeclarations[7], Tone::kOpening}, Declaration{captions::kDeclarations[8], Tone::kAlone},
    Declaration{captions::kDeclarations[9], Tone::kOpening},
};

void AddBubble(List& list, int id, Pointing pointing, Tone tone, std::string_view word) {
  const bool wide = pointing == Pointing::kDown;
  PictureEntry e = Picture(id, wide ? 131 : 129, wide ? 102 : 100, Family::kBubble, static_cast<int>(pointing));
  e.tone = tone;
  e.word = word;
  list.push_back(e);
}

void AddDeclarations(List& list) {
  for (int k = 0; k < static_cast<int>(kDeclarations.size()); ++k) {
    const Declaration& d = kDeclarations[k];
    AddButtonPair(list, kPictureDeclareButtons + 2 * k, 66, 38, d.tone, d.word);
    for (Pointing p : {Pointing::kDown, Pointing::kLeft, Pointing::kRight}) {
      AddBubble(list, kPictureDeclareBubbles + 3 * k + static_cast<int>(p), p, d.tone, d.word);
    }
  }
  // The pass bubbles.
  const std::string_view pass = captions::kDeclarations[0];
  AddBubble(list, kPicturePassBubbleDown, Pointing::kDown, Tone::kPass, pass);
  AddBubble(list, kPicturePassBubbleLeft, Pointing::kLeft, Tone::kPass, pass);
  AddBubble(list, kPicturePassBubbleRight, Pointing::kRight, Tone::kPass, pass);
}

void AddPeople(List& list) {
  for (int i = 0; i < 20; ++i) {
    const bool larger = i == 1;  // m2 is stored two pixels larger than the others
    list.push_back(Picture(kPicturePortraits + i, larger ? 87 : 85, larger ? 92 : 90, Family::kPortrait, i));
  }
  for (int c = 0; c < 3; ++c) {
    list.push_back(WithWord(Picture(kPictureReadyMarks + c, 70, 29, Family::kReadyMark, c), captions::kReady));
  }
  constexpr auto kPlaces = captions::kPlaces;
  for (int p = 0; p < 3; ++p) {
    list.push_back(WithWord(Picture(kPicturePlaceMarks + p, 70, 29, Family::kPlaceMark, p), kPlaces[p]));
  }
}

void AddSmallControls(List& list) {
  AddButtonPair(list, kPictureBank, 55, 31, Tone::kBank, captions::kBank);
  const auto plate = [&list](int id, Face face, std::string_view word) {
    PictureEntry e = WithWord(Picture(id, 57, 13, Family::kWordPlate), word);
    e.face = face;
    list.push_back(e);
  };
  plate(kPictureCommonPhrases, Face::kNormal, captions::kCommonPhrases);
  plate(kPictureQuickPhrases, Face::kNormal, captions::kQuickPhrases);
  plate(kPictureCommonPhrases + 2, Face::kHover, captions::kCommonPhrases);
  plate(kPictureQuickPhrases + 2, Face::kHover, captions::kQuickPhrases);
}

void AddNamed(List& list) {
  list.push_back(Picture(kPictureTableFull, 1024, 768, Family::kFelt, static_cast<int>(Cloth::kGreen)));
  list.push_back(Picture(kPictureTableSmall, 800, 600, Family::kFelt, static_cast<int>(Cloth::kGreenSmall)));
  list.push_back(Picture(kPictureTableFullAlt, 1024, 768, Family::kFelt, static_cast<int>(Cloth::kBlue)));
  list.push_back(Picture(kPictureTopBand, 1024, 96, Family::kBand, 0));
  list.push_back(Picture(kPictureBottomBand, 1024, 117, Family::kBand, 1));
  list.push_back(Picture(kPictureFrame, 46, 220, Family::kFrame));
  const std::array kFaces = {Face::kNormal, Face::kHover, Face::kPressed};
  for (int f = 0; f < 3; ++f) {
    PictureEntry close = Picture(kPictureCloseNormal + f, 16, 16, Family::kWindowButton, 0);
    PictureEntry minimise = Picture(kPictureMinNormal + f, 16, 16, Family::kWindowButton, 1);
    close.face = minimise.face = kFaces[f];
    list.push_back(close);
    list.push_back(minimise);
  }
  list.push_back(Picture(kPictureClock, 81, 38, Family::kClock));
  list.push_back(WithWord(Picture(kPictureWealth, 48, 48, Family::kWealth), "倍"));
  list.push_back(Picture(kPictureLocation, 394, 39, Family::kPlate, 0));
  list.push_back(Picture(kPictureCounter, 120, 30, Family::kPlate, 1));
  list.push_back(Picture(kPictureBird, 82, 80, Family::kBird));
  list.push_back(Picture(kPictureChatOpener, 25, 33, Family::kChatOpener));
  list.push_back(WithWord(Picture(kPictureAlone, 28, 28, Family::kSeal), "独"));
  list.push_back(WithWord(Picture(kPictureDealer, 30, 30, Family::kDealerMark), "庄"));
}

List BuildCatalogue() {
  List list;
  AddCards(list);
  AddFans(list);
  AddToolbar(list);
  AddDialogButtons(list);
  AddPlayButtons(list);
  AddDeclarations(list);
  AddPeople(list);
  AddSmallControls(list);
  AddNamed(list);
  std::sort(list.begin(), list.end(), [](const PictureEntry& a, const PictureEntry& b) { return a.id < b.id; });
  return list;
}

}  // namespace

const std::vector<PictureEntry>& Catalogue() {
  static const List list = BuildCatalogue();
  return list;
}

}  // namespace jj::assets
