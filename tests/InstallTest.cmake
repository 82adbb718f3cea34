# Installs the build into a scratch prefix with a blank in its name and runs
# the command-line tool through its link in bin: it must find its character
# files in its own folder. Run by ctest with -DBUILD=... -DPREFIX=...
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(file lib/tracelyne/default.chr "lib/tracelyne/Create Fonts.txt" lib/tracelyne/ReadMe.txt
             lib/tracelyne/HERSHEY-ACKNOWLEDGEMENT.txt share/man/man1/tracelyne-cli.1.gz
             share/doc/tracelyne/copyright share/doc/tracelyne/changelog.gz
             lib/tracelyne/presets/grbl-mm.preset lib/tracelyne/presets/linuxcnc-mm.preset
             lib/tracelyne/presets/linuxcnc-in.preset ${EXPECT_FILES})
  if(NOT EXISTS "${PREFIX}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
if(NOT IS_SYMLINK "${PREFIX}/bin/tracelyne-cli")
  message(FATAL_ERROR "bin/tracelyne-cli is not a link")
endif()
execute_process(COMMAND "${PREFIX}/bin/tracelyne-cli" --segments --height 21 L
                RESULT_VARIABLE status OUTPUT_VARIABLE segments ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT segments MATCHES "^[0-9.]+ 21 4 0\n4 0 16 0\n$")
  message(FATAL_ERROR "the linked tool did not lay out with its own default.chr: "
                      "${status} ${segments} ${errors}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
