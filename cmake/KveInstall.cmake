# The installed suite. One program folder, PREFIX/lib/kve, holds the
# programs, the suite's shared libraries, the editor library, the exchange
# module and every data file the programs read; PREFIX/bin holds relative
# links to the programs. A program finds its data from its own file
# (/proc/self/exe, the link resolved) and its libraries through its run
# path ($ORIGIN): nothing is installed outside PREFIX, and a PREFIX moved
# whole keeps working. The build tree mirrors it: each program's build
# folder holds the data files beside the program.
set(KVE_INSTALL_PROGRAM_DIR lib/kve)
set(KVE_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/kve)
set(KVE_INSTALL_SAMPLE_DIR ${CMAKE_INSTALL_DATAROOTDIR}/kve/samples)

# kve_install_program(<target>...)
#
# Installs each program into the program folder with its link in
# PREFIX/bin, and places the data files of kve_program_data beside it in
# the build tree.
function(kve_install_program)
  foreach(target IN LISTS ARGN)
    install(TARGETS ${target} RUNTIME DESTINATION ${KVE_INSTALL_PROGRAM_DIR})
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
      set(name ${target})
    endif()
    set(link ${PROJECT_BINARY_DIR}/program-links/${name})
    file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/program-links)
    file(CREATE_LINK ../${KVE_INSTALL_PROGRAM_DIR}/${name} ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR})
    set_property(GLOBAL APPEND PROPERTY KVE_INSTALLED_PROGRAMS ${target})
  endforeach()
endfunction()

# kve_program_data(<file> [SUBFOLDER <folder>] [COMPONENT <name>])
#
# A data file the programs look for in their program folder (or its
# SUBFOLDER): installed there, and copied beside every program of the build
# tree.
function(kve_program_data file)
  cmake_parse_arguments(ARG "" "SUBFOLDER;COMPONENT" "" ${ARGN})
  set(destination ${KVE_INSTALL_PROGRAM_DIR})
  if(ARG_SUBFOLDER)
    string(APPEND destination /${ARG_SUBFOLDER})
  endif()
  if(ARG_COMPONENT)
    install(FILES ${file} DESTINATION ${destination} COMPONENT ${ARG_COMPONENT})
  else()
    install(FILES ${file} DESTINATION ${destination})
  endif()
  set_property(GLOBAL APPEND PROPERTY KVE_PROGRAM_DATA "${file}|${ARG_SUBFOLDER}")
endfunction()

# Run once every program and data file is known (deferred to the end of the
# top folder).
function(kve_place_program_data)
  get_property(programs GLOBAL PROPERTY KVE_INSTALLED_PROGRAMS)
  get_property(entries GLOBAL PROPERTY KVE_PROGRAM_DATA)
  foreach(program IN LISTS programs)
    set(commands)
    foreach(entry IN LISTS entries)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 file)
      list(LENGTH parts n)
      set(folder $<TARGET_FILE_DIR:${program}>)
      if(n GREATER 1)
        list(GET parts 1 sub)
        if(sub)
          set(folder ${folder}/${sub})
        endif()
      endif()
      list(APPEND commands COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                           COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${folder})
    endforeach()
    if(commands)
      add_custom_target(data_beside_${program} ALL ${commands} VERBATIM)
      add_dependencies(data_beside_${program} ${program})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kve_place_program_data)
