# kve_library(<target> [DEPENDS <targets>...])
#
# Builds the library of the calling folder from every .cpp below it except
# those under tests/ and benchmarks/. When the folder has a tests/ folder,
# a test program <target>_tests is built from it and registered with CTest,
# labelled with the library's name; tests/data is passed to the tests as
# KVE_TEST_DATA_DIR. A benchmarks/ folder gives <target>_bench when
# KVE_BUILD_BENCHMARKS is on.
function(kve_library target)
  cmake_parse_arguments(ARG "" "" "DEPENDS;TEST_DEPENDS" ${ARGN})

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(tests|benchmarks)/")

  if(sources)
    add_library(${target} ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPENDS})
  endif()

  if(KVE_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(test_sources)
      add_executable(${target}_tests ${test_sources})
      target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPENDS}
                            GTest::gtest GTest::gmock GTest::gtest_main)
      target_compile_definitions(${target}_tests PRIVATE
        KVE_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        KVE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        KVE_BINARY_DIR="${PROJECT_BINARY_DIR}")
      gtest_discover_tests(${target}_tests
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${target})
    endif()
  endif()

  if(KVE_BUILD_BENCHMARKS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks)
    file(GLOB_RECURSE bench_sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
    if(bench_sources)
      add_executable(${target}_bench ${bench_sources})
      target_link_libraries(${target}_bench PRIVATE ${target}
                            benchmark::benchmark benchmark::benchmark_main)
    endif()
  endif()
endfunction()
