# Shared helpers for the Kalvion build.

# Every .cpp and .h below DIR (recursively) belongs to the target; new files need no CMake edits.
function(kalvion_sources out dir)
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  set(${out} ${_files} PARENT_SCOPE)
endfunction()

# One Qt Test executable per tests/<area>/test_*.cpp, run by CTest on the offscreen platform,
# each in a fresh temporary working directory (the tests chdir themselves; see tests/support).
#
# The throw-away PostgreSQL cluster of the store tests (scripts/pg-cluster.sh start-private): a
# private folder of its own under the temporary folder, unique to the run, whatever folder the
# build is in. The start step writes the folder's path to the hand-over file of this build, which
# the tests read (KALVION_TEST_PG_FILE); the stop step removes both, also when a test fails.
function(kalvion_add_test_server)
  set(_handover ${CMAKE_BINARY_DIR}/pg-test-cluster.path)
  add_test(NAME pg_cluster_start COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-cluster.sh start-private ${_handover})
  add_test(NAME pg_cluster_stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/pg-cluster.sh stop-private ${_handover})
  set_tests_properties(pg_cluster_start PROPERTIES FIXTURES_SETUP pg_server)
  set_tests_properties(pg_cluster_stop PROPERTIES FIXTURES_CLEANUP pg_server)
  set(KALVION_TEST_PG_FILE ${_handover} PARENT_SCOPE)
endfunction()

# SERVER: a test whose main runs it on every back-end (runOnEveryBackend, KALVION_STORE_TEST_MAIN)
# is registered twice: <name> on the embedded file, which never waits for the server, and
# <name>_server on the test cluster, which alone needs it (skipped, with the reason, where the
# server programs are not installed).
function(kalvion_add_tests dir)
  cmake_parse_arguments(ARG "SERVER" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS "${dir}/test_*.cpp")
  set(_env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KALVION_TEST_PG_FILE=${KALVION_TEST_PG_FILE}")
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    get_filename_component(_area ${dir} NAME)
    set(_target ${_area}_${_name})
    add_executable(${_target} ${_src})
    target_link_libraries(${_target} PRIVATE ${ARG_LIBS} kalvion_testsupport Qt6::Test)
    add_test(NAME ${_target} COMMAND ${_target})
    set_tests_properties(${_target} PROPERTIES ENVIRONMENT "${_env};KALVION_TEST_BACKEND=file" TIMEOUT 600)
    if(ARG_SERVER)
      file(STRINGS ${_src} _every REGEX "runOnEveryBackend|KALVION_STORE_TEST_MAIN|KALVION_WINDOW_TEST_MAIN")
      if(_every)
        add_test(NAME ${_target}_server COMMAND ${_target})
        set_tests_properties(${_target}_server PROPERTIES
          ENVIRONMENT "${_env};KALVION_TEST_BACKEND=server" TIMEOUT 600
          FIXTURES_REQUIRED pg_server SKIP_RETURN_CODE 77)
        # A user's server role belongs to the whole cluster, not to the test's database: tests
        # that give users roles (the same names in several tests) take turns.
        file(STRINGS ${_src} _roles REGEX "storeEmployee|addEmployee|GGRAD::KORISNIK|roleName|CREATE ROLE")
        if(_roles)
          set_tests_properties(${_target}_server PROPERTIES RESOURCE_LOCK kalvion_server_roles)
        endif()
      endif()
    endif()
  endforeach()
endfunction()

function(kalvion_add_benchmarks dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _benches CONFIGURE_DEPENDS "${dir}/bench_*.cpp")
  foreach(_src ${_benches})
    get_filename_component(_name ${_src} NAME_WE)
    add_executable(${_name} ${_src})
    target_link_libraries(${_name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  endforeach()
endfunction()

# A static library of the given sources; while a folder holds no .cpp yet, an empty interface
# library stands in, so that the tree configures at every step.
function(kalvion_library name)
  set(_cpp ${ARGN})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(_cpp)
    add_library(${name} STATIC ${ARGN})
    set(kalvion_scope PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    set(kalvion_scope INTERFACE PARENT_SCOPE)
  endif()
endfunction()
