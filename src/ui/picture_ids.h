// Numbers of the pictures that the layout uses by name. The numbered table of the game ends below 1000,
// so these start there and can never collide with it.
#pragma once

namespace jj {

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
