# Builds the Debian package from the build tree and checks it: what dpkg-deb lists in it, that
# its Depends name a package for every library the programs link (objdump -p, NEEDED) besides the
# plug-ins, fonts and translations no link shows, that the launcher passes options to the program
# and takes one folder at most, and, where lintian is installed, that lintian finds no error.
# Run by CTest as package_contents (label "package"); `ctest -LE package` leaves it out.
#   cmake -DBUILD_DIR=... -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
set(_out ${BUILD_DIR}/package-test)
file(REMOVE_RECURSE ${_out})
execute_process(COMMAND cpack -G DEB -B ${_out} -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip
                WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE _rc OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${_log}")
endif()
file(GLOB _debs ${_out}/kalvion_*.deb)
list(LENGTH _debs _n)
if(NOT _n EQUAL 1)
  message(FATAL_ERROR "expected one kalvion_*.deb in ${_out}, found: ${_debs}")
endif()

# --- What the package holds.
execute_process(COMMAND dpkg-deb --contents ${_debs} OUTPUT_VARIABLE _contents RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed")
endif()
foreach(_path
    "./usr/bin/kalvion\n" "./usr/lib/kalvion/kalvion\n" "./usr/bin/kalvion-print\n" "./usr/bin/kalvion-admin\n"
    "./usr/share/applications/kalvion.desktop\n" "./usr/share/icons/hicolor/scalable/apps/kalvion.svg\n"
    "./usr/share/doc/kalvion/upute.md\n" "./usr/share/doc/kalvion/copyright\n" "./usr/share/doc/kalvion/changelog.gz\n"
    "./usr/share/man/man1/kalvion.1.gz\n" "./usr/share/man/man1/kalvion-print.1.gz\n"
    "./usr/share/man/man1/kalvion-admin.1.gz\n" "./usr/share/man/hr/man1/kalvion-admin.1.gz\n")
  if(NOT _contents MATCHES "${_path}")
    message(FATAL_ERROR "the package lacks ${_path}:\n${_contents}")
  endif()
endforeach()
# The programs and the launcher are executable.
if(NOT _contents MATCHES "-rwxr-xr-x[^\n]*./usr/bin/kalvion\n")
  message(FATAL_ERROR "the launcher is not executable:\n${_contents}")
endif()

# --- Depends: the hand-written ones, and a package for every library linked.
execute_process(COMMAND dpkg-deb --field ${_debs} Depends OUTPUT_VARIABLE _depends OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "\\([^)]*\\)" "" _names "${_depends}")
string(REGEX REPLACE "[ \n]" "" _names "${_names}")
string(REPLACE "|" "," _names "${_names}")
string(REPLACE "," ";" _names "${_names}")
foreach(_dep libqt6sql6-sqlite libqt6svg6 fonts-liberation2 qt6-translations-l10n libpq5 libc6 libgcc-s1)
  if(NOT _dep IN_LIST _names)
    message(FATAL_ERROR "Depends lacks ${_dep}:\n${_depends}")
  endif()
endforeach()
set(_root ${_out}/root)
execute_process(COMMAND dpkg-deb -x ${_debs} ${_root} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(_unowned)
foreach(_program usr/lib/kalvion/kalvion usr/bin/kalvion-print usr/bin/kalvion-admin)
  execute_process(COMMAND objdump -p ${_root}/${_program} OUTPUT_VARIABLE _dump RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "objdump -p ${_program} failed")
  endif()
  string(REGEX MATCHALL "NEEDED +[^\n]+" _needed "${_dump}")
  foreach(_line ${_needed})
    string(REGEX REPLACE "NEEDED +" "" _lib "${_line}")
    execute_process(COMMAND dpkg-query -S "*/${_lib}" OUTPUT_VARIABLE _owners ERROR_QUIET)
    string(REGEX MATCHALL "(^|\n)[^:,\n]+" _packages "${_owners}")
    set(_listed FALSE)
    foreach(_package ${_packages})
      string(STRIP "${_package}" _package)
      if(_package IN_LIST _names)
        set(_listed TRUE)
      endif()
    endforeach()
    if(NOT _listed)
      list(APPEND _unowned "${_program} links ${_lib} (package: ${_owners})")
    endif()
  endforeach()
endforeach()
if(_unowned)
  list(JOIN _unowned "\n" _unowned)
  message(FATAL_ERROR "Depends names no package of these linked libraries:\n${_unowned}\nDepends: ${_depends}")
endif()

# --- The launcher: options go to the program, one folder at most, nothing made for an option.
file(READ ${_root}/usr/bin/kalvion _launcher)
string(REPLACE "/usr/lib/kalvion/kalvion" "${_root}/usr/lib/kalvion/kalvion" _launcher "${_launcher}")
file(WRITE ${_out}/launcher.sh "${_launcher}")
set(_home ${_out}/home)
file(MAKE_DIRECTORY ${_home})
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${_home} sh ${_out}/launcher.sh --version
                WORKING_DIRECTORY ${_home} RESULT_VARIABLE _rc OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
if(NOT _rc EQUAL 0 OR NOT _said MATCHES "^kalvion 1\\.[0-9]+ \\(izgradnja [^)]+\\)\n$")
  message(FATAL_ERROR "kalvion --version through the launcher: ${_rc}\n${_said}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${_home} sh ${_out}/launcher.sh -x
                WORKING_DIRECTORY ${_home} RESULT_VARIABLE _rc OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
if(NOT _rc EQUAL 2 OR NOT _said MATCHES "kalvion: Nepoznata opcija \"-x\"")
  message(FATAL_ERROR "kalvion -x through the launcher: ${_rc}\n${_said}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${_home} sh ${_out}/launcher.sh jedna druga
                WORKING_DIRECTORY ${_home} RESULT_VARIABLE _rc OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
if(NOT _rc EQUAL 2 OR NOT _said MATCHES "najviše jednu mapu")
  message(FATAL_ERROR "kalvion with two folders: ${_rc}\n${_said}")
endif()
file(GLOB _made ${_home}/*)
if(_made)
  message(FATAL_ERROR "the launcher made ${_made}")
endif()

# --- lintian, where it is installed: no error.
find_program(_lintian lintian)
if(_lintian)
  execute_process(COMMAND ${_lintian} --fail-on error ${_debs}
                  RESULT_VARIABLE _rc OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "lintian reports errors:\n${_said}")
  endif()
  message(STATUS "lintian: no error\n${_said}")
else()
  message(STATUS "lintian is not installed; the package's lint is not checked")
endif()
execute_process(COMMAND dpkg-deb --info ${_debs})
file(REMOVE_RECURSE ${_out})
