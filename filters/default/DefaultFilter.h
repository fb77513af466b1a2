/*
 * Declares the functions of one loadable filter module with C linkage, so that their symbol names
 * stay unmangled and a lookup by plain name finds them. Names and signatures form a binary
 * contract: renaming a function or changing a parameter still compiles here, but no longer matches
 * what the typedefs of FilterInterface.h expect at run time.
 */
#pragma once

// The entry points of the default filter, as default.fil exports them. The
// program never includes this: it binds the module by name through the
// typedefs of filters/FilterInterface.h.

#include "filters/FilterInterface.h"

// Keeps a symbol in the module's dynamic table even in a build with -fvisibility=hidden, where a
// lookup by name would otherwise not find it.
#define DEFAULT_FILTER_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

DEFAULT_FILTER_EXPORT int32_t queryAudioInfo(AUDIOINFO* audioInfo, int32_t* no);
DEFAULT_FILTER_EXPORT uint32_t understandsFileFormat(const char* filename);
DEFAULT_FILTER_EXPORT void* openFilterInput(const char* filename, int32_t* sampleRate,
                                            uint16_t* bitsPerSample, uint16_t* channels,
                                            int32_t* chunkSize, uint32_t* length);
DEFAULT_FILTER_EXPORT int32_t readFilterInput(void* handle, int16_t* lpBuffer, int32_t lBytes);
DEFAULT_FILTER_EXPORT int32_t rew(void* handle);
DEFAULT_FILTER_EXPORT int32_t seek(void* handle, uint32_t position);
DEFAULT_FILTER_EXPORT int32_t closeFilterInput(void* handle);
DEFAULT_FILTER_EXPORT int32_t getFirstNativeData(void* handle, NATIVEDATA* nd);
DEFAULT_FILTER_EXPORT int32_t getNextNativeData(void* handle, NATIVEDATA* nd);
DEFAULT_FILTER_EXPORT int32_t writeFilterOutput(void* handle, const char* buffer, int32_t lBytes);
DEFAULT_FILTER_EXPORT int32_t writeNativeData(void* handle, const NATIVEDATA* nd);
DEFAULT_FILTER_EXPORT void* clone(void* active, const char* name);
DEFAULT_FILTER_EXPORT char* debug(void* inst);
DEFAULT_FILTER_EXPORT int32_t create(void** inst, const char* name);

#ifdef __cplusplus
}
#endif
