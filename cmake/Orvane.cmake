# Shared build settings and helpers.

function(orvane_warnings target)
  # GCC 12's -Wstringop-overflow and -Wrestrict report false positives on inlined std::copy and
  # std::string at -O3. Clang spells the shadowed-local check differently, and blames our code for
  # RapidJSON's iterator comparisons, which C++20's reversed operators make ambiguous to it.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local -Wno-stringop-overflow -Wno-restrict>
    $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local -Wno-ambiguous-reversed-operator>)
  if(ORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ORVANE_FUZZ)
  # Coverage feedback and address checks in every library the fuzz targets link.
  add_compile_options(-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address)
endif()

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=${ORVANE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${ORVANE_SANITIZE})
  # A float converted to an integer it does not fit is undefined too, but not part of "undefined".
  if(ORVANE_SANITIZE MATCHES "undefined")
    add_compile_options(-fsanitize=float-cast-overflow -fno-sanitize-recover=float-cast-overflow)
    add_link_options(-fsanitize=float-cast-overflow)
  endif()
endif()

# What every executable of a sanitizer build carries: the sanitizers' default options and suppression
# files, and a dlclose that keeps libraries mapped (see tests/sanitizers/README.md). Exported so that
# the sanitizer runtimes and the GL driver's loaders find them. Nothing in other builds.
function(orvane_sanitized_executable target)
  if(ORVANE_SANITIZE)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizers/SanitizerRuntime.cpp)
    target_compile_definitions(${target} PRIVATE ORVANE_SANITIZER_DIR="${CMAKE_SOURCE_DIR}/tests/sanitizers")
    foreach(symbol dlclose __asan_default_options __lsan_default_options __ubsan_default_options
                   __tsan_default_options)
      target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=${symbol})
    endforeach()
  endif()
endfunction()

# Collects the C++ sources directly in each listed folder (relative to the current source dir).
function(orvane_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Collects the C++ sources of every folder below `dir`, recursively.
function(orvane_sources_recursive out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A static library of the given sources, or an interface library while a folder has none yet.
# Links and include folders given afterwards with orvane_link apply either way.
function(orvane_library name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    orvane_warnings(${name})
    set_property(TARGET ${name} PROPERTY ORVANE_SCOPE PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set_property(TARGET ${name} PROPERTY ORVANE_SCOPE INTERFACE)
  endif()
endfunction()

function(orvane_link name)
  get_property(scope TARGET ${name} PROPERTY ORVANE_SCOPE)
  target_link_libraries(${name} ${scope} ${ARGN})
endfunction()

function(orvane_include name)
  get_property(scope TARGET ${name} PROPERTY ORVANE_SCOPE)
  set(dirs ${ARGN})
  list(GET dirs 0 first)
  if(first STREQUAL "SYSTEM")
    list(REMOVE_AT dirs 0)
    target_include_directories(${name} SYSTEM ${scope} ${dirs})
  else()
    target_include_directories(${name} ${scope} ${dirs})
  endif()
endfunction()

function(orvane_define name)
  get_property(scope TARGET ${name} PROPERTY ORVANE_SCOPE)
  target_compile_definitions(${name} ${scope} ${ARGN})
endfunction()
