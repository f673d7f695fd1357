# kve_library_part(<library> <part> [DEPENDS <targets>...] [TEST_DEPENDS <targets>...])
#
# For folders whose code calls each other both ways and so builds as one
# library: adds the .cpp files of the calling folder (all below it except
# those under tests/ and benchmarks/) to <library>, creating it at the first
# call. <part> stays a name of the whole library (an alias), so targets that
# link <part> keep linking. The folder keeps its own test program
# <part>_tests (labelled <part>, tests/data as KVE_TEST_DATA_DIR) and
# benchmark program <part>_bench, as kve_library gives a library's.
function(kve_library_part library part)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|benchmarks)/")

  if(NOT TARGET ${library})
    add_library(${library})
    target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
  target_sources(${library} PRIVATE ${sources})
  target_link_libraries(${library} PUBLIC ${ARG_DEPENDS})
  add_library(${part} ALIAS ${library})

  kve_test_programs(${part} ${library} TEST_DEPENDS ${ARG_TEST_DEPENDS})
endfunction()
