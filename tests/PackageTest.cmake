# Builds the Debian package, unpacks it into a scratch folder and runs the
# unpacked command line through its link in usr/bin: it must find its fonts
# in its own folder. Run by ctest with -DBUILD=... -DCPACK=... -DVERSION=...
set(scratch "${BUILD}/package test")
file(REMOVE_RECURSE "${scratch}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${scratch}/out" --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(deb "${scratch}/out/tracelyne_${VERSION}_amd64.deb")
if(NOT status EQUAL 0 OR NOT EXISTS "${deb}")
  message(FATAL_ERROR "cpack did not make ${deb}: ${status}\n${output}")
endif()

function(field name pattern)
  execute_process(COMMAND dpkg-deb --field "${deb}" ${name} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "control field ${name} is \"${value}\", expected ${pattern}")
  endif()
endfunction()
field(Package "^tracelyne$")
field(Version "^${VERSION}$")
field(Architecture "^amd64$")
field(Section "^(graphics|electronics)$")
field(Maintainer "^.+ <.+@.+>$")
# Computed from the executables: the C library and Qt at least.
field(Depends "libc6 .*libqt6widgets6|libqt6widgets6.*libc6 ")
field(Description "^[a-z].*\n .+\n")

set(root "${scratch}/root")
execute_process(COMMAND dpkg-deb -x "${deb}" "${root}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${status}")
endif()
foreach(file usr/lib/tracelyne/tracelyne usr/lib/tracelyne/tracelyne-cli
             usr/lib/tracelyne/default.chr usr/lib/tracelyne/HERSHEY-ACKNOWLEDGEMENT.txt
             "usr/lib/tracelyne/Create Fonts.txt" usr/lib/tracelyne/ReadMe.txt
             usr/share/man/man1/tracelyne.1.gz usr/share/man/man1/tracelyne-cli.1.gz
             usr/share/doc/tracelyne/copyright usr/share/doc/tracelyne/changelog.gz
             usr/share/applications/tracelyne.desktop
             usr/share/icons/hicolor/32x32/apps/tracelyne.png)
  if(NOT EXISTS "${root}/${file}")
    message(FATAL_ERROR "not in the package: ${file}")
  endif()
endforeach()
foreach(command tracelyne tracelyne-cli)
  file(READ_SYMLINK "${root}/usr/bin/${command}" target)
  if(NOT target STREQUAL "../lib/tracelyne/${command}")
    message(FATAL_ERROR "usr/bin/${command} links to \"${target}\"")
  endif()
endforeach()
file(STRINGS "${root}/usr/share/applications/tracelyne.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=\"/usr/bin/tracelyne\"")
  message(FATAL_ERROR "the desktop entry runs ${exec}")
endif()

# execute_process hands the program's CR LF on as LF.
execute_process(COMMAND "${root}/usr/bin/tracelyne-cli" --height 21 -- A
                RESULT_VARIABLE status OUTPUT_VARIABLE program ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT program MATCHES "^G00Z0.0\r?\nX[-0-9.]+Y[-0-9.]+\r?\nG01Z")
  message(FATAL_ERROR "the unpacked tool gave no program for A: ${status} ${errors}\n${program}")
endif()
execute_process(COMMAND "${root}/usr/bin/tracelyne-cli" --version OUTPUT_VARIABLE version)
if(NOT version STREQUAL "tracelyne-cli ${VERSION}\n")
  message(FATAL_ERROR "the unpacked tool says it is \"${version}\"")
endif()
file(REMOVE_RECURSE "${scratch}")
