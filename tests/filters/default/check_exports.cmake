# Checks that default.fil exports exactly the 14 entry points of the filter
# interface: cmake -DMODULE=path -P check_exports.cmake
execute_process(COMMAND nm -D --defined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")
list(FILTER symbols EXCLUDE REGEX "^$")
# Sanitizer builds add their own bookkeeping symbols.
list(FILTER symbols EXCLUDE REGEX "^_+(asan|ubsan|sanitizer|odr_asan|tsan)")
list(SORT symbols)
set(expected clone closeFilterInput create debug getFirstNativeData getNextNativeData
  openFilterInput queryAudioInfo readFilterInput rew seek understandsFileFormat
  writeFilterOutput writeNativeData)
if(NOT symbols STREQUAL expected)
  message(FATAL_ERROR "default.fil exports: ${symbols}\nexpected: ${expected}")
endif()
