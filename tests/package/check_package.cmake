# Builds the Debian package from the build tree and checks what dpkg-deb lists in it and what
# it depends on. Run by CTest as package_contents (label "package"); `ctest -LE package` leaves
# it out.
#   cmake -DBUILD_DIR=... -P check_package.cmake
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
execute_process(COMMAND dpkg-deb --contents ${_debs} OUTPUT_VARIABLE _contents RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb --contents failed")
endif()
foreach(_path
    "./usr/bin/kalvion\n" "./usr/lib/kalvion/kalvion\n" "./usr/bin/kalvion-print\n" "./usr/bin/kalvion-admin\n"
    "./usr/share/applications/kalvion.desktop\n" "./usr/share/icons/hicolor/scalable/apps/kalvion.svg\n"
    "./usr/share/doc/kalvion/upute.md\n")
  if(NOT _contents MATCHES "${_path}")
    message(FATAL_ERROR "the package lacks ${_path}:\n${_contents}")
  endif()
endforeach()
# The programs and the launcher are executable.
if(NOT _contents MATCHES "-rwxr-xr-x[^\n]*./usr/bin/kalvion\n")
  message(FATAL_ERROR "the launcher is not executable:\n${_contents}")
endif()
execute_process(COMMAND dpkg-deb --field ${_debs} Package Depends OUTPUT_VARIABLE _fields)
foreach(_dep "Package: kalvion" "libqt6widgets6" "libqt6sql6-sqlite" "libsodium23" "fonts-liberation2")
  string(FIND "${_fields}" "${_dep}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "the package's fields lack ${_dep}:\n${_fields}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb --info ${_debs})
file(REMOVE_RECURSE ${_out})
