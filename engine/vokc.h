/* vokc.h - public interface of the VokC conversion engine (libVokC.so).
 *
 * A flat C interface over tagged engine objects. Every fallible function
 * returns an int result code (VOK_OK on success). Handles are opaque
 * pointer-sized values; a value that is not a live engine object of the
 * expected kind is refused with VOK_E_HANDLE.
 *
 * Double-byte text is Big5 (Traditional) or GB2312 (Simplified); Unicode
 * text is UCS-2 little-endian (VokWChar). Paths are NUL-terminated byte
 * strings in the system encoding. The engine is used from one thread.
 */
#ifndef VOKC_H_
#define VOKC_H_

#include <stdint.h>

#include "oleauto.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VOK_BUILDING_LIBRARY)
#define VOK_API __attribute__((visibility("default")))
#else
#define VOK_API
#endif

typedef void* VokHandle;
typedef uint16_t VokWChar;

/* Result codes. */
enum {
  VOK_OK = 0,
  VOK_E_ENV_GONE = -1,     /* the statement's environment is no longer live */
  VOK_E_NO_TABLE = -3,     /* a character-table slot the conversion needs is empty */
  VOK_E_HANDLE = -4,       /* a handle fails the test of its kind */
  VOK_E_ARG = -5,          /* a bad argument; also a text or result whose size in bytes
                              is beyond INT32_MAX, which no length here can count */
  VOK_E_OPEN = -6,         /* a file cannot be opened */
  VOK_E_PCT_FILE = -7,     /* a phrase-table file (or a list file's checksum) is refused */
  VOK_E_MASTER_FILE = -8,  /* the master phrase-table file is not of kind 2 */
  VOK_E_CCT_FILE = -9,     /* a character-table file is refused */
  VOK_E_LST_FILE = -10,    /* a list file is refused */
  VOK_E_LIMIT = -11,       /* the statement's limit of ordinary user tables is reached */
  VOK_E_NOMEM = -12,       /* out of memory */
  VOK_E_LST_PAIR = -14     /* a list file has a status line without a path line */
};

/* Directions. */
enum {
  VOK_DIR_S2T = 0, /* Simplified to Traditional */
  VOK_DIR_T2S = 1, /* Traditional to Simplified */
  VOK_DIR_T2T = 2, /* Traditional to Traditional */
  VOK_DIR_S2S = 3  /* Simplified to Simplified */
};

/* Phrase-table file kinds. */
enum {
  VOK_KIND_PCT2 = 0,   /* phrase table, two columns per item */
  VOK_KIND_CCT = 1,    /* character table */
  VOK_KIND_MASTER = 2, /* master phrase table */
  VOK_KIND_LST = 3,    /* phrase-table list */
  VOK_KIND_PCT6 = 5    /* phrase table, six columns per item */
};

/* Environment, handles and character tables. */
VOK_API int _VokCreateEnv(VokHandle* env);
VOK_API int _VokCloseHandle(VokHandle handle);
VOK_API int _VokLoadCCT(VokHandle env, int slot, const char* path, int low, int high);
VOK_API int _VokUnloadCCT(VokHandle env, int slot);

/* Statement and phrase-table list. */
VOK_API int _VokCreateStmt(VokHandle env, VokHandle* stmt, int limit);
VOK_API int _VokNewPCT(VokHandle stmt, const char* path, VokHandle* table);
VOK_API int _VokLoadPCT(VokHandle stmt, const char* path, VokHandle* table);
VOK_API int _VokUnloadPCT(VokHandle stmt, VokHandle table);
VOK_API int _VokGetPCT(VokHandle stmt, int index, VokHandle* table);
VOK_API int _VokGetPCTNum(VokHandle stmt, int* count);
VOK_API int _VokPCTMerge(VokHandle stmt, VokHandle target, VokHandle source);
VOK_API int _VokLoadLST(VokHandle stmt, const char* path);
VOK_API int _VokSaveLST(VokHandle stmt, const char* path);
VOK_API int _VokUnloadLST(VokHandle stmt);

/* Phrase tables and items. Getters copy at most capacity - 1 bytes plus a
 * NUL and return the count copied in the same length variable. */
VOK_API int _VokPCTGetItemNum(VokHandle table, int* count);
VOK_API int _VokPCTGetItem(VokHandle table, int index, char* buf1, int* len1, char* buf2,
                           int* len2, int* enabled);
VOK_API int _VokPCTGetItemEx(VokHandle table, int index, int pair, char* src, int* src_len,
                             char* tgt, int* tgt_len, int* enabled);
VOK_API int _VokPCTAppendItem(VokHandle table, const char* text1, const char* text2, int unused);
VOK_API int _VokPCTInsertItem(VokHandle table, int position, const char* text1,
                              const char* text2, int enabled);
VOK_API int _VokPCTModifyItem(VokHandle table, int index, const char* text1, const char* text2);
VOK_API int _VokPCTModifyItemEx(VokHandle table, int index, int pair, const char* src,
                                const char* tgt);
