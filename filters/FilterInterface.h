/*
 * The binary interface between the program and its format filters (".fil"
 * modules). The host finds each entry point by name with dlsym and passes the
 * records by pointer; the two sides share nothing else. Plain C so that a
 * filter may be written in either language.
 *
 * Records keep their historical layout: little-endian, every integer 16 or
 * 32 bits wide whatever the platform's `long` is. Only NATIVEDATA holds a
 * native pointer, so it is 24 bytes on 32-bit and 32 bytes on 64-bit targets.
 *
 * Threads: the host calls a filter from several threads, but never makes two
 * calls on the same handle at the same time. Handles returned by
 * openFilterInput, clone and create belong to the filter; only
 * closeFilterInput ends them.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* queryAudioInfo's only success result; anything else means failure. */
#define FILTER_QUERY_DONE 1024
/* Host-side count of AUDIOINFO records offered to a list query. */
#define FILTER_MAX_FORMATS 50
/* AUDIOINFO.dwFlags: the filter offers native chunks through
   getFirstNativeData and getNextNativeData. */
#define FILTER_FLAG_NATIVE_DATA 0x10

/* One file format that a filter offers. */
typedef struct audio_struct {
  char szName[24];      /* readable name, at most 23 characters */
  char szCopyright[80]; /* author text of the format */
  uint16_t Stereo8;     /* four words whose meaning is the filter's own */
  uint16_t Stereo16;
  uint16_t Mono8;
  uint16_t Mono16;
  uint16_t dwFlags;     /* 16 bits despite the prefix; see FILTER_FLAG_* */
  char szExt[5];        /* extension without the dot, at most 4 characters */
  /* one byte of padding */
  int32_t lChunkSize;   /* preferred number of samples per read */
  char szOptExt2[4];    /* further extensions; neither side reads them */
  char szOptExt3[4];
} AUDIOINFO;

/* The handle record of the default filter. To the host a handle is opaque;
   another filter may keep anything behind its handles. */
typedef struct audio_format {
  uint32_t hmmio;         /* file-services handle (32 bits, not a pointer) */
  int32_t sampleRate;
  uint16_t bitsPerSample;
  uint16_t channels;
  int32_t chunkSize;
  int32_t length;
  uint32_t wroteHeader;
  uint32_t dwAccum;
  int32_t dataPos;
} AUDIOFORMAT;

/* One format-specific chunk of a file. The host allocates the record; the
   memory behind hData belongs to whoever filled it. */
typedef struct native_data {
  void* hData;
  uint32_t dwSize;        /* bytes at hData */
  char szListType[8];     /* zero-terminated, e.g. "WAVE" */
  char szType[8];         /* zero-terminated, e.g. "fmt " */
} NATIVEDATA;

/* The 14 entry points, exported by name (the platform's C calling
   convention). Each typedef is named after its entry point. */
typedef int32_t (*queryAudioInfo_t)(AUDIOINFO* audioInfo, int32_t* no);
typedef uint32_t (*understandsFileFormat_t)(const char* filename);
typedef void* (*openFilterInput_t)(const char* filename, int32_t* sampleRate,
                                   uint16_t* bitsPerSample, uint16_t* channels,
                                   int32_t* chunkSize, uint32_t* length);
typedef int32_t (*readFilterInput_t)(void* handle, int16_t* lpBuffer, int32_t lBytes);
typedef int32_t (*rew_t)(void* handle);
typedef int32_t (*seek_t)(void* handle, uint32_t position);
typedef int32_t (*closeFilterInput_t)(void* handle);
typedef int32_t (*getFirstNativeData_t)(void* handle, NATIVEDATA* nd);
typedef int32_t (*getNextNativeData_t)(void* handle, NATIVEDATA* nd);
typedef int32_t (*writeFilterOutput_t)(void* handle, const char* buffer, int32_t lBytes);
typedef int32_t (*writeNativeData_t)(void* handle, const NATIVEDATA* nd);
typedef void* (*clone_t)(void* active, const char* name);
typedef char* (*debug_t)(void* inst);
typedef int32_t (*create_t)(void** inst, const char* name);

#ifdef __cplusplus
#define FILTER_STATIC_ASSERT(cond, text) static_assert(cond, text)
#else
#define FILTER_STATIC_ASSERT(cond, text) _Static_assert(cond, text)
#endif

FILTER_STATIC_ASSERT(sizeof(AUDIOINFO) == 132, "AUDIOINFO is 132 bytes");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, szCopyright) == 24, "AUDIOINFO.szCopyright");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, Stereo8) == 104, "AUDIOINFO.Stereo8");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, Stereo16) == 106, "AUDIOINFO.Stereo16");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, Mono8) == 108, "AUDIOINFO.Mono8");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, Mono16) == 110, "AUDIOINFO.Mono16");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, dwFlags) == 112, "AUDIOINFO.dwFlags");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, szExt) == 114, "AUDIOINFO.szExt");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, lChunkSize) == 120, "AUDIOINFO.lChunkSize");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, szOptExt2) == 124, "AUDIOINFO.szOptExt2");
FILTER_STATIC_ASSERT(offsetof(AUDIOINFO, szOptExt3) == 128, "AUDIOINFO.szOptExt3");

FILTER_STATIC_ASSERT(sizeof(AUDIOFORMAT) == 32, "AUDIOFORMAT is 32 bytes");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, sampleRate) == 4, "AUDIOFORMAT.sampleRate");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, bitsPerSample) == 8, "AUDIOFORMAT.bitsPerSample");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, channels) == 10, "AUDIOFORMAT.channels");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, chunkSize) == 12, "AUDIOFORMAT.chunkSize");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, length) == 16, "AUDIOFORMAT.length");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, wroteHeader) == 20, "AUDIOFORMAT.wroteHeader");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, dwAccum) == 24, "AUDIOFORMAT.dwAccum");
FILTER_STATIC_ASSERT(offsetof(AUDIOFORMAT, dataPos) == 28, "AUDIOFORMAT.dataPos");

FILTER_STATIC_ASSERT(sizeof(NATIVEDATA) == (sizeof(void*) == 8 ? 32 : 24),
                     "NATIVEDATA is 24 bytes on 32-bit and 32 bytes on 64-bit targets");
FILTER_STATIC_ASSERT(offsetof(NATIVEDATA, dwSize) == sizeof(void*), "NATIVEDATA.dwSize");
FILTER_STATIC_ASSERT(offsetof(NATIVEDATA, szListType) == sizeof(void*) + 4, "NATIVEDATA.szListType");
FILTER_STATIC_ASSERT(offsetof(NATIVEDATA, szType) == sizeof(void*) + 12, "NATIVEDATA.szType");

#undef FILTER_STATIC_ASSERT

#ifdef __cplusplus
}
#endif
