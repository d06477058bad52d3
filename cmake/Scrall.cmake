# One static library per subsystem folder, named after the folder.
#   scrall_library(NAME FOLDER [DSP] [FOLDERS more...] [DEPS lib...])
# Sources are every .cpp directly inside src/FOLDER (and the FOLDERS).
function(scrall_library name folder)
  cmake_parse_arguments(ARG "DSP" "" "FOLDERS;DEPS" ${ARGN})
  set(sources)
  foreach(f ${folder} ${ARG_FOLDERS})
    file(GLOB more CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${f}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_DSP)
    target_compile_options(${name} PRIVATE -O3)
  endif()
endfunction()

# One GoogleTest executable per library target, from every .cpp in tests/FOLDER
# (and the FOLDERS).
#   scrall_test(LIBRARY FOLDER [FOLDERS more...] [DEPS lib...])
function(scrall_test lib folder)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS" ${ARGN})
  set(sources)
  foreach(f ${folder} ${ARG_FOLDERS})
    file(GLOB more CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${f}/*.cpp")
    list(APPEND sources ${more})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${lib}_tests ${sources})
  target_include_directories(${lib}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${lib}_tests PRIVATE ${lib} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  add_test(NAME ${lib} COMMAND ${lib}_tests)
  # A hang fails the run instead of stalling it. Each program keeps its
  # preferences apart: one that switches a shared preference (delay
  # compensation, say) would otherwise change another's running at once.
  set_tests_properties(${lib} PROPERTIES
    ENVIRONMENT "SCRALL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${lib}"
    TIMEOUT 900)
endfunction()

# A test that replaces the global operator new (support/AllocationCounter.h)
# needs an executable of its own: ctest NAME runs NAME_tests, built from
# SOURCE and linked with LIBRARY.
#   scrall_alloc_test(NAME SOURCE LIBRARY)
function(scrall_alloc_test name source lib)
  add_executable(${name}_tests ${source})
  target_include_directories(${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name}_tests PRIVATE ${lib} GTest::gtest GTest::gtest_main Threads::Threads)
  add_test(NAME ${name} COMMAND ${name}_tests)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config/${name}")
endfunction()

# A file naming INPUTS, rewritten only when the list changes, in VAR: a
# dependency on it repacks when a file is removed or renamed, which the
# remaining files' times alone would not show.
function(scrall_input_list var name)
  string(REPLACE ";" "\n" listed "${ARGN}")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}.inputs")
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${listed}\n" @ONLY)
  set(${var} "${list_file}" PARENT_SCOPE)
endfunction()

# Packs every file below FOLDER into the resource archive OUT with the
# resembed packer, as target TARGET; packed again when a file below FOLDER
# changes, is added or is removed.
#   scrall_pack_resources(TARGET OUT FOLDER)
function(scrall_pack_resources target out folder)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${folder}/*")
  scrall_input_list(input_list ${target} ${inputs})
  get_filename_component(out_dir "${out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
    COMMAND $<TARGET_FILE:resembed> "${folder}" "${out}"
    DEPENDS resembed ${inputs} "${input_list}"
    COMMENT "Packing resources into ${out}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS "${out}")
endfunction()
