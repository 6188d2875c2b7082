# Writes BuildStamp.h: the project's version and a build number. The number is the count of
# commits when the sources are a git checkout, else 0; HALVANE_BUILD_NUMBER, when given, wins.
# Run at every build; the file is rewritten only when its text changes, so nothing rebuilds
# needlessly.
#   cmake -DSOURCE_DIR=… -DOUTPUT=… -DVERSION=… -DAPP_ID=… [-DBUILD_NUMBER=…] -P BuildStamp.cmake

set(number "${BUILD_NUMBER}")
if(number STREQUAL "")
  set(number 0)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --count HEAD
      OUTPUT_VARIABLE count RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND count MATCHES "^[0-9]+$")
      set(number ${count})
    endif()
  endif()
endif()

set(text "// Written by the build (BuildStamp.cmake): the version and build the program shows.
#pragma once
#define HALVANE_VERSION \"${VERSION}\"
#define HALVANE_BUILD \"${number}\"
#define HALVANE_APP_ID \"${APP_ID}\"
")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
