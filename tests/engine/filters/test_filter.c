/*
 * A small format filter for the engine's tests, built several times with
 * different definitions into ".fil" modules:
 *   TEST_EXTS      the extensions it lists (default "wav", "snd")
 *   TEST_MAGIC     the first bytes of the files it understands (default "TFIL")
 *   TEST_RESULT    what its list query returns (default 1024)
 *   TEST_CLAIM     the count its list query reports, when set (a lying filter)
 *   TEST_YES       what its identification answers for a file it understands (default 1)
 *   TEST_BARE      exports understandsFileFormat alone
 *   TEST_MINIMAL   exports no rew, seek, clone, debug, create, writeFilterOutput
 *   TEST_CRASH     its list query takes the process down
 *
 * A file it understands is one text line:
 *   TFIL rate bits channels chunk length [refuse|untouched] [native=N]
 * Its "samples" are made up: sample i of the data has the value i & 0x7fff,
 * so a test can tell where a read started.
 */
#include "filters/FilterInterface.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#ifndef TEST_MAGIC
#define TEST_MAGIC "TFIL"
#endif
#ifndef TEST_EXTS
#define TEST_EXTS "wav", "snd"
#endif
#ifndef TEST_RESULT
#define TEST_RESULT 1024
#endif
#ifndef TEST_YES
#define TEST_YES 1
#endif

uint32_t understandsFileFormat(const char* filename) {
  char head[sizeof TEST_MAGIC] = {0};
  FILE* file = fopen(filename, "rb");
  if (!file) return 0;
  size_t got = fread(head, 1, sizeof TEST_MAGIC - 1, file);
  fclose(file);
  return got == sizeof TEST_MAGIC - 1 && memcmp(head, TEST_MAGIC, got) == 0 ? TEST_YES : 0;
}

#ifndef TEST_BARE

/* What the tests look at; atomics because readers run on several threads. */
static int lastSeek = -1;
static int liveHandles = 0;
int testLastSeek(void) { return __atomic_load_n(&lastSeek, __ATOMIC_SEQ_CST); }
int testLiveHandles(void) { return __atomic_load_n(&liveHandles, __ATOMIC_SEQ_CST); }

typedef struct {
  char name[512];
  unsigned bytesPerSample;
  uint32_t length;
  uint32_t position; /* bytes */
  int natives;       /* native chunks still to deliver */
  FILE* output;      /* made by create */
} TestHandle;

static TestHandle* newHandle(void) {
  TestHandle* handle = calloc(1, sizeof(TestHandle));
  if (handle) __atomic_add_fetch(&liveHandles, 1, __ATOMIC_SEQ_CST);
  return handle;
}

static const char* const extensions[] = {TEST_EXTS};
enum { extensionCount = sizeof extensions / sizeof extensions[0] };

static void describe(AUDIOINFO* info, const char* ext) {
  memset(info, 0, sizeof *info);
  snprintf(info->szName, sizeof info->szName, "Test %s", ext);
  snprintf(info->szExt, sizeof info->szExt, "%s", ext);
  info->lChunkSize = 4096;
  if (strcmp(ext, "nat") == 0) info->dwFlags = FILTER_FLAG_NATIVE_DATA;
}

int32_t queryAudioInfo(AUDIOINFO* audioInfo, int32_t* no) {
#ifdef TEST_CRASH
  abort();
#endif
  if (*no == 1) { /* the host lists with 50 records, asks about one extension with 1 */
    for (int i = 0; i < extensionCount; ++i)
      if (strncasecmp(extensions[i], audioInfo->szExt, sizeof audioInfo->szExt) == 0) {
        describe(audioInfo, extensions[i]);
        return 1024;
      }
    return -1;
  }
  int count = *no < extensionCount ? *no : extensionCount;
  for (int i = 0; i < count; ++i) describe(&audioInfo[i], extensions[i]);
  *no = count;
#ifdef TEST_CLAIM
  *no = TEST_CLAIM;
#endif
  return TEST_RESULT;
}

