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
#   With ORV_UNITY its sources are compiled in batches of ORV_UNITY_BATCH files (one object each).
# orv_precompiled_headers()
#   Called once, after every folder: gives every C++ target of the tree the precompiled headers of
#   its kind (see below).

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
  orv_unity_sources(${name}_tests sources ${sources})
  add_executable(${name}_tests ${sources})
  orv_unity(${name}_tests)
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

# Unity build of the test programs: a test program's files share the same heavy headers (the test
# framework, Qt, the window layer) and the same inline and template code, which a batch parses and
# generates once instead of once a file. A compiler error still names the test file and its line.
# The batches are sources of the build tree that include the test files by their path from the
# source root (found through the root on the include path), never by an absolute path: the
# compiler cache then serves them to a clone in another folder like any other source.
# A file that cannot share a batch (a name of its own at file scope that another file of its
# program defines too) is listed in cmake/unity_apart.txt and compiled alone.
option(ORV_UNITY "Compile the test programs in batches of sources (unity build)" ON)
set(ORV_UNITY_BATCH 8 CACHE STRING "Test sources compiled together in one batch of a unity build")

file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/unity_apart.txt" orv_unity_apart REGEX "^[^#]")
set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/unity_apart.txt")

# Sets ${out} to the sources of test program ${target} made of ${ARGN}: its batches and the files
# compiled alone.
function(orv_unity_sources target out)
  if(NOT ORV_UNITY)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  set(result "")
  set(batch "")
  set(count 0)
  set(index 0)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_lotes")
  foreach(source IN ITEMS ${ARGN} "")
    if(source)
      file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${source}")
      if(relative IN_LIST orv_unity_apart)
        list(APPEND result "${source}")
        continue()
      endif()
      string(APPEND batch "#include \"${relative}\"\n")
      math(EXPR count "${count} + 1")
    endif()
    if(count GREATER 0 AND (count EQUAL ORV_UNITY_BATCH OR NOT source))
      file(CONFIGURE OUTPUT "${dir}/lote_${index}.cpp"
           CONTENT "// Test files of ${target} compiled as one (ORV_UNITY, cmake/Orvantis.cmake).\n${batch}" @ONLY)
      list(APPEND result "${dir}/lote_${index}.cpp")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(count 0)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(orv_unity target)
  if(NOT ORV_UNITY)
    return()
  endif()
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  # A type of a test file's anonymous namespace that a test derives from is one of the batch's
  # included files to gcc, which then warns that the test's class "uses the anonymous namespace":
  # true of every test fixture in a batch, and harmless in a program of one translation unit a batch.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Precompiled headers: what nearly every source of the tree includes and never changes with it
# (the standard library, Qt's widget, painting and image headers, the test framework) is parsed
# once per kind of target instead of once per source. The window layer's and the base's own
# headers stay out: a change to one of them would otherwise recompile the whole tree, and they cost
# a fraction of the system headers' parse. A compiler uses a precompiled header only when the
# options and definitions it was made with match the source's, so each kind has one holder target
# (an object library of an empty source) whose header the targets of that kind reuse:
#   orv_pch_qt          libraries and programs over the window layer (Qt's definitions, -fPIC)
#   orv_pch_qt_tests    test programs over the window layer (the same, and the test framework)
#   orv_pch_base        libraries below the window layer (-fPIC)
#   orv_pch_programs    programs below the window layer (-fPIE)
#   orv_pch_tests       test programs below the window layer (-fPIE, the test framework)
# A source with options of its own (vba's dispatch loop) takes SKIP_PRECOMPILE_HEADERS.
option(ORV_PCH "Precompiled headers for the standard library, Qt and the test framework" ON)

set(orv_pch_std <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <map> <memory> <mutex> <set> <sstream> <string> <string_view>
    <thread> <unordered_map> <utility> <vector>)
set(orv_pch_qt <QApplication> <QCoreApplication> <QFont> <QImage> <QPainter> <QRegion> <QString> <QWidget>)
set(orv_pch_gtest <gtest/gtest.h>)

# Whether target $1 sees target $2 among its usage requirements (linked directly, or through the
# public dependencies of what it links). Sets ${out}.
function(orv_sees target wanted out)
  set(seen "")
  set(queue "")
  get_target_property(direct ${target} LINK_LIBRARIES)
  if(direct)
    list(APPEND queue ${direct})
  endif()
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue item)
    if(item STREQUAL wanted)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET "${item}" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(next ${item} INTERFACE_LINK_LIBRARIES)
    if(next)
      foreach(n IN LISTS next)
        # A private dependency of a shared library shows as $<LINK_ONLY:...>: it is linked, its
        # headers are not seen.
        if(NOT n MATCHES "^\\$<")
          list(APPEND queue ${n})
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(orv_pch_holder name pie)
  file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/orv_pch/${name}.cpp"
       CONTENT "// Holder of the precompiled header ${name} (cmake/Orvantis.cmake).\n" @ONLY)
  add_library(${name} OBJECT "${CMAKE_BINARY_DIR}/orv_pch/${name}.cpp")
  if(pie)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIE)
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The header's files are named without their times, so that a copy of it from the compiler
    # cache serves a clone whose files are newer.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

function(orv_targets_of dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    orv_targets_of("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(orv_precompiled_headers)
  if(NOT ORV_PCH)
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network PrintSupport)
  set(qt Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::PrintSupport)
  orv_pch_holder(orv_pch_qt OFF ${qt})
  target_precompile_headers(orv_pch_qt PRIVATE ${orv_pch_std} ${orv_pch_qt})
  orv_pch_holder(orv_pch_base OFF)
  target_precompile_headers(orv_pch_base PRIVATE ${orv_pch_std})
  orv_pch_holder(orv_pch_programs ON)
  target_precompile_headers(orv_pch_programs PRIVATE ${orv_pch_std})
  if(ORV_BUILD_TESTS)
    orv_pch_holder(orv_pch_qt_tests OFF ${qt} GTest::gtest)
    target_precompile_headers(orv_pch_qt_tests PRIVATE ${orv_pch_std} ${orv_pch_qt} ${orv_pch_gtest})
    orv_pch_holder(orv_pch_tests ON GTest::gtest)
    target_precompile_headers(orv_pch_tests PRIVATE ${orv_pch_std} ${orv_pch_gtest})
  endif()

  orv_targets_of("${CMAKE_SOURCE_DIR}" targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^orv_pch_")
      continue()
    endif()
    orv_sees(${target} ui over_ui)
    if(target STREQUAL "ui")
      set(over_ui TRUE)
    endif()
    set(tests FALSE)
    if(ORV_BUILD_TESTS)
      orv_sees(${target} GTest::gtest tests)
    endif()
    if(over_ui AND tests)
      set(holder orv_pch_qt_tests)
    elseif(over_ui)
      set(holder orv_pch_qt)
    elseif(tests)
      set(holder orv_pch_tests)
    elseif(type STREQUAL "EXECUTABLE")
      set(holder orv_pch_programs)
    else()
      set(holder orv_pch_base)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endforeach()
endfunction()
