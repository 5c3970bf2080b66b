# Helpers shared by every library of the tree.
#
# orv_library(NAME [SHARED|STATIC] [DEPS lib...] [PUBLIC_DEPS lib...] [SUBDIRS dir...])
#   Builds every .cpp of the calling folder and of its SUBDIRS (not its tests/) into one library,
#   shared unless STATIC
#   is given: the class table, string tables and other process-wide registries must exist once in
#   a process, so no library may be copied into several shared objects. The folder's parent
#   is on the include path, so headers are included as "<folder>/<header>.h".
# orv_tests(NAME [DEPS lib...] [SUBDIRS dir...])
#   Builds every .cpp of tests/ (and of tests/<dir> for each of SUBDIRS) into one GoogleTest binary NAME_tests registered with CTest. Every
#   test binary links testsupport (platform/testsupport: "testsupport/scratch_folder.h", ...).

function(orv_library name)
  cmake_parse_arguments(ARG "SHARED;STATIC" "" "DEPS;PUBLIC_DEPS;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(dir IN LISTS ARG_SUBDIRS)
    file(GLOB more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  if(ARG_STATIC)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} SHARED ${sources})
  endif()
  get_filename_component(parent "${CMAKE_CURRENT_SOURCE_DIR}" DIRECTORY)
  target_include_directories(${name} PUBLIC "${parent}")
  if(ARG_PUBLIC_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()

function(orv_tests name)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  foreach(dir IN LISTS ARG_SUBDIRS)
    file(GLOB more CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/${dir}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_DEPS} testsupport GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  # Each test is labelled with its program, so that a tree that builds only some programs runs
  # just theirs (ctest -L; tools/test.sh does so for the sanitizer trees).
  # Parameterised tests are named by their index alone: a parameter printed as its bytes (a case
  # record with pointers in it) would give names that change from build to build. A failure still
  # prints the parameter.
  gtest_discover_tests(${name}_tests
    NO_PRETTY_VALUES
    WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests"
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${name}_tests)
endfunction()
