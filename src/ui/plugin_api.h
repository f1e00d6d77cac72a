/* The props plug-in's members as a C interface. A plug-in is a shared library in the program
 * folder's plugin/tools/ that exports every function below under exactly these names.
 * Texts are UTF-8 and NUL-terminated; a by-reference text is a buffer of the given capacity the
 * plug-in may rewrite. Booleans are int32_t (0 false). Packets are 272 bytes. */
#ifndef JJ_UI_PLUGIN_API_H
#define JJ_UI_PLUGIN_API_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define JJ_PLUGIN_TEXT 256
#define JJ_PLUGIN_PACKET 272
#define JJ_PLUGIN_LIST 32

typedef struct JjPluginText {
  char text[JJ_PLUGIN_TEXT];
} JjPluginText;

/* One request the plug-in queued for the table (fetched with GetSendBuff). */
typedef struct JjSendItem {
  int32_t type;      /* 0 prop message, 1 label, 2 packet, 3 click portrait, 4 table key, 5 hover portrait */
  int32_t picture;   /* picture number, or -1 */
  JjPluginText text;
  uint8_t bytes[JJ_PLUGIN_PACKET];
  int32_t byteCount; /* 272 for a packet to send */
  int32_t geometry[4];
  int32_t geometryCount;
  int32_t values[4];
  int32_t valueCount;
} JjSendItem;

/* The props on offer and the two pictures of the treasure-box round. */
typedef struct JjPropList {
  int32_t count;
  JjPluginText names[JJ_PLUGIN_LIST];
  int32_t pictures[JJ_PLUGIN_LIST];
  int32_t boxPicture;
  int32_t boxOpenPicture;
} JjPropList;

/* Score information shown with the round's results. */
typedef struct JjScoreInfo {
  JjPluginText propTexts[4];
  double prizes[4];
  JjPluginText third[4];
} JjScoreInfo;

typedef int32_t (*JjInitdll)(JjPluginText* user, JjPluginText* password, const char* mode, uintptr_t window,
                             const char* game, void* host, int32_t* sizeMode, int32_t* parameter);
typedef int32_t (*JjGetBaoInfo)(JjPropList* props);
typedef int32_t (*JjCheckSendBuff)(void);
typedef int32_t (*JjGetSendBuff)(JjSendItem* item);
typedef void (*JjRecMsg)(uint8_t packet[JJ_PLUGIN_PACKET]);
typedef void (*JjInitShowEnd)(void);
typedef int32_t (*JjGetScoreInfo)(JjScoreInfo* info);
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

#ifdef __cplusplus
}
#endif

#endif /* JJ_UI_PLUGIN_API_H */
