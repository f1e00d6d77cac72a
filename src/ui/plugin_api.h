/* The props plug-in's members as a C interface. A plug-in is a shared library in the program
 * folder's plugin/tools/ that exports every function below under exactly these names, and
 * JjPluginInterfaceVersion returning JJ_PLUGIN_INTERFACE_VERSION.
 *
 * Every by-reference argument is a buffer of fixed capacity owned by the table; the plug-in may
 * rewrite it for the length of the call only. Arrays carry a count the plug-in sets; the table
 * checks each count against the capacity and against what the call needs, and ignores a result
 * that does not fit. Texts are UTF-8 and NUL-terminated (the table terminates them again).
 * Booleans are int32_t (0 false). */
#ifndef JJ_UI_PLUGIN_API_H
#define JJ_UI_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define JJ_PLUGIN_INTERFACE_VERSION 2

#define JJ_PLUGIN_TEXT 256
#define JJ_PLUGIN_PACKET 272
#define JJ_PLUGIN_ARRAY 32   /* capacity of a number array */
#define JJ_PLUGIN_PROPS 32   /* at most this many props, so ImgProp members */
#define JJ_PLUGIN_TEXTS 8    /* capacity of a text list */
#define JJ_PLUGIN_PICTURE_SIDE 64

typedef struct JjPluginText {
  char text[JJ_PLUGIN_TEXT];
} JjPluginText;

typedef struct JjPluginTexts {
  int32_t count;
  JjPluginText items[JJ_PLUGIN_TEXTS];
} JjPluginTexts;

typedef struct JjPluginNumbers {
  int32_t count;
  int32_t values[JJ_PLUGIN_ARRAY];
} JjPluginNumbers;

typedef struct JjPluginAmounts {
  int32_t count;
  double values[JJ_PLUGIN_TEXTS];
} JjPluginAmounts;

typedef struct JjPluginBytes {
  int32_t count; /* 272 for a packet */
  uint8_t bytes[JJ_PLUGIN_PACKET];
} JjPluginBytes;

/* A picture the plug-in drew: width × height pixels of 0xAARRGGBB, row by row. */
typedef struct JjPluginPicture {
  int32_t width;
  int32_t height;
  uint32_t pixels[JJ_PLUGIN_PICTURE_SIDE * JJ_PLUGIN_PICTURE_SIDE];
} JjPluginPicture;

typedef struct JjPluginPictures {
  int32_t count;
  JjPluginPicture items[JJ_PLUGIN_PROPS];
} JjPluginPictures;

/* Initdll: ref user name, ref password, "DLL", the table window, "nfourgame", ref the object, ref
 * size mode (1 full, 2 small), ref launch field 15. True when the plug-in is usable. */
typedef int32_t (*JjInitdll)(JjPluginText* user, JjPluginText* password, const char* mode, uintptr_t window,
                             const char* game, void** object, int32_t* sizeMode, int32_t* parameter);
/* GetBaoInfo: the prop identifiers; the box positions (left values in 0-14, top values in
 * 15-29); the opening movement's points (target x, y, prize x, y, final x, y); the label anchor
 * (x, y); the reveal timing (interval ms, ticks); the box size (width, height); the prop
 * pictures; the closed and the opened box. True when it offers treasure boxes. */
typedef int32_t (*JjGetBaoInfo)(JjPluginNumbers* propIds, JjPluginNumbers* boxPositions, JjPluginNumbers* movePoints,
                                JjPluginNumbers* labelAnchor, JjPluginNumbers* revealTiming, JjPluginNumbers* boxSize,
                                JjPluginPictures* propPictures, JjPluginPicture* closedBox,
                                JjPluginPicture* openedBox);
/* CheckSendBuff: how many requests wait. */
typedef int32_t (*JjCheckSendBuff)(void);
/* GetSendBuff: the next request. picture is a prop index (-1 none) shown with a label; type 0
 * prop message, 1 label, 2 packet sent as it is, 3 click portrait n, 4 table key n, 5 hover
 * portrait n (n in text). */
typedef void (*JjGetSendBuff)(int32_t* picture, JjPluginText* text, JjPluginBytes* bytes, int32_t* type,
                              JjPluginNumbers* geometry, JjPluginNumbers* values);
/* Rec_MSG: a plug-in message from the server, 272 bytes. */
typedef void (*JjRecMsg)(uint8_t packet[JJ_PLUGIN_PACKET]);
typedef void (*JjInitShowEnd)(void);
/* GetScoreInfo: per relative seat the prop texts and the prizes; the third list holds two texts
 * per relative seat (entries 2r and 2r + 1), either non-empty when the seat takes part in the
 * treasure-box round. 1 = filled. */
typedef int32_t (*JjGetScoreInfo)(JjPluginTexts* propTexts, JjPluginAmounts* prizes, JjPluginTexts* boxTakers);
typedef void (*JjInitShowNext)(int32_t on);
typedef int32_t (*JjSetUserinfo)(JjPluginText* nickname, JjPluginText* name, int32_t* seatMask, int32_t* seat,
                                 int32_t hasCredit, int32_t* sex, JjPluginText* tag, JjPluginText* portrait);
typedef void (*JjClearUser)(int32_t seat);
typedef void (*JjSetKeyDown)(int32_t keyCode);
typedef void (*JjFixBuffPos)(void);
typedef void (*JjShowMvVideo)(int32_t n, int32_t flag, int32_t zero);
typedef void (*JjShowGif)(int32_t kind, int32_t on);
typedef void (*JjSetBankState)(int32_t state);
typedef void (*JjRecState)(int32_t kind, int32_t on);
typedef void (*JjUpdataMyProp)(int32_t on);
typedef void (*JjInitExit)(int16_t* flag);
typedef int32_t (*JjInterfaceVersion)(void);
/* Optional: JjPluginDrawsSeats returns true when the plug-in draws the seats it is told of with
 * SetUserinfo on the table window itself; the table then hides its own portraits. Without it the
 * table keeps them. */
typedef int32_t (*JjDrawsSeats)(void);

#ifdef __cplusplus
}
#endif

#endif /* JJ_UI_PLUGIN_API_H */
