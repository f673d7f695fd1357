# kve_discover_tests(<test program> <label> [<VAR=value>...])
#
# Registers the tests of a GoogleTest program with CTest, labelled <label>,
# with the given environment and, when the build names a shared-memory name
# space for its tests (KVE_TEST_IPC_NAMESPACE, set by ./kve test), a name
# space of the program's own below it: what a program leaves behind names it.
# Each test process then works below that in a name space of its own and
# removes its objects when it ends (platform/testing/IpcTestNamespace.cpp).
function(kve_discover_tests program label)
  target_sources(${program} PRIVATE ${PROJECT_SOURCE_DIR}/platform/testing/IpcTestNamespace.cpp)
  # Once every folder has had its say over the program's sources.
  # (A deferred call reads its arguments when it runs: the name goes in now.)
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL kve_unity_test_sources [[${program}]])")
  set(environment ${ARGN})
  if(KVE_TEST_IPC_NAMESPACE)
    list(APPEND environment "KVE_IPC_NAMESPACE=${KVE_TEST_IPC_NAMESPACE}.${program}")
  endif()
  if(environment)
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${label} ENVIRONMENT "${environment}")
  else()
    gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${label})
  endif()
endfunction()

# kve_test_batch_entry(<source> <variable>)
#
# Sets <variable> to the text that brings <source> into a batch of test
# files, or to nothing when the file is compiled alone. The file's contents
# go into a namespace of its own, named after its path, so that no helper,
# constant, type or fixture of one file is seen by another in the batch: a
# call could otherwise reach the like-named helper of an earlier file, which
# no compiler error shows when their parameters differ. Its headers are
# included first at file scope (with its quoted includes by their path below
# the source tree), so that inside the namespace they are included already;
# each macro it defines is undefined after it. A file is compiled alone when
# that would change it: it defines main, opens a named namespace at file
# scope (its definitions belong there, not in the file's own), implements a
# header beside it, includes a header only under a condition or after a
# macro of its own, or is read by the meta-object compiler.
function(kve_test_batch_entry source variable)
  set(${variable} "" PARENT_SCOPE)
  file(STRINGS ${source} alone REGEX
       "Q_OBJECT|Q_GADGET|\\.moc\"|^[ \t]*int[ \t]+main[ \t]*\\(|^(inline[ \t]+)?namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*({.*)?$")
  get_filename_component(folder ${source} DIRECTORY)
  get_filename_component(stem ${source} NAME_WE)
  if(alone OR EXISTS ${folder}/${stem}.h)
    return()
  endif()
  file(STRINGS ${source} directives REGEX
       "^[ \t]*#[ \t]*(include|if|ifdef|ifndef|elif|else|endif|define)")
  set(depth 0)
  set(defines_macro FALSE)
  set(macros)
  set(headers "")
  foreach(line IN LISTS directives)
    if(line MATCHES "^[ \t]*#[ \t]*if")
      math(EXPR depth "${depth} + 1")
    elseif(line MATCHES "^[ \t]*#[ \t]*endif")
      math(EXPR depth "${depth} - 1")
    elseif(line MATCHES "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND macros ${CMAKE_MATCH_1})
      set(defines_macro TRUE)
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      if(depth GREATER 0 OR defines_macro)
        return()
      endif()
      set(header "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 STREQUAL "<")
        string(APPEND headers "#include <${header}>\n")
      elseif(EXISTS ${folder}/${header})
        file(RELATIVE_PATH header ${PROJECT_SOURCE_DIR} ${folder}/${header})
        string(APPEND headers "#include \"${header}\"\n")
      else()
        string(APPEND headers "#include \"${header}\"\n")
      endif()
    endif()
  endforeach()
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
  string(MAKE_C_IDENTIFIER "KveTestFile_${relative}" space)
  set(text "${headers}namespace ${space} {\n#include \"${relative}\"\n} // namespace ${space}\n")
  list(REMOVE_DUPLICATES macros)
  foreach(macro IN LISTS macros)
    string(APPEND text "#undef ${macro}\n")
  endforeach()
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# kve_unity_test_sources(<test program>)
#
# Compiles the test program's sources KVE_TEST_UNITY_BATCH at a time, each
# batch as one translation unit that includes them: a test file spends most
# of its compile on the test framework's and the standard library's headers
# and templates, which a batch then reads and instantiates once instead of
# once a file (the 45 files of editor/tests and geodesy/legacy_geoid/tests:
# 411 s of compiler CPU time file by file, 140 s in batches, Release).
# The batch files include the sources by their path below the source tree,
# so a compiler cache serves the same batch to every checkout. Each file
# keeps its names to itself (kve_test_batch_entry); those that cannot are
# compiled alone.
function(kve_unity_test_sources program)
  if(NOT KVE_TEST_UNITY_BATCH GREATER 1)
    return()
  endif()
  get_target_property(sources ${program} SOURCES)
  set(kept)
  set(batched)
  foreach(source IN LISTS sources)
    string(FIND "${source}" "${PROJECT_SOURCE_DIR}/" at)
    if(at EQUAL 0 AND source MATCHES "\\.cpp$" AND NOT source MATCHES "\\$<")
      # What the batch holds of a file follows its lines: a change to them
      # configures anew.
      set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
      kve_test_batch_entry(${source} entry)
      if(entry)
        list(APPEND batched ${source})
        string(MAKE_C_IDENTIFIER "${source}" key)
        set(entry_${key} "${entry}")
        continue()
      endif()
    endif()
    list(APPEND kept ${source})
  endforeach()
  list(SORT batched)
  list(LENGTH batched count)
  set(index 0)
  set(batch 0)
  while(index LESS count)
    set(text "// Generated by kve_unity_test_sources.\n")
    foreach(n RANGE 1 ${KVE_TEST_UNITY_BATCH})
      if(index LESS count)
        list(GET batched ${index} source)
        string(MAKE_C_IDENTIFIER "${source}" key)
        string(APPEND text "${entry_${key}}")
        math(EXPR index "${index} + 1")
      endif()
    endforeach()
    get_target_property(binary_dir ${program} BINARY_DIR)
    set(file ${binary_dir}/${program}_unity/batch_${batch}.cpp)
    file(WRITE ${file}.in "${text}")
    configure_file(${file}.in ${file} COPYONLY)
    list(APPEND kept ${file})
    math(EXPR batch "${batch} + 1")
  endwhile()
  set_property(TARGET ${program} PROPERTY SOURCES ${kept})
  # To the compiler a batched file is a header, and a test fixture of its
  # anonymous namespace a type a header should not give internal linkage.
  target_compile_options(${program} PRIVATE -Wno-subobject-linkage)
  # GCC 12 inlines more of a batch and then reports overflows of inlined
  # std::vector inserts on paths it cannot rule out (a known false report): the
  # warning says nothing about our code there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${program} PRIVATE -Wno-stringop-overflow)
  endif()
endfunction()

# kve_ratio_benchmark(<program> <source> <libraries>...)
#
# A benchmark program of one measured path: its own main() runs the path and
# its peer interleaved and prints their speed ratios (core/testing/
# InterleavedRatio.h). `./kve bench` runs every such program; their names end
# in "Ratio".
function(kve_ratio_benchmark program source)
  add_executable(${program} ${source})
  target_link_libraries(${program} PRIVATE ${ARGN})
endfunction()

# kve_test_programs(<name> <library> [TEST_DEPENDS <targets>...]
#                   [TEST_ENVIRONMENT <VAR=value>...])
#
# The test program <name>_tests of the calling folder's tests/ (linked with
# <library>, registered with CTest and labelled <name>, tests/data as
# KVE_TEST_DATA_DIR) and, when KVE_BUILD_BENCHMARKS is on, the benchmark
# program <name>_bench of its benchmarks/ and, for each benchmarks/<X>Ratio.cpp,
# the ratio benchmark <name>_<X>Ratio.
function(kve_test_programs name library)
  cmake_parse_arguments(ARG "" "" "TEST_DEPENDS;TEST_ENVIRONMENT" ${ARGN})

  if(KVE_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
      add_executable(${name}_tests ${test_sources})
      target_link_libraries(${name}_tests PRIVATE ${library} ${ARG_TEST_DEPENDS}
                            GTest::gtest GTest::gmock GTest::gtest_main)
      target_compile_definitions(${name}_tests PRIVATE
        KVE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        KVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KVE_BINARY_DIR="${PROJECT_BINARY_DIR}")
      kve_discover_tests(${name}_tests ${name} ${ARG_TEST_ENVIRONMENT})
    endif()
  endif()

  if(KVE_BUILD_BENCHMARKS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks)
    file(GLOB_RECURSE bench_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
    set(ratio_sources ${bench_sources})
    list(FILTER ratio_sources INCLUDE REGEX "Ratio\\.cpp$")
    list(FILTER bench_sources EXCLUDE REGEX "Ratio\\.cpp$")
    foreach(source IN LISTS ratio_sources)
      get_filename_component(stem ${source} NAME_WE)
      kve_ratio_benchmark(${name}_${stem} ${source} ${library})
    endforeach()
    if(bench_sources)
      add_executable(${name}_bench ${bench_sources})
      target_link_libraries(${name}_bench PRIVATE ${library}
                            benchmark::benchmark benchmark::benchmark_main)
    endif()
  endif()
endfunction()

# kve_library(<target> [DEPENDS <targets>...])
#
# Builds the library of the calling folder from every .cpp below it except
# those under tests/, testing/ (support linked into test programs) and
# benchmarks/ and those of sub-folders that have a
# CMakeLists.txt of their own. When the folder has a tests/ folder,
# a test program <target>_tests is built from it and registered with CTest,
# labelled with the library's name; tests/data is passed to the tests as
# KVE_TEST_DATA_DIR. TEST_ENVIRONMENT sets variables for every test (GUI
# tests run with QT_QPA_PLATFORM=offscreen). A benchmarks/ folder gives <target>_bench when
# KVE_BUILD_BENCHMARKS is on.
function(kve_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS;TEST_ENVIRONMENT" ${ARGN})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(CMAKE_AUTOMOC)
    # The headers are listed too, so that the meta-object compiler sees a
    # class added with signals in an incremental build as well.
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND sources ${headers})
  endif()
  list(FILTER sources EXCLUDE REGEX "/(tests|testing|benchmarks)/")
  # A sub-folder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE nested_lists CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()

  if(sources)
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()

  kve_test_programs(${target} ${target}
                    TEST_DEPENDS ${ARG_TEST_DEPENDS}
                    TEST_ENVIRONMENT ${ARG_TEST_ENVIRONMENT})
endfunction()

# kve_version_resource(<target> [BLOCK <lang+codepage>] [FILE_VERSION a.b.c.d]
#                      [PRODUCT_VERSION a.b.c.d] [<Name> <value>]...)
#
# Compiles version information into a program or library: the section
# ".kve_version" holding "<sub-block>=<value>" texts, read back by the
# version classes of kve_core. Names are the usual string values
# (CompanyName, ProductName, FileDescription, FileVersion, ProductVersion,
# LegalCopyright ...). BLOCK defaults to 040904B0 (US English, Unicode).
function(kve_version_resource target)
  cmake_parse_arguments(ARG "" "BLOCK;FILE_VERSION;PRODUCT_VERSION" "" ${ARGN})
  if(NOT ARG_BLOCK)
    set(ARG_BLOCK 040904B0)
  endif()
  if(NOT ARG_FILE_VERSION)
    set(ARG_FILE_VERSION ${PROJECT_VERSION}.0)
  endif()
  if(NOT ARG_PRODUCT_VERSION)
    set(ARG_PRODUCT_VERSION ${ARG_FILE_VERSION})
  endif()
  string(SUBSTRING ${ARG_BLOCK} 0 4 lang)
  string(SUBSTRING ${ARG_BLOCK} 4 4 codepage)
  set(text "\\\\VarFileInfo\\\\Translation=${lang}${codepage}\\0")
  string(APPEND text "\\\\FileVersion=${ARG_FILE_VERSION}\\0\\\\ProductVersion=${ARG_PRODUCT_VERSION}\\0")
  set(pairs ${ARG_UNPARSED_ARGUMENTS})
  list(LENGTH pairs n)
  set(i 0)
  while(i LESS n)
    list(GET pairs ${i} key)
    math(EXPR j "${i} + 1")
    list(GET pairs ${j} value)
    string(REPLACE "\"" "\\\"" value "${value}")
    string(APPEND text "\\\\StringFileInfo\\\\${ARG_BLOCK}\\\\${key}=${value}\\0")
    math(EXPR i "${i} + 2")
  endwhile()
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_resource.cpp)
  file(WRITE ${file}.in
    "// Generated by kve_version_resource.\n"
    "__attribute__((section(\".kve_version\"), used))\n"
    "static const char kveVersionResource[] = \"${text}\";\n")
  configure_file(${file}.in ${file} COPYONLY)
  target_sources(${target} PRIVATE ${file})
endfunction()

# kve_ship_libraries(<folder>)
#
# Every shared library of the suite defined at or below <folder> (the tests'
# stand-ins for the editor library apart) is built into lib/ of the build
# tree, so that a program's run path names one folder to search rather
# than one per library (the loader would try each for every library the
# program needs), and is installed beside the programs and the editor
# library in the program folder (cmake/KveInstall.cmake), where they find
# it through their run path.
# Each binds the calls of its own functions to its own code when it is
# linked: the loader then resolves a few thousand symbols fewer when a
# program starts (its data, and so every state it holds, stays one copy
# for the process).
# Nothing includes an export macro, so CMake's <target>_EXPORTS is left out
# of the libraries' compiles: an object of the Release build is then the
# same whether its library is shared or static, and the compiler cache
# serves both. (The sanitizer build keeps it, as its cached objects do.)
function(kve_ship_libraries folder)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(type STREQUAL "SHARED_LIBRARY" AND target MATCHES "^kve_" AND NOT output_name STREQUAL "mosvane")
      set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
      target_link_options(${target} PRIVATE LINKER:-Bsymbolic-functions LINKER:-O1)
      if(NOT KVE_SANITIZE)
        set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
      endif()
      install(TARGETS ${target} LIBRARY DESTINATION ${KVE_INSTALL_PROGRAM_DIR})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS folders)
    kve_ship_libraries(${sub})
  endforeach()
endfunction()

# Folders that build as one library with others.
include(${CMAKE_CURRENT_LIST_DIR}/KveLibraryPart.cmake)
