# Shared build settings: warnings for our own code, sanitizers, test helper.

find_package(Threads REQUIRED)

add_library(orvella_warnings INTERFACE)
target_compile_options(orvella_warnings INTERFACE -Wall -Wextra)

if(ORVELLA_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ORVELLA_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ORVELLA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ORVELLA_SANITIZE must be empty, address or thread")
endif()

# orvella_library(NAME SOURCES... [DEPS ...]): one static library per layer.
function(orvella_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE orvella_warnings)
endfunction()

# orvella_test(NAME SOURCES... [DEPS ...] [LABELS ...] [RUN_DIR]):
# a GoogleTest program; RUN_DIR runs it in the run folder beside the filters.
# Labels "tsan" and "audio" (the audio system's own tests) mark tests that
# also run under the thread sanitizer.
function(orvella_test name)
  cmake_parse_arguments(ARG "RUN_DIR" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main orvella_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ORVELLA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                              ORVELLA_RUN_DIR="${ORVELLA_RUN_DIR}")
  if(ARG_RUN_DIR)
    set(wd ${ORVELLA_RUN_DIR})
  else()
    set(wd ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # One value per property: gtest_discover_tests splits list values into
  # separate arguments, which would shift every property after them.
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            ENVIRONMENT_MODIFICATION "ORVELLA_SOURCE_DIR=set:${PROJECT_SOURCE_DIR}")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${wd}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# orvella_xvfb_test(TARGET [SUBFOLDER DIR]): runs a picture test program once
# more under a real X server, where xvfb-run is installed; SUBFOLDER keeps
# its pictures apart from the offscreen ones of the same names.
function(orvella_xvfb_test target)
  cmake_parse_arguments(ARG "" "SUBFOLDER" "" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    return()
  endif()
  set(wd ${CMAKE_CURRENT_BINARY_DIR})
  if(ARG_SUBFOLDER)
    set(wd ${CMAKE_CURRENT_BINARY_DIR}/${ARG_SUBFOLDER})
    file(MAKE_DIRECTORY ${wd})
  endif()
  add_test(NAME ${target}_xvfb COMMAND ${XVFB_RUN} -a $<TARGET_FILE:${target}> WORKING_DIRECTORY ${wd})
  set_tests_properties(${target}_xvfb PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;ORVELLA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    # libxkbcommon-x11 hands strndup a buffer without a terminating zero,
    # which the address sanitizer's strict string checks report.
    ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::strict_string_checks=0")
endfunction()