void* openFilterInput(const char* filename, int32_t* sampleRate, uint16_t* bitsPerSample, uint16_t* channels,
                      int32_t* chunkSize, uint32_t* length) {
  char line[256] = {0};
  FILE* file = fopen(filename, "rb");
  if (!file) return NULL;
  size_t got = fread(line, 1, sizeof line - 1, file);
  fclose(file);
  line[got] = 0;
  long rate = 0, chunk = 0;
  unsigned bits = 0, chans = 0;
  unsigned long bytes = 0;
  if (sscanf(line, TEST_MAGIC " %ld %u %u %ld %lu", &rate, &bits, &chans, &chunk, &bytes) != 5) return NULL;
  if (strstr(line, "refuse")) return NULL;
  TestHandle* handle = newHandle();
  if (!handle) return NULL;
  snprintf(handle->name, sizeof handle->name, "%s", filename);
  handle->bytesPerSample = bits >= 8 ? bits / 8 : 1;
  handle->length = (uint32_t)bytes;
  const char* native = strstr(line, "native=");
  if (native) handle->natives = atoi(native + 7);
  if (!strstr(line, "untouched")) {
    *sampleRate = (int32_t)rate;
    *bitsPerSample = (uint16_t)bits;
    *channels = (uint16_t)chans;
    *chunkSize = (int32_t)chunk;
    *length = (uint32_t)bytes;
  }
  return handle;
}

int32_t readFilterInput(void* handle, int16_t* lpBuffer, int32_t lBytes) {
  TestHandle* h = handle;
  if (!h || lBytes < 0) return -1;
  uint32_t left = (h->length - h->position) / h->bytesPerSample;
  uint32_t count = (uint32_t)lBytes < left ? (uint32_t)lBytes : left;
  uint32_t first = h->position / h->bytesPerSample;
  for (uint32_t i = 0; i < count; ++i) lpBuffer[i] = (int16_t)((first + i) & 0x7fff);
  h->position += count * h->bytesPerSample;
  return (int32_t)count;
}

int32_t closeFilterInput(void* handle) {
  TestHandle* h = handle;
  if (!h) return 0;
  if (h->output) fclose(h->output);
  free(h);
  __atomic_sub_fetch(&liveHandles, 1, __ATOMIC_SEQ_CST);
  return 0;
}

int32_t getNextNativeData(void* handle, NATIVEDATA* nd) {
  TestHandle* h = handle;
  if (!h || h->natives <= 0) return 1;
  snprintf(nd->szListType, sizeof nd->szListType, "LIST");
  snprintf(nd->szType, sizeof nd->szType, "ch%d", h->natives--);
  nd->hData = h;
  nd->dwSize = 0;
  return 0;
}

int32_t getFirstNativeData(void* handle, NATIVEDATA* nd) { return getNextNativeData(handle, nd); }

#ifndef TEST_MINIMAL

int32_t rew(void* handle) {
  TestHandle* h = handle;
  if (!h) return -1;
  h->position = 0;
  return 0;
}

int32_t seek(void* handle, uint32_t position) {
  TestHandle* h = handle;
  if (!h) return -1;
  __atomic_store_n(&lastSeek, (int)position, __ATOMIC_SEQ_CST);
  h->position = position < h->length ? position : h->length;
  return (int32_t)h->position;
}

void* clone(void* active, const char* name) {
  TestHandle* h = active;
  if (!h) return NULL;
  TestHandle* copy = newHandle();
  if (!copy) return NULL;
  *copy = *h;
  snprintf(copy->name, sizeof copy->name, "%s", name);
  copy->position = 0;
  copy->natives = 0;
  copy->output = NULL;
  return copy;
}

char* debug(void* inst) {
  static __thread char text[600];
  TestHandle* h = inst;
  snprintf(text, sizeof text, "test handle %s at %u", h ? h->name : "-", h ? h->position : 0u);
  return text;
}

int32_t create(void** inst, const char* name) {
  FILE* output = fopen(name, "wb");
  if (!output) return -1;
  TestHandle* h = newHandle();
  if (!h) {
    fclose(output);
    return -1;
  }
  snprintf(h->name, sizeof h->name, "%s", name);
  h->bytesPerSample = 2;
  h->output = output;
  *inst = h;
  return 0;
}

int32_t writeFilterOutput(void* handle, const char* buffer, int32_t lBytes) {
  TestHandle* h = handle;
  if (!h || !h->output || lBytes < 0) return -1;
  return fwrite(buffer, 1, (size_t)lBytes, h->output) == (size_t)lBytes ? 0 : -1;
}

#endif /* TEST_MINIMAL */
#endif /* TEST_BARE */
