/*
 * Describes the table window and its five dialogs as constant tables, one row per control or run
 * of controls, and creates the forms from them. Besides its place, picture and look, a row names
 * through Into the member of the form's struct that receives the control, so those members are
 * empty until the matching Create function has run. The main form hands its table to
 * CreateControls directly, while the dialogs go through CreateDialog with a caption and a size.
 * Rows marked kComputed carry no place and rely on the layout; the dialogs' places are fixed and
 * have to fit the sizes given at the end.
 */
#include "ui/main_form.h"

#include "ui/captions.h"
#include "ui/dialogs.h"
#include "ui/picture_ids.h"
#include "ui/table_face.h"

namespace jj {

namespace {

using enum ControlKind;
using M = MainFormControls;

// Used for the window icon and the frame's caption, whose places are written in twips. The icon's
// 240 twips give 240 / 15 = 16 pixels each way. The lcaption row mixes both units: its left of 300
// twips is 20 pixels, but its width of 300 is already in pixels and must not be multiplied.
constexpr double kTwip = 1.0 / 15;  // pixels per twip
// Container of the table's controls, given by name, so it has to match the name in the Pic1 row
// exactly. That row stands ahead of the rows that refer to it.
constexpr const char* kCanvas = "Pic1";
// Back colour of the canvas, set in the same row as its table picture.
constexpr std::uint32_t kFelt = 0x1E6B3A;
constexpr std::uint32_t kCream = 0xFFF2C0;
constexpr std::uint32_t kGold = 0xFFE060;
constexpr std::uint32_t kPaleGreen = 0xC8F0C8;
constexpr std::uint32_t kStripText = 0xFFFF80;
// Shared by the leave warning, the rule notice and the multipliers of the details window, so a
// change here recolours all three.
constexpr std::uint32_t kWarning = 0xC00000;
// Gives Label1 of the rule notice a button's face, since that control is a label without a
// picture.
constexpr std::uint32_t kButtonFace = 0xE8D9A8;

// Sets nothing, so each field keeps the default that Look gives it.
constexpr Look kPlain{};
// For pictures that must fill the control's rectangle whatever their own size. The bird picture
// needs it, being shown at 16 by 16 as the icon and at 82 by 80 on the table.
constexpr Look kStretched{.stretch = true};
// The portraits Tou use this look too, so they show the hand cursor just as the toolbar and play
// buttons do.
constexpr Look kButton{.stretch = true, .cursor = Cursor::kHand};

// Per seat (relative: 0 is the own seat at the bottom, then left, top, right).
constexpr DesignRect kPortraits[4] = {{10, 668, 85, 90}, {7, 15, 70, 62}, {350, 15, 70, 62}, {693, 15, 70, 62}};
// Beside the portraits; the right seat's stands where the right fan's design place ends, plus 20.
constexpr DesignRect kAloneSeals[4] = {{0, 550}, {20, 95}, {330, 95}, {880, 95}};
// A seat's name, coins and level stand in one column, so the three tables have to keep the same
// left and width per seat. For the left seat the portrait ends at 7 + 70 = 77, the text runs from
// 165 to 330, and the top seat's portrait begins at 350, so the text can grow by 20 at most before
// it touches.
constexpr DesignRect kNames[4] = {{181, 700, 160, 20}, {165, 15, 165, 22}, {509, 15, 165, 22}, {852, 15, 165, 22}};
constexpr DesignRect kCoins[4] = {{181, 724, 160, 20}, {165, 40, 165, 22}, {509, 40, 165, 22}, {852, 40, 165, 22}};
// At the three upper seats the tops 15, 40 and 64 with a height of 22 leave gaps of 3 and 2
// between the lines. The own seat's lines start at 700, 724 and 744 with a height of 20, so its
// coins end exactly where its level begins.
constexpr DesignRect kLevels[4] = {{181, 744, 160, 20}, {165, 64, 165, 22}, {509, 64, 165, 22}, {852, 64, 165, 22}};
// The ready and the finishing-place marks share a place.
constexpr DesignRect kSeatMarks[4] = {{460, 630}, {60, 280}, {460, 88}, {900, 280}};
// Covers Speak elements 0 and 1, the own and the left seat. Elements 2 and 3 have rows of their
// own, because the top seat's place is computed and the right seat's is fixed there, so this array
// must not be indexed with a seat above 1.
constexpr DesignRect kSpeechLeft[2] = {{94, 513}, {8, 280}};
// The send button beside the chat box, then two rows of four buttons 70 apart.
constexpr DesignRect kToolbar[toolbar::kCount] = {
    {573, 730, 50, 30}, {648, 699, 60, 30}, {718, 699, 60, 30}, {788, 699, 60, 30}, {858, 699, 60, 30},
    {648, 731, 60, 30}, {718, 731, 60, 30}, {788, 731, 60, 30}, {858, 731, 60, 30},
};
// One caption per element of lbfont, whose labels step down by 32: the first two stand at 280 and
// 312, and the third, at 344, starts empty. The length has to agree with Array(3) in that row.
constexpr const char* kWealthLines[3] = {"骰子点数加倍", "最少金币定倍数", ""};

// The tables keep one row per control or run of controls, however wide.
// clang-format off

// The frame's controls sit on the form; everything of the table sits in the canvas Pic1.
constexpr ControlRow<M> kMainForm[] = {
    // name, members, kind, container, place, picture, visible, look, member
    {"Skin", Array(8), kImage, kOnForm, kComputed, kPictureFrame, kHidden, kStretched, Into<&M::frame>},
    {"ImgIcon", kSingle, kImage, kOnForm, At(50 * kTwip, 25 * kTwip, 240 * kTwip, 240 * kTwip), kPictureBird,
     kHidden, kStretched, Into<&M::ImgIcon>},
    {"LbMove", kSingle, kLabel, kOnForm, kComputed, kNoPicture, kHidden, {.color = kWhite}, Into<&M::LbMove>},
    {"lcaption", kSingle, kLabel, kOnForm, At(300 * kTwip, 25 * kTwip, 300, 16), kNoPicture, kHidden,
     {.caption = kDefaultCaption, .color = kWhite, .fontSize = 10}, Into<&M::lcaption>},
    // Element 0 is the button; 1, 2 and 3 hold its normal, hover and pressed faces.
    {"ImgClose", Element(0), kImage, kOnForm, kComputed, kPictureCloseNormal, kHidden, kPlain, Into<&M::ImgClose>},
    {"ImgMin", Element(0), kImage, kOnForm, kComputed, kPictureMinNormal, kHidden, kPlain, Into<&M::ImgMin>},
    {"ImgClose", Element(1), kImage, kOnForm, kComputed, kPictureCloseNormal, kHidden, kPlain, Into<&M::ImgClose>},
    {"ImgMin", Element(1), kImage, kOnForm, kComputed, kPictureMinNormal, kHidden, kPlain, Into<&M::ImgMin>},
    {"ImgClose", Element(2), kImage, kOnForm, kComputed, kPictureCloseHover, kHidden, kPlain, Into<&M::ImgClose>},
    {"ImgMin", Element(2), kImage, kOnForm, kComputed, kPictureMinHover, kHidden, kPlain, Into<&M::ImgMin>},
    {"ImgClose", Element(3), kImage, kOnForm, kComputed, kPictureClosePressed, kHidden, kPlain, Into<&M::ImgClose>},
    {"ImgMin", Element(3), kImage, kOnForm, kComputed, kPictureMinPressed, kHidden, kPlain, Into<&M::ImgMin>},

    {"Pic1", kSingle, kPicture, kOnForm, kComputed, kPictureTableFull, kShown, {.backColor = kFelt}, Into<&M::Pic1>},
    {"imgDinglan", kSingle, kImage, kCanvas, kComputed, kPictureTopBand, kShown, kPlain, Into<&M::imgDinglan>},
    {"imgDilan", kSingle, kImage, kCanvas, kComputed, kPictureBottomBand, kShown, kPlain, Into<&M::imgDilan>},
    {"imgJishu", kSingle, kImage, kCanvas, At(0, 618), kPictureCounter, kShown, kPlain, Into<&M::imgJishu>},
    {"imgLocation", kSingle, kImage, kCanvas, At(632, 654, 394, 39), kPictureLocation, kShown, kStretched,
     Into<&M::imgLocation>},
    {"imgword1", kSingle, kImage, kCanvas, At(640, 659, 57, 13), kPictureCommonPhrases, kShown, kPlain,
     Into<&M::imgword1>},
    {"imgword2", kSingle, kImage, kCanvas, At(640, 675, 57, 13), kPictureQuickPhrases, kShown, kPlain,
     Into<&M::imgword2>},
    {"Location", kSingle, kLabel, kCanvas, At(760, 668, 250, 22), kNoPicture, kShown,
     {.color = kCream, .fontSize = kLocationFontSize}, Into<&M::Location>},
    {"Bank", kSingle, kImage, kCanvas, At(699, 658), kPictureBank, kShown, kPlain, Into<&M::Bank>},
    {"Bird", kSingle, kImage, kCanvas, At(936, 680, 82, 80), kPictureBird, kShown, kStretched, Into<&M::Bird>},
    {"shanImage", Element(0), kImage, kCanvas, At(0, 240, 200, 200), kPictureFans, kHidden, kPlain,
     Into<&M::shanImage>},
    {"shanImage", Elements(1, 2), kImage, kCanvas, kComputed, kPictureFans, kHidden, kPlain, Into<&M::shanImage>},

    {"Du", Array(4), kImage, kCanvas, Each(kAloneSeals), kPictureAlone, kHidden, kPlain, Into<&M::Du>, kInterleaved},
    {"Tou", Array(4), kImage, kCanvas, Each(kPortraits), kNoPicture, kShown, kButton, Into<&M::Tou>, kInterleaved},
    {"Nid", Array(4), kLabel, kCanvas, Each(kNames), kNoPicture, kShown, {.color = kWhite, .fontSize = 10},
     Into<&M::Nid>, kInterleaved},
    {"Cash", Array(4), kLabel, kCanvas, Each(kCoins), kNoPicture, kShown, {.color = kGold}, Into<&M::Cash>,
     kInterleaved},
    {"Level", Array(4), kLabel, kCanvas, Each(kLevels), kNoPicture, kShown, {.color = kPaleGreen}, Into<&M::Level>,
     kInterleaved},
    {"OK", Array(4), kImage, kCanvas, Each(kSeatMarks), kPictureReadyMarks, kHidden, kPlain, Into<&M::OK>,
     kInterleaved},
    {"first", Array(4), kImage, kCanvas, Each(kSeatMarks), kPicturePlaceMarks, kHidden, kPlain, Into<&M::first>,
     kInterleaved},
    // The dealer marks' places at the small size are not the full size's scaled.
    {"img_dizhu", Array(4), kImage, kCanvas, kComputed, kPictureDealer, kHidden, kPlain, Into<&M::img_dizhu>,
     kInterleaved},

    {"lbfont", Array(3), kLabel, kCanvas, Stepped(424, 280, 200, 28, 0, 32), kNoPicture, kHidden,
     {.captions = kWealthLines, .color = kCream, .fontSize = 12}, Into<&M::lbfont>},
    {"Imgwealth", kSingle, kImage, kCanvas, kComputed, kPictureWealth, kHidden, kPlain, Into<&M::Imgwealth>},
    {"lbwealth", kSingle, kLabel, kCanvas, kComputed, kNoPicture, kHidden,
     {.caption = "0", .color = kGold, .fontSize = 18}, Into<&M::lbwealth>},

    // Their faces come from the picture tables, which depend on the scale.
    {"AnNiu", Array(toolbar::kCount), kImage, kCanvas, Each(kToolbar), kNoPicture, kShown, kButton, Into<&M::AnNiu>},
    {"Operation", Element(play_button::kPlay), kImage, kCanvas, At(400, 470, 60, 40), kNoPicture, kHidden, kButton,
     Into<&M::Operation>},
    // Hint and pass follow the play button; the round's buttons keep to the canvas's right edge.
    {"Operation", Elements(play_button::kHint, play_button::kCount - 1), kImage, kCanvas, kComputed, kNoPicture,
     kHidden, kButton, Into<&M::Operation>},
    {"btnJiaofen", Array(4), kImage, kCanvas, At(0, 470, 66, 38), kNoPicture, kHidden, kButton, Into<&M::btnJiaofen>},

    {"cardImage1", Array(10), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched, Into<&M::cardImage, 1>},
    {"cardImage2", Array(10), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched, Into<&M::cardImage, 2>},
    {"cardImage3", Array(10), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched, Into<&M::cardImage, 3>},
    {"cardImage0", Array(10), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched, Into<&M::cardImage, 0>},
    // Over the hand, under its cards, and nothing to see or click: a screen reader's list of the cards.
    {"HandList", kSingle, kLabel, kCanvas, At(300, 520, 320, 170), kNoPicture, kShown, kPlain, Into<&M::HandList>},
    {"keyCard", Array(2), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched, Into<&M::keyCard>},
    {"liangCard1", Array(2), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched,
     Into<&M::liangCard, 0>},
    {"liangCard2", Array(2), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched,
     Into<&M::liangCard, 1>},
    {"liangCard3", Array(2), kImage, kCanvas, kComputed, kNoPicture, kHidden, kStretched,
     Into<&M::liangCard, 2>},
    {"Speak", Array(2), kImage, kCanvas, Each(kSpeechLeft), kNoPicture, kHidden, kPlain, Into<&M::Speak>},
    // The top seat's bubble hangs below its portrait.
    {"Speak", Element(2), kImage, kCanvas, kComputed, kNoPicture, kHidden, kPlain, Into<&M::Speak>},
    {"Speak", Element(3), kImage, kCanvas, At(930, 280), kNoPicture, kHidden, kPlain, Into<&M::Speak>},
    {"Words", kSingle, kImage, kCanvas, kComputed, kNoPicture, kHidden, kPlain, Into<&M::Words>},

    {"Time_Img", kSingle, kImage, kCanvas, At(920, 778, 81, 38), kPictureClock, kHidden, kStretched,
     Into<&M::Time_Img>},
    // The countdown digits stand on the clock's dark window.
    {"Number", kSingle, kLabel, kCanvas, kComputed, kNoPicture, kHidden,
     {.color = kBlack, .fontSize = 14, .bold = true, .align = Align::kCenter}, Into<&M::Number>},
    // Two lines whose height at the small size is not the full size's scaled.
    {"Sysmsg", Array(2), kListBox, kCanvas, kComputed, kNoPicture, kShown, {.color = kStripText}, Into<&M::Sysmsg>},
    {"Lbchat", kSingle, kImage, kCanvas, At(594, 695, 25, 33), kPictureChatOpener, kShown, kStretched,
     Into<&M::Lbchat>},
    {"Chat", kSingle, kTextBox, kCanvas, At(310, 730, 252, 30), kNoPicture, kShown,
     {.backColor = kWhite, .fontSize = 10}, Into<&M::Chat>},
    {"LblShuffle", kSingle, kLabel, kCanvas, At(380, 330, 300, 30), kNoPicture, kHidden,
     {.color = kCream, .fontSize = 16}, Into<&M::LblShuffle>},
    {"ImgShuffle", kSingle, kImage, kCanvas, At(330, 300, 220, 90), kNoPicture, kHidden, kPlain, Into<&M::ImgShuffle>},
};

// The label has no caption here because SetNoticeText supplies it. In a form 320 wide the buttons
// span 70 to 140 and 180 to 250, which leaves 70 on either side; changing a button or the width in
// CreateOtherExitForm upsets that balance.
constexpr ControlRow<OtherExitForm> kOtherExit[] = {
    {"Label1", kSingle, kLabel, kOnForm, At(20, 20, 280, 80), kNoPicture, kShown,
     {.color = kDialogText, .fontSize = 11}, Into<&OtherExitForm::Label1>},
    {"imgOK", kSingle, kImage, kOnForm, At(70, 115, 70, 30), kPictureDialogOk, kShown, kButton,
     Into<&OtherExitForm::imgOK>},
    {"imgCancel", kSingle, kImage, kOnForm, At(180, 115, 70, 30), kPictureDialogCancel, kShown, kButton,
     Into<&OtherExitForm::imgCancel>},
};

// Captions are passed as the bare pointer from data(), without a length, so the constants behind
// them must be null-terminated. Label2 starts visible, but ShowLeaveQuestion sets its visibility
// anew before it shows the dialog. The buttons span 60 to 125 and 175 to 240 in a form 300 wide,
// so both margins are 60.
constexpr ControlRow<ExitForm> kExit[] = {
    {"Label1", kSingle, kLabel, kOnForm, At(20, 20, 260, 24), kNoPicture, kShown,
     {.caption = captions::kLeaveQuestion.data(), .color = kDialogText, .fontSize = 12}, Into<&ExitForm::Label1>},
    {"Label2", kSingle, kLabel, kOnForm, At(20, 55, 260, 24), kNoPicture, kShown,
     {.caption = captions::kLeavePenalty.data(), .color = kWarning, .fontSize = 10}, Into<&ExitForm::Label2>},
    {"pbCloseMe", kSingle, kImage, kOnForm, At(60, 100, 65, 30), kPictureDialogLeave, kShown, kButton,
     Into<&ExitForm::pbCloseMe>},
    {"pbCancel", kSingle, kImage, kOnForm, At(175, 100, 65, 30), kPictureDialogCancel, kShown, kButton,
     Into<&ExitForm::pbCancel>},
};

// The rows follow the screen from top to bottom, not the label numbers: Label2 holds the message,
// and Label1 below it acts as the button. Click handling has to go by the member, not by the row's
// position. Label1 spans 80 to 140, the middle of a form 220 wide.
constexpr ControlRow<RuleNoticeForm> kRuleNotice[] = {
    {"Label2", kSingle, kLabel, kOnForm, At(10, 14, 200, 30), kNoPicture, kShown,
     {.caption = captions::kRuleBroken.data(), .color = kWarning, .fontSize = 14, .align = Align::kCenter},
     Into<&RuleNoticeForm::Label2>},
    // The notice's only button.
    {"Label1", kSingle, kLabel, kOnForm, At(80, 54, 60, 24), kNoPicture, kShown,
     {.caption = captions::kUnderstood.data(), .color = kDialogText, .backColor = kButtonFace, .fontSize = 10, .align = Align::kCenter,
      .cursor = Cursor::kHand},
     Into<&RuleNoticeForm::Label1>},
};

// The label stays without text until ShowReconnectCountdown writes the seconds into it.
constexpr ControlRow<ReconnectForm> kReconnect[] = {
    {"lbTime", kSingle, kLabel, kOnForm, At(20, 20, 200, 30), kNoPicture, kShown,
     {.color = kDialogText, .fontSize = 11}, Into<&ReconnectForm::lbTime>},
};

using D = DetailsForm;
// Indexed by declaration, in the order of kDeclarationNames, and not by place on screen: index 2
// (独) is ×10 and index 7 (天揪) is ×4. An entry moved here must move in kDeclarationNames as well,
// or a heading stands over another declaration's multiplier.
constexpr const char* kMultipliers[8] = {"×4", "×4", "×10", "×2", "×2", "×2", "×2", "×4"};
// Columns stand on screen in the order 0, 1, 7, 2, 3, 4, 5, 6.
constexpr int kScreenColumn[8] = {0, 1, 3, 4, 5, 6, 7, 2};
// The headings and the multiplier rows share kScreenColumn, which keeps each name over its
// multiplier. Columns start at 70 and step by 28: 天揪 at index 7 goes to column 2, left 70 + 2 × 28
// = 126, and 独 at index 2 goes to column 3, left 154. The last column runs from 266 to 293, just
// inside the form's width of 300.
constexpr const char* kDeclarationNames[8] = {"天宣", "天踹", "独", "宣", "揪", "踹", "反踹", "天揪"};
// Has no caption, because the names are filled in at run time; DetailsForm::Clear empties them
// again.
constexpr Look kRowName{.color = kDialogText};
// One look serves all eight labels, since captions holds a text per element where caption holds a
// single one.
constexpr Look kHeading{.captions = kDeclarationNames, .color = kDialogText, .align = Align::kCenter};
// Label1 to Label4 share this look and so start with the same eight texts. They are created hidden
// with the text in place, so making a label visible is enough to show a multiplier, and HideRows
// can reset the rows without touching the captions.
constexpr Look kMultiplier{.captions = kMultipliers, .color = kWarning};

// The declarations over their columns; then one row per relative seat: its name, then the declarations' multipliers (Label1 .. Label4).
constexpr ControlRow<D> kDetails[] = {
    {"heading", Array(8), kLabel, kOnForm, Stepped(70, 8, 27, 18, 28, 0, kScreenColumn), kNoPicture, kShown,
     kHeading, Into<&D::heading>},
    {"word", Element(0), kLabel, kOnForm, At(6, 32, 60, 20), kNoPicture, kShown, kRowName, Into<&D::word>},
    {"Label1", Array(8), kLabel, kOnForm, Stepped(70, 32, 27, 20, 28, 0, kScreenColumn), kNoPicture, kHidden,
     kMultiplier, Into<&D::rows, 0>},
    {"word", Element(1), kLabel, kOnForm, At(6, 60, 60, 20), kNoPicture, kShown, kRowName, Into<&D::word>},
    {"Label2", Array(8), kLabel, kOnForm, Stepped(70, 60, 27, 20, 28, 0, kScreenColumn), kNoPicture, kHidden,
     kMultiplier, Into<&D::rows, 1>},
    {"word", Element(2), kLabel, kOnForm, At(6, 88, 60, 20), kNoPicture, kShown, kRowName, Into<&D::word>},
    {"Label3", Array(8), kLabel, kOnForm, Stepped(70, 88, 27, 20, 28, 0, kScreenColumn), kNoPicture, kHidden,
     kMultiplier, Into<&D::rows, 2>},
    {"word", Element(3), kLabel, kOnForm, At(6, 116, 60, 20), kNoPicture, kShown, kRowName, Into<&D::word>},
    {"Label4", Array(8), kLabel, kOnForm, Stepped(70, 116, 27, 20, 28, 0, kScreenColumn), kNoPicture, kHidden,
     kMultiplier, Into<&D::rows, 3>},
};
// clang-format on

}  // namespace

// The tables are private to this source file and reachable only through these functions. They are
// constants with static storage, so a result that refers to them stays valid after the return.
FormTable<MainFormControls> MainFormControls::Table() { return kMainForm; }
FormTable<OtherExitForm> OtherExitForm::Table() { return kOtherExit; }
FormTable<ExitForm> ExitForm::Table() { return kExit; }
FormTable<RuleNoticeForm> RuleNoticeForm::Table() { return kRuleNotice; }
FormTable<DetailsForm> DetailsForm::Table() { return kDetails; }
FormTable<ReconnectForm> ReconnectForm::Table() { return kReconnect; }

// Sets up the form itself, then fills the members of m from the table. Many rows have no place
// yet, so the window is not ready to show when this returns.
void CreateMainForm(MainFormControls& m) {
  m.form.SetCaption(kDefaultCaption);
  // The frame, caption and window buttons are controls of the form instead: Skin, lcaption,
  // ImgClose and ImgMin. Their rows start hidden.
  m.form.SetBorderless(true);
  m.form.SetBackColor(0x10301C);
  // Placed by the layout once the screen's size is known.
  CreateControls(m, MainFormControls::Table());
}

// The size passed here is what the places in kOtherExit are measured against: the buttons end at
// 115 + 30 = 145, within the height of 160.
void CreateOtherExitForm(OtherExitForm& notice) { CreateDialog(notice, "提示", 320, 160); }
void CreateExitForm(ExitForm& confirm) { CreateDialog(confirm, "退出", 300, 150); }
void CreateRuleNoticeForm(RuleNoticeForm& rule) { CreateDialog(rule, "提示", 220, 90); }
// The fourth seat's row ends at 116 + 20 = 136, so the height of 150 has no room for another row
// at the step of 28.
void CreateDetailsForm(DetailsForm& details) {
  CreateDialog(details, "明细", 300, 150);
  // Of the five dialogs created here, this is the only one made passive.
  details.form.SetPassive(true);
}
void CreateReconnectForm(ReconnectForm& reconnect) { CreateDialog(reconnect, "重连", 240, 70); }

}  // namespace jj
