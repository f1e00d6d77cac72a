// Numbers of the pictures that the code uses by name, as assets/picture_list.cpp draws them. The
// game's numbered table lies below 1000; the pictures of this table's own controls start at 1000, so
// the two can never collide.
#pragma once

namespace jj {

// Cards. At the full size a card's picture number is its picture index (16 × suit row + face; the
// back is index 18). The small faces of suit row s start at kPictureSmallCards + 13 s, in the
// order A, 2, 3 .. K; the two small jokers follow the last suit.
inline constexpr int kPictureCardBack = 18;
inline constexpr int kPictureSmallCards = 301;
inline constexpr int kPictureSmallJokers = 353;

// The first picture of each numbered run that a picture table of ui/pictures.h is built from.
inline constexpr int kPictureGameButtons = 150;     // the toolbar's faces, GameButtonPictures
inline constexpr int kPictureSmallToolbar = 283;    // entries 2 .. 19 of GameButtonPictures at the small size
inline constexpr int kPictureDialogButtons = 170;   // DialogButtonPictures
inline constexpr int kPicturePlayButtons = 178;     // PlayButtonPictures
inline constexpr int kPicturePortraits = 240;       // ten men, then ten women
inline constexpr int kPictureFans = 260;            // fans of 1 to 10 card backs
inline constexpr int kPictureReadyMarks = 280;      // 准备, by coin class 0 .. 2
inline constexpr int kPicturePlaceMarks = 360;      // 第一名 .. 第三名
inline constexpr int kPictureDeclareButtons = 430;  // BidButtonPictures: a face and its highlight per declaration
inline constexpr int kPictureDeclareBubbles = 470;  // SpeechPictures: three bubbles per declaration

// Dialog buttons.
inline constexpr int kPictureDialogOk = 170;      // 确定
inline constexpr int kPictureDialogLeave = 171;   // 退出
inline constexpr int kPictureDialogCancel = 172;  // 取消

// The pass bubbles (过), by where the tail points: the own seat below, a seat to the left or
// above, the seat to the right.
inline constexpr int kPicturePassBubbleDown = 232;
inline constexpr int kPicturePassBubbleLeft = 235;
inline constexpr int kPicturePassBubbleRight = 238;

inline constexpr int kPictureBank = 450;  // Bank (银行); its highlight is the next number
// The word plates that open the two quick-phrase lists (imgword1, imgword2); their highlights are
// two numbers further.
inline constexpr int kPictureCommonPhrases = 516;  // 常用语
inline constexpr int kPictureQuickPhrases = 517;   // 快捷语
inline constexpr int kPlateHighlight = 2;

// Table backgrounds: the full table, the small table, and the second full-size cloth of the sound dialog.
inline constexpr int kPictureTableFull = 1000;
inline constexpr int kPictureTableSmall = 1001;
inline constexpr int kPictureTableFullAlt = 1002;

// The wooden bands across the table (imgDinglan at the top, imgDilan at the bottom); stretched at the small size.
inline constexpr int kPictureTopBand = 1010;
inline constexpr int kPictureBottomBand = 1011;

// The window frame (Skin), cut into corners that keep their size and edges that are stretched.
inline constexpr int kPictureFrame = 1020;
inline constexpr int kFrameTopHeight = 20;
inline constexpr int kFrameSideWidth = 8;
inline constexpr int kFrameBottomHeight = 8;

// Window buttons, three faces each (ImgClose and ImgMin elements 1, 2 and 3).
inline constexpr int kPictureCloseNormal = 1030;
inline constexpr int kPictureCloseHover = 1031;
inline constexpr int kPictureClosePressed = 1032;
inline constexpr int kPictureMinNormal = 1033;
inline constexpr int kPictureMinHover = 1034;
inline constexpr int kPictureMinPressed = 1035;

// Single pictures of the table's fixed controls.
inline constexpr int kPictureClock = 1040;       // Time_Img; the countdown digits go on its dark window at (48, 5)
inline constexpr int kPictureWealth = 1041;      // Imgwealth
inline constexpr int kPictureLocation = 1042;    // imgLocation
inline constexpr int kPictureCounter = 1043;     // imgJishu
inline constexpr int kPictureBird = 1044;        // Bird
inline constexpr int kPictureChatOpener = 1045;  // Lbchat
inline constexpr int kPictureAlone = 1046;       // Du
inline constexpr int kPictureDealer = 1047;      // img_dizhu

}  // namespace jj