VOK_API int _VokPCTEnableItem(VokHandle table, int index, int on);
VOK_API int _VokPCTDelItem(VokHandle table, int first, int count);
VOK_API int _VokPCTImport(VokHandle table, int position, const char* path, int* count);
VOK_API int _VokPCTGetPath(VokHandle table, char* buf, int* len);
VOK_API int _VokGetPCTStatus(VokHandle table, int* status);
VOK_API int _VokSetPCTStatus(VokHandle table, int status);
VOK_API int _VokEnablePCT(VokHandle table, int status); /* same function as _VokSetPCTStatus */
VOK_API int _VokSetPCTType(VokHandle table, int kind);
VOK_API int _VokSavePCT(VokHandle table, const char* path, int append);
VOK_API int _VokSavePCTEx(VokHandle table, const char* path, int append);

/* String conversion and results. */
VOK_API int _VokConvertStringDD(VokHandle stmt, const char* text, int count, int direction,
                                int phrase, VokHandle* result);
VOK_API int _VokConvertStringDU(VokHandle stmt, const char* text, int count, int direction,
                                int phrase, VokHandle* result);
VOK_API int _VokConvertStringUD(VokHandle stmt, const VokWChar* text, int count, int direction,
                                int phrase, VokHandle* result);
VOK_API int _VokConvertStringUU(VokHandle stmt, const VokWChar* text, int count, int direction,
                                int phrase, VokHandle* result);
VOK_API int _VokConvertStringDDEx(VokHandle stmt, const char* text, int count, int direction,
                                  int pair, VokHandle* result);
VOK_API int _VokConvertStringDUEx(VokHandle stmt, const char* text, int count, int direction,
                                  int pair, VokHandle* result);
VOK_API int _VokConvertStringUDEx(VokHandle stmt, const VokWChar* text, int count,
                                  int direction, int pair, VokHandle* result);
VOK_API int _VokConvertStringUUEx(VokHandle stmt, const VokWChar* text, int count,
                                  int direction, int pair, VokHandle* result);
VOK_API int _VokGetDBStr(VokHandle result, char* buf, int* count);
VOK_API int _VokGetUniStr(VokHandle result, VokWChar* buf, int* count);
VOK_API int _VokGetDBLen(VokHandle result);
VOK_API int _VokGetUniLen(VokHandle result); /* same function as _VokGetDBLen */
VOK_API int _VokGetByteLen(VokHandle result);
VOK_API char* _VokGetInnerDBStr(VokHandle result);
VOK_API VokWChar* _VokGetInnerUniStr(VokHandle result);
VOK_API void _VokDumpUnicode(const VokWChar* data, int count);

/* Buffer, file and RTF conversion. */
VOK_API int _VokBuffConversion(VokHandle stmt, const char* src, int src_count, char* out,
                               int* out_count, int type, int phrase);
VOK_API int _VokFileConversion(VokHandle stmt, const char* in_path, const char* out_path,
                               int type, int phrase, int mark);
VOK_API int _VokFileConversionEx(VokHandle stmt, const char* in_path, const char* out_path,
                                 int type, int phrase, int pair, int mark);
VOK_API int _ConvertStringForRTFFile(VokHandle stmt, const char* in_path, const char* out_path,
                                     int to_simplified);
VOK_API int _ConvertStringForRTFFileEx(VokHandle stmt, const char* in_path,
                                       const char* out_path, int direction, int phrase);

/* Phrase search, ambiguity detection, phrase log and match pair. */
VOK_API int _VokPhraseSearch(VokHandle stmt, const char* text, VokHandle* search);
VOK_API int _VokPhraseSearchTotalPhraseNum(VokHandle search, int* count);
VOK_API int _VokPhraseSearchGetPhrase(VokHandle search, int index, VokHandle* table, int* item,
                                      int* enabled, char* buf1, int* len1, char* buf2,
                                      int* len2);
VOK_API int _VokPhraseSearchGetPhraseEx(VokHandle search, int index, int pair, VokHandle* table,
                                        int* item, int* enabled, char* src, int* src_len,
                                        char* tgt, int* tgt_len);
VOK_API int _VokAmbiguousDetect(VokHandle stmt, int by_column0, VokHandle* result);
VOK_API int _VokAmbiguousDetectEx(VokHandle stmt, int pair, VokHandle* result);
VOK_API int _VokAmbiguousTotalSetNum(VokHandle result, int* count);
VOK_API int _VokAmbiguousTotalPhraseNum(VokHandle result, int* count);
VOK_API int _VokAmbiguousGetSetItemCount(VokHandle result, int set, int* count);
VOK_API int _VokAmbiguousGetPhrase(VokHandle result, int set, int entry, VokHandle* table,
                                   int* item, int* enabled, char* buf1, int* len1, char* buf2,
                                   int* len2);
VOK_API int _VokEnablePhraseLog(VokHandle stmt, int on);
VOK_API int _VokGetPhraseLog(VokHandle stmt, VokHandle* log);
VOK_API int _VokPhraseLogGetItemCount(VokHandle log, int* count);
VOK_API int _VokPhraseLogGetItem(VokHandle log, int index, int* src_pos, char* src,
                                 int* src_len, int* tgt_pos, char* tgt, int* tgt_len);
VOK_API int _VokGetMatchPhrasePair(VokHandle stmt, const VokWChar* text, int count,
                                   int source_switch, VARIANT* pair);

#ifdef __cplusplus
}
#endif

#endif /* VOKC_H_ */
